#include "views/ownRawTracesWindow.h"

#include <wx/dc.h>

#include <algorithm>

#include "views/drawHelpers.h"
#include "views/ownBasesWindow.h"
#include "views/ownScalaWindow.h"

wxBEGIN_EVENT_TABLE(ownRawTracesWindow, wxScrolledWindow)
    EVT_SCROLLWIN(ownRawTracesWindow::ownScrolling)
    EVT_SIZE(ownRawTracesWindow::resizeRefresh)
wxEND_EVENT_TABLE()

ownRawTracesWindow::ownRawTracesWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                       const wxSize& size, long style, const wxString& name)
    : wxScrolledWindow(parent, id, pos, size, style, name) {
    penL = wxPen(*wxBLACK, 1, wxPENSTYLE_DOT);
    knowsBase = false;
    paintIt = false;
    firstTime = true;
    Bind(wxEVT_MOUSEWHEEL, &ownRawTracesWindow::onMouseWheel, this);
    Bind(wxEVT_KEY_DOWN, &ownRawTracesWindow::onKeyDown, this);
    // A click gives the view the keys.
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        SetFocus();
        event.Skip();
    });
}

void ownRawTracesWindow::fitHeight() {
    // Curves are drawn 5 pixels above their positions: the largest shifted
    // value fills the client height less those 5 pixels, so its top is on
    // the top edge. The raw value 0 is drawn maxValue * fak below the top.
    const int top = std::clamp(clientHeight, 0, 5);
    const long long range = static_cast<long long>(maxValue) + minValue;
    fak = range > 0 ? static_cast<float>(clientHeight - top) / static_cast<float>(range) : 0.0f;
    // A read without any signal lies flat on the bottom, its zero line with it.
    groundZero = range > 0 ? static_cast<float>(maxValue) * fak + top
                           : static_cast<float>(clientHeight);
    std::vector<RealPoint>* const pts[4] = {&pointsG, &pointsA, &pointsT, &pointsC};
    for (int ch = 0; ch < 4; ++ch) {
        const std::vector<int>& v = values[ch];
        std::vector<RealPoint>& out = *pts[ch];
        for (size_t i = 0; i < v.size(); ++i) out[i].y = v[i] * fak;
    }
}

void ownRawTracesWindow::setPointArray(wxPoint* feldG, wxPoint* feldA, wxPoint* feldT,
                                       wxPoint* feldC, int length, int max, int nrBases,
                                       int* peaks, int min) {
    Show(true);
    if (length < 0 || !feldG || !feldA || !feldT || !feldC) length = 0;
    ammount = length - 1;
    maxValue = max;
    minValue = min;
    GetClientSize(&clientWidth, &clientHeight);

    wxPoint* const in[4] = {feldG, feldA, feldT, feldC};
    std::vector<RealPoint>* const pts[4] = {&pointsG, &pointsA, &pointsT, &pointsC};
    std::vector<RealPoint>* const paint[4] = {&pointsToPaintG, &pointsToPaintA, &pointsToPaintT,
                                              &pointsToPaintC};
    for (int ch = 0; ch < 4; ++ch) {
        values[ch].resize(length);
        pts[ch]->assign(length, RealPoint());
        for (int i = 0; i < length; ++i) {
            values[ch][i] = in[ch][i].y;
            (*pts[ch])[i].x = i;
        }
    }
    peakGain = 1.0;
    baseSpacing = lumtraviews::meanPeakSpacing(peaks, nrBases, 10.0);
    fitHeight();
    for (int ch = 0; ch < 4; ++ch) *paint[ch] = *pts[ch];
    paintIt = true;
    firstTime = false;
}

void ownRawTracesWindow::scaleTrace(int x, int y) {
    if (!paintIt) return;
    faktorX = x;
    faktorY = y;
    drawBases = drawNumbers = true;
    int xx = x;
    if (x == 1) xx = 1;
    else if (x == 2) xx = 4;
    else if (x == 3) xx = 8;
    GetClientSize(&clientWidth, &clientHeight);
    fitHeight();

    // Samples per pixel at level 1, exact so that the whole read (its end
    // included) spans xx client widths; never more than one pixel per sample
    // at level 1 for reads shorter than the view.
    double perPixel = clientWidth > 0 ? static_cast<double>(ammount) / clientWidth : 1.0;
    if (perPixel < 1.0) perPixel = 1.0;
    const double scala = xx / perPixel;

    std::vector<RealPoint>* const pts[4] = {&pointsG, &pointsA, &pointsT, &pointsC};
    std::vector<RealPoint>* const paint[4] = {&pointsToPaintG, &pointsToPaintA, &pointsToPaintT,
                                              &pointsToPaintC};
    for (int ch = 0; ch < 4; ++ch) {
        const std::vector<RealPoint>& in = *pts[ch];
        std::vector<RealPoint>& out = *paint[ch];
        for (size_t i = 0; i < in.size(); ++i) out[i].x = static_cast<double>(i) * scala;
    }
    placeHeights();
    // The range reaches the last sample. The toolkit offers no scrolling
    // while the virtual width fits the window including its scroll bar, so a
    // curve only just wider than the client area gets that much more.
    const int curveEnd = ammount > 0 ? static_cast<int>(ammount * scala) + 1 : 0;
    int virtualWidth = std::max(xx * clientWidth, curveEnd);
    if (curveEnd > clientWidth) virtualWidth = std::max(virtualWidth, GetSize().x + 1);
    SetScrollbars(1, 1, virtualWidth, clientHeight, 0, 0);

    if (knowsBase) baseWindow->scaleBases(scala, xx, true, true);
    Refresh();
    Scroll(0, 0);
    if (knowsBase) baseWindow->setTraceX(0);
}

