#include "views/ownTracesWindow.h"

#include <wx/dc.h>

#include <algorithm>
#include <cmath>

#include "views/drawHelpers.h"
#include "views/ownBasesWindow.h"

wxBEGIN_EVENT_TABLE(ownTracesWindow, wxScrolledWindow)
    EVT_SCROLLWIN(ownTracesWindow::ownScrolling)
    EVT_SIZE(ownTracesWindow::resizeRefresh)
    EVT_LEFT_DOWN(ownTracesWindow::isMouseEvent)
    EVT_LEFT_UP(ownTracesWindow::isMouseEvent)
    EVT_LEAVE_WINDOW(ownTracesWindow::isMouseEvent)
    EVT_MOTION(ownTracesWindow::isMouseEvent)
    EVT_ERASE_BACKGROUND(ownTracesWindow::eraseWin)
wxEND_EVENT_TABLE()

namespace {

// Widest trace, in pixels, that a selection zoom may produce.
constexpr double kMaxTracePixels = 1 << 24;

// First sample whose x is not less than `x`; the last sample if there is none.
size_t firstSampleAtOrRightOf(const std::vector<RealPoint>& points, double x) {
    if (points.empty()) return 0;
    auto it = std::lower_bound(points.begin(), points.end(), x,
                               [](const RealPoint& p, double v) { return p.x < v; });
    if (it == points.end()) return points.size() - 1;
    return static_cast<size_t>(it - points.begin());
}

}  // namespace

ownTracesWindow::ownTracesWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                 const wxSize& size, long style, const wxString& name)
    : wxScrolledWindow(parent, id, pos, size, style, name), goToMarkTimer(this) {
    knowsBase = false;
    paintIt = false;
    firstTime = true;
    Bind(wxEVT_MOUSEWHEEL, &ownTracesWindow::onMouseWheel, this);
    Bind(wxEVT_KEY_DOWN, &ownTracesWindow::onKeyDown, this);
    // A click gives the view the keys.
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        SetFocus();
        event.Skip();
    });
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { endGoToMark(); }, goToMarkTimer.GetId());
}

void ownTracesWindow::setPointArray(wxPoint* feldG, wxPoint* feldA, wxPoint* feldT,
                                    wxPoint* feldC, int length, int max, int nrBases, int* peaks,
                                    int min) {
    Show(true);
    if (length < 0 || !feldG || !feldA || !feldT || !feldC) length = 0;
    ammount = length - 1;
    maxValue = max;

    wxPoint* const in[4] = {feldG, feldA, feldT, feldC};
    std::vector<wxPoint>* const ints[4] = {&pointsG, &pointsA, &pointsT, &pointsC};
    std::vector<RealPoint>* const reals[4] = {&pointsToPaintG, &pointsToPaintA, &pointsToPaintT,
                                              &pointsToPaintC};
    for (int ch = 0; ch < 4; ++ch) {
        ints[ch]->assign(length, wxPoint());
        reals[ch]->assign(length, RealPoint());
        for (int i = 0; i < length; ++i) {
            (*ints[ch])[i] = wxPoint(i, in[ch][i].y);
            (*reals[ch])[i] = RealPoint{static_cast<double>(i), static_cast<double>(in[ch][i].y)};
        }
    }

    searchRectPos = searchRectUntilPos = 0;
    originalRectPos = originalRectLength = 0;
    hasMark = false;
    searchRevComp = isPrimerSearch = false;
    mousePressed = false;
    complementColours = false;
    peakGain = 1.0;
    baseSpacing = lumtraviews::meanPeakSpacing(peaks, nrBases, 10.0);
    goToMarked = -1;
    goToMarkTimer.Stop();
    paintIt = true;
    scalaFromPreviousSelection = 1.0;
    firstTime = false;

    SetScrollbars(1, 1, 0, 0, 0, 0);
    scaleTrace(2, 1);
}

void ownTracesWindow::placeSamples(double pixelsPerSample) {
    GetClientSize(&clientWidth, &clientHeight);
    shownScala = pixelsPerSample;
    for (int ch = 0; ch < 4; ++ch) {
        std::vector<RealPoint>& out = paintArray(ch);
        for (size_t i = 0; i < out.size(); ++i) out[i].x = static_cast<double>(i) * pixelsPerSample;
    }
    placeHeights();
    // One pixel per scroll unit; the curves always fit the height, so there
    // is no vertical range.
    SetScrollbars(1, 1, lastSampleX(), 0, 0, 0);
}

