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
    : wxScrolledWindow(parent, id, pos, size, style, name),
      pointsG([this] { return count(); }, [this](std::size_t i) { return unscaled(0, i); }),
      pointsA([this] { return count(); }, [this](std::size_t i) { return unscaled(1, i); }),
      pointsT([this] { return count(); }, [this](std::size_t i) { return unscaled(2, i); }),
      pointsC([this] { return count(); }, [this](std::size_t i) { return unscaled(3, i); }),
      pointsToPaintG([this] { return count(); }, [this](std::size_t i) { return picture().pointAt(0, i); }),
      pointsToPaintA([this] { return count(); }, [this](std::size_t i) { return picture().pointAt(1, i); }),
      pointsToPaintT([this] { return count(); }, [this](std::size_t i) { return picture().pointAt(2, i); }),
      pointsToPaintC([this] { return count(); }, [this](std::size_t i) { return picture().pointAt(3, i); }) {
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
}

void ownRawTracesWindow::setPointArray(wxPoint* feldG, wxPoint* feldA, wxPoint* feldT,
                                       wxPoint* feldC, int length, int max, int nrBases,
                                       int* peaks, int min) {
    if (length < 0 || !feldG || !feldA || !feldT || !feldC) length = 0;
    auto read = std::make_shared<ShownRead>();
    wxPoint* const in[4] = {feldG, feldA, feldT, feldC};
    for (int ch = 0; ch < 4; ++ch) {
        read->rawChannels[ch].resize(length);
        for (int i = 0; i < length; ++i) read->rawChannels[ch][i] = shownSample(in[ch][i].y);
    }
    read->hasRaw = true;
    read->rawSamples = length;
    read->rawMaxValue = max;
    read->rawShift = min;
    takeRead(std::move(read), lumtraviews::meanPeakSpacing(peaks, nrBases, 10.0));
}

void ownRawTracesWindow::setShownRead(std::shared_ptr<const ShownRead> read) {
    const double spacing =
        read ? lumtraviews::meanPeakSpacing(read->rawPeaks.data(), static_cast<int>(read->rawPeaks.size()), 10.0)
             : 10.0;
    takeRead(std::move(read), spacing);
}

void ownRawTracesWindow::takeRead(std::shared_ptr<const ShownRead> read, double spacing) {
    Show(true);
    ammount = (read ? read->rawSamples : 0) - 1;
    maxValue = read ? read->rawMaxValue : 0;
    minValue = read ? read->rawShift : 0;
    shown.setRead(std::move(read));
    GetClientSize(&clientWidth, &clientHeight);
    peakGain = 1.0;
    baseSpacing = spacing;
    xScale = 1.0;
    fitHeight();
    paintIt = true;
    firstTime = false;
}

std::size_t ownRawTracesWindow::count() const {
    return paintIt ? static_cast<std::size_t>(std::max(0, ammount + 1)) : 0;
}

RealPoint ownRawTracesWindow::unscaled(int channel, std::size_t i) {
    return RealPoint{static_cast<double>(i), static_cast<double>(static_cast<float>(picture().valueAt(channel, i)) * fak)};
}

lumtraviews::RawPicture& ownRawTracesWindow::picture() {
    shown.setScale(xScale);
    shown.setHeight(clientHeight);
    shown.setPeakGain(peakGain);
    shown.setFit(fak, groundZero);
    shown.setPens(penG, penA, penT, penC);
    shown.setZeroPen(penL);
    shown.setBackground(lumtraviews::viewBackground(*this));
    return shown;
}

int ownRawTracesWindow::lastSampleX() { return picture().lastSampleX(); }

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
    xScale = scala;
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
    // The peak gain stretches the curves over the baseline (the picture
    // reads it); the raw value 0 and the scale panel's units move with them.
    if (peakGain != 1.0 && fak > 0.0f)
        groundZero = static_cast<float>(clientHeight - static_cast<double>(minValue) * fak * peakGain);
    if (scalaWindow) {
        scalaWindow->setFaktor(static_cast<float>(fak * peakGain));
        // The lowest value stays on the bottom line whatever the gain.
        scalaWindow->setBottom(static_cast<float>(clientHeight - std::clamp(clientHeight, 0, 5)));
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
    picture().draw(dc, visible, at);
}

void ownRawTracesWindow::ownScrolling(wxScrollWinEvent& event) {
    HandleOnScroll(event);
    if (knowsBase) baseWindow->setTraceX(GetViewStart().x - 1);
    Refresh();
}

void ownRawTracesWindow::resizeRefresh(wxSizeEvent& event) { scaleTrace(faktorX, faktorY); }