void ownRawTracesWindow::placeHeights() {
    // The peak gain stretches the curves over the baseline; the raw value 0
    // and the scale panel's units move with them.
    std::vector<RealPoint>* const pts[4] = {&pointsG, &pointsA, &pointsT, &pointsC};
    std::vector<RealPoint>* const paint[4] = {&pointsToPaintG, &pointsToPaintA, &pointsToPaintT,
                                              &pointsToPaintC};
    for (int ch = 0; ch < 4; ++ch) {
        const std::vector<RealPoint>& in = *pts[ch];
        std::vector<RealPoint>& out = *paint[ch];
        for (size_t i = 0; i < in.size() && i < out.size(); ++i)
            out[i].y = clientHeight - in[i].y * peakGain;
    }
    if (peakGain != 1.0 && fak > 0.0f)
        groundZero = static_cast<float>(clientHeight - static_cast<double>(minValue) * fak * peakGain);
    if (scalaWindow) {
        scalaWindow->setFaktor(static_cast<float>(fak * peakGain));
        scalaWindow->Refresh();
    }
}

void ownRawTracesWindow::setBaseWindow(ownBasesWindow* baseWin) {
    baseWindow = baseWin;
    knowsBase = baseWin != nullptr;
}

void ownRawTracesWindow::setScalaWindow(ownScalaWindow* scala) { scalaWindow = scala; }

void ownRawTracesWindow::isScf() {
    SetScrollbars(1, 1, 1, 1, 0, 0);
    paintIt = false;
    ClearBackground();
    Disable();
    Refresh();
}

float ownRawTracesWindow::getFak() { return firstTime ? 0.0f : fak; }

void ownRawTracesWindow::OnDraw(wxDC& dc) {
    if (!paintIt) return;
    lumtraviews::paintBuffered(*this, dc, buffer, CalcUnscrolledPosition(wxPoint(0, 0)),
                               [this](wxDC& mem, const wxRect& area) { draw(mem, area); });
}

void ownRawTracesWindow::draw(wxDC& dc, const wxRect& visible) {
    drawAt(dc, visible, visible.GetTopLeft());
}

void ownRawTracesWindow::drawAt(wxDC& dc, const wxRect& visible, const wxPoint& at) {
    if (!paintIt) return;
    const wxPoint shift = at - visible.GetTopLeft();
    lumtraviews::KeepDrawState keep(dc);
    lumtraviews::switchOffAntialiasing(dc);
    wxDCClipper clip(dc, wxRect(at, visible.GetSize()));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(lumtraviews::viewBackground(*this)));
    dc.DrawRectangle(wxRect(at, visible.GetSize()));
    drawCurves(dc, visible, shift);
    const int left = visible.GetLeft();
    const int right = visible.GetRight();
    if (ammount > 0) {
        const int zeroY = static_cast<int>(groundZero) - 5 + shift.y;
        // The line runs under the whole curve, to the last sample's x, at
        // every level (the sample count in pixels falls short of it when
        // a short read is zoomed).
        const int lineEnd = std::max(ammount, lastSampleX());
        // Dotted in pieces of 840 pixels that start at fixed x (a multiple
        // of the dot period), so a partial repaint puts every dot where a
        // full one does.
        constexpr int kPiece = 840;
        const int stop = std::min(lineEnd, right + 1);
        dc.SetPen(penL);
        for (int x = std::max(0, left - 1) / kPiece * kPiece; x < stop; x += kPiece)
            dc.DrawLine(x + shift.x, zeroY, std::min(x + kPiece, lineEnd) + shift.x, zeroY);
    }
}

void ownRawTracesWindow::ownScrolling(wxScrollWinEvent& event) {
    HandleOnScroll(event);
    if (knowsBase) baseWindow->setTraceX(GetViewStart().x - 1);
    Refresh();
}

void ownRawTracesWindow::resizeRefresh(wxSizeEvent& event) { scaleTrace(faktorX, faktorY); }