void ownTracesWindow::placeHeights() {
    // Curves are drawn 5 pixels above their positions: the largest value
    // sits at y = 5 and is drawn on the top edge; 0 sits on the bottom edge.
    // The peak gain stretches the heights over that baseline; what rises
    // above the top edge is clipped.
    const int top = std::clamp(clientHeight, 0, 5);
    const double span = clientHeight - top;
    // A read without any signal (largest value 0) lies flat on the baseline.
    const bool flat = maxValue <= 0;
    const double yScale = flat ? 0.0 : span / maxValue;
    const std::vector<wxPoint>* const ints[4] = {&pointsG, &pointsA, &pointsT, &pointsC};
    for (int ch = 0; ch < 4; ++ch) {
        const std::vector<wxPoint>& in = *ints[ch];
        std::vector<RealPoint>& out = paintArray(ch);
        for (size_t i = 0; i < in.size(); ++i)
            out[i].y = flat ? clientHeight
                            : top + (static_cast<double>(maxValue) - in[i].y * peakGain) * yScale;
    }
}

void ownTracesWindow::refindMark() {
    if (!hasMark || !knowsBase) return;
    searchRectPos = baseWindow->findPosition(originalRectPos);
    searchRectUntilPos = baseWindow->findPosition(originalRectPos + originalRectLength);
}

void ownTracesWindow::scaleTrace(int x, int y) {
    if (!paintIt) return;
    scalaFromPreviousSelection = 1.0;
    int vx = 0, vy = 0;
    GetViewStart(&vx, &vy);
    const size_t anchor = firstSampleAtOrRightOf(pointsToPaintG, vx);

    faktorX = x;
    faktorY = y;
    drawBases = drawNumbers = true;
    switch (x) {
        case 1: actualXX = 1; break;
        case 2: actualXX = 2; break;
        case 3: actualXX = 4; break;
        default: actualXX = x; break;
    }
    GetClientSize(&clientWidth, &clientHeight);
    scalaTest = actualXX * (clientWidth / 1260.0) * 0.5;
    scaledMaxValue = y != 0 ? maxValue / y : maxValue;

    placeSamples(scalaTest);
    if (knowsBase) {
        baseWindow->scaleBases(scalaTest, static_cast<int>(actualXX), drawBases, drawNumbers);
        refindMark();
    }
    const int anchorX = pointsToPaintG.empty() ? 0 : lumtraviews::toPixel(pointsToPaintG[anchor].x);
    lumtraviews::scrollClamped(this, anchorX, 0);
    if (knowsBase) baseWindow->setTraceX(GetViewStart().x);
    Refresh(false);
}

void ownTracesWindow::setBaseWindow(ownBasesWindow* baseWin) {
    baseWindow = baseWin;
    knowsBase = baseWin != nullptr;
}

void ownTracesWindow::reverseComplement() {
    std::vector<wxPoint>* const ints[4] = {&pointsG, &pointsA, &pointsT, &pointsC};
    for (std::vector<wxPoint>* channel : ints) {
        std::vector<wxPoint>& pts = *channel;
        const size_t n = pts.size();
        for (size_t i = 0; i < n / 2; ++i) std::swap(pts[i].y, pts[n - 1 - i].y);
    }
    complementColours = !complementColours;
    scaleTrace(faktorX, faktorY);
    if (knowsBase) baseWindow->reverseComplement();
    Refresh(false);
}

void ownTracesWindow::ownSelectedScaling(int xwidth, int xstart) {
    if (!paintIt || !knowsBase || pointsToPaintG.empty()) return;
    const size_t anchor = firstSampleAtOrRightOf(pointsToPaintG, xstart);

    // Widen to the right until at least eight bases are covered or the
    // selection reaches the end of the trace. The count grows only where the
    // right edge reaches a base, so the edge jumps straight to the next base
    // (or the end): a deep zoom does not walk every pixel.
    const int lastX = lastSampleX();
    while (baseWindow->countBases(xstart, xwidth) <= 7 && xstart + xwidth < lastX) {
        const double next = baseWindow->nextBaseRightOf(static_cast<double>(xstart) + xwidth);
        const double reach = std::min(std::ceil(next - xstart), static_cast<double>(lastX) - xstart);
        xwidth = std::max(xwidth + 1, static_cast<int>(reach));
    }
    if (baseWindow->countBases(xstart, xwidth) <= 7 || xwidth <= 0) return;

    scaledMaxValue = maxValue / 4;
    drawBases = drawNumbers = true;
    GetClientSize(&clientWidth, &clientHeight);
    // The selected stretch, drawn at the scale now shown, fills the client
    // width: at any level, view width and depth of earlier selections.
    const double pixelsPerSample = shownScala * clientWidth / xwidth;
    // Bases piled on one sample (a damaged file) would let successive
    // selections grow the trace past what pixel coordinates can hold.
    if (pixelsPerSample * std::max(0, ammount) > kMaxTracePixels) return;

    placeSamples(pixelsPerSample);
    baseWindow->scaleBases(pixelsPerSample, static_cast<int>(actualXX), true, true);
    refindMark();
    lumtraviews::scrollClamped(this, lumtraviews::toPixel(pointsToPaintG[anchor].x), 0);
    baseWindow->setTraceX(GetViewStart().x);
    scalaFromPreviousSelection = pixelsPerSample;
    Refresh(false);
}

void ownTracesWindow::scrollToPosition(int pos, int length) {
    if (!paintIt || !knowsBase) return;
    originalRectPos = pos;
    originalRectLength = length;
    const int w = GetClientSize().x;
    const int maximum = lastSampleX() - w;
    const int fundOrt = baseWindow->findPosition(pos);
    searchRectPos = fundOrt - 1;
    searchRectUntilPos = baseWindow->findPosition(pos + length) - 1;
    hasMark = true;
    baseWindow->setSearchRectangleDimension(pos, length);
    const int targetX = fundOrt < maximum ? fundOrt - 50 : maximum;
    lumtraviews::scrollClamped(this, targetX, scaledMaxValue + 5);
    baseWindow->setTraceX(GetViewStart().x);
    Refresh(false);
}

void ownTracesWindow::stopSearchModus() {
    goToMarked = -1;
    if (knowsBase) baseWindow->setSearchRectangleDimension(0, 0);
    searchRectPos = searchRectUntilPos = originalRectPos = originalRectLength = 0;
    hasMark = false;
    Refresh(false);
}

void ownTracesWindow::setPrimerSearchBool(bool b) { isPrimerSearch = b; }

void ownTracesWindow::searchReverseComplemented(bool b) { searchRevComp = b; }

void ownTracesWindow::OnDraw(wxDC& dc) {
    if (!paintIt) return;
    lumtraviews::paintBuffered(*this, dc, buffer, CalcUnscrolledPosition(wxPoint(0, 0)),
                               [this](wxDC& mem, const wxRect& area) { draw(mem, area); });
}

wxRect ownTracesWindow::visibleArea() const {
    return wxRect(CalcUnscrolledPosition(wxPoint(0, 0)), GetClientSize());
}

int ownTracesWindow::stripHeight() const {
    return knowsBase ? baseWindow->GetClientSize().y : 0;
}

void ownTracesWindow::drawStacked(wxDC& dc, const wxRect& visible) {
    // Each part is drawn in place; no origin is changed, since not every DC
    // applies an origin to its clipping.
    const int above = stripHeight();
    if (above > 0) baseWindow->drawAt(dc, wxRect(visible.x, 0, visible.width, above), wxPoint(0, 0));
    drawAt(dc, visible, wxPoint(0, above));
}

void ownTracesWindow::draw(wxDC& dc, const wxRect& visible) {
    drawAt(dc, visible, visible.GetTopLeft());
}

void ownTracesWindow::drawAt(wxDC& dc, const wxRect& visible, const wxPoint& at) {
    if (!paintIt) return;
    const wxPoint shift = at - visible.GetTopLeft();
    lumtraviews::KeepDrawState keep(dc);
    lumtraviews::switchOffAntialiasing(dc);
    wxDCClipper clip(dc, wxRect(at, visible.GetSize()));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(lumtraviews::viewBackground(*this)));
    dc.DrawRectangle(wxRect(at, visible.GetSize()));

    if (mousePressed) {
        dc.SetBrush(wxBrush(wxColour(250, 226, 190), wxBRUSHSTYLE_SOLID));
        dc.SetPen(wxPen(wxColour(255, 155, 6), 1, wxPENSTYLE_SOLID));
        const int left = std::min(mousePosStartX, mousePosStopX);
        const int top = std::min(mousePosStartY, mousePosStopY);
        dc.DrawRectangle(left + shift.x, top + shift.y, std::abs(mousePosStopX - mousePosStartX),
                         std::abs(mousePosStopY - mousePosStartY));
    }

    if (hasMark) {
        const wxColour markColour(255, 213, 153);
        dc.SetBrush(wxBrush(markColour, wxBRUSHSTYLE_SOLID));
        dc.SetPen(wxPen(markColour, 1, wxPENSTYLE_SOLID));
        dc.DrawRectangle(searchRectPos + shift.x, shift.y, searchRectUntilPos - searchRectPos, 5000);
        if (isPrimerSearch) {
            const int p = searchRectPos + shift.x;
            const int u = searchRectUntilPos + shift.x;
            const int y = 20 + shift.y;
            if (!searchRevComp) {
                dc.SetPen(wxPen(wxColour(57, 148, 10), 1, wxPENSTYLE_SOLID));
                dc.DrawLine(p, y, u, y);
                dc.DrawLine(u - 10, y - 5, u, y);
                dc.DrawLine(u - 10, y + 5, u, y);
            } else {
                dc.SetPen(wxPen(wxColour(255, 0, 0), 1, wxPENSTYLE_SOLID));
                dc.DrawLine(p, y, u, y);
                dc.DrawLine(p + 10, y - 5, p, y);
                dc.DrawLine(p + 10, y + 5, p, y);
            }
        }
    }
    drawCurves(dc, visible, shift);
}

void ownTracesWindow::ownScrolling(wxScrollWinEvent& event) {
    HandleOnScroll(event);
    if (knowsBase) baseWindow->setTraceX(GetViewStart().x);
}

void ownTracesWindow::resizeRefresh(wxSizeEvent&) {
    if (!paintIt) return;
    // A scroll bar coming or going changes only the height: the zoom (a
    // selection zoom included) and the scroll position stay, the curves
    // follow the new height. A new width re-fits the level to it.
    const wxSize client = GetClientSize();
    if (client.x == clientWidth) {
        if (client.y != clientHeight) {
            clientHeight = client.y;
            placeHeights();
            Refresh(false);
        }
        return;
    }
    scaleTrace(faktorX, faktorY);
}

void ownTracesWindow::isMouseEvent(wxMouseEvent& event) {
    int xx = 0, yy = 0;
    GetViewStart(&xx, &yy);
    const wxPoint at = event.GetPosition() + wxPoint(xx, yy);
    const wxEventType type = event.GetEventType();

    if (type == wxEVT_LEFT_DOWN) {
        mousePosStartX = mousePosStopX = at.x;
        mousePosStartY = mousePosStopY = at.y;
        mousePressed = true;
    }
    if (mousePressed) {
        if (type == wxEVT_MOTION && event.Dragging()) {
            mousePosStopX = at.x;
            mousePosStopY = at.y;
            Refresh(false);
        } else if (type == wxEVT_LEFT_UP) {
            mousePosStopX = at.x;
            mousePosStopY = at.y;
            mousePressed = false;
            if (mousePosStopX > mousePosStartX)
                ownSelectedScaling(mousePosStopX - mousePosStartX, mousePosStartX);
            else
                scaleTrace(faktorX, faktorY);
            Refresh(false);
        } else if (type == wxEVT_LEAVE_WINDOW) {
            mousePressed = false;
            Refresh(false);
        } else {
            Refresh(false);
        }
    } else {
        Refresh(false);
    }
    event.Skip(type == wxEVT_LEFT_DOWN);
}

void ownTracesWindow::eraseWin(wxEraseEvent& event) {
    // Once data are there OnDraw covers the whole client area.
    if (firstTime) event.Skip();
}
