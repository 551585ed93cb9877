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
size_t firstSampleAtOrRightOf(const lumtraviews::CurvesPicture& curves, double x) {
    const size_t n = static_cast<size_t>(curves.sampleCount());
    if (n == 0) return 0;
    size_t lo = 0, hi = n;
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (curves.pointAt(0, mid).x < x) lo = mid + 1;
        else hi = mid;
    }
    return lo == n ? n - 1 : lo;
}

// A read holding only the processed channels of the given point arrays.
std::shared_ptr<const ShownRead> readOfPoints(wxPoint* const (&in)[4], int length, int max) {
    auto shown = std::make_shared<ShownRead>();
    for (int ch = 0; ch < 4; ++ch) {
        shown->channels[ch].resize(length);
        for (int i = 0; i < length; ++i) shown->channels[ch][i] = shownSample(in[ch][i].y);
    }
    shown->samples = length;
    shown->maxValue = max;
    return shown;
}

}  // namespace

ownTracesWindow::ownTracesWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                 const wxSize& size, long style, const wxString& name)
    : wxScrolledWindow(parent, id, pos, size, style, name),
      pointsG([this] { return count(); }, [this](size_t i) { return point(0, i); }),
      pointsA([this] { return count(); }, [this](size_t i) { return point(1, i); }),
      pointsT([this] { return count(); }, [this](size_t i) { return point(2, i); }),
      pointsC([this] { return count(); }, [this](size_t i) { return point(3, i); }),
      pointsToPaintG([this] { return count(); }, [this](size_t i) { return picture().pointAt(0, i); }),
      pointsToPaintA([this] { return count(); }, [this](size_t i) { return picture().pointAt(1, i); }),
      pointsToPaintT([this] { return count(); }, [this](size_t i) { return picture().pointAt(2, i); }),
      pointsToPaintC([this] { return count(); }, [this](size_t i) { return picture().pointAt(3, i); }),
      goToMarkTimer(this) {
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
    if (length < 0 || !feldG || !feldA || !feldT || !feldC) length = 0;
    wxPoint* const in[4] = {feldG, feldA, feldT, feldC};
    takeRead(readOfPoints(in, length, max), lumtraviews::meanPeakSpacing(peaks, nrBases, 10.0));
}

void ownTracesWindow::setShownRead(std::shared_ptr<const ShownRead> read) {
    const double spacing = read ? lumtraviews::meanPeakSpacing(read->peaks.data(), read->baseCount(), 10.0) : 10.0;
    takeRead(std::move(read), spacing);
}

void ownTracesWindow::takeRead(std::shared_ptr<const ShownRead> read, double spacing) {
    Show(true);
    ammount = (read ? read->samples : 0) - 1;
    maxValue = read ? read->maxValue : 0;
    shown.setRead(std::move(read));

    searchRectPos = searchRectUntilPos = 0;
    originalRectPos = originalRectLength = 0;
    hasMark = false;
    searchRevComp = isPrimerSearch = false;
    mousePressed = false;
    complementColours = false;
    peakGain = 1.0;
    baseSpacing = spacing;
    goToMarked = -1;
    goToMarkTimer.Stop();
    paintIt = true;
    scalaFromPreviousSelection = 1.0;
    firstTime = false;

    SetScrollbars(1, 1, 0, 0, 0, 0);
    scaleTrace(2, 1);
}

size_t ownTracesWindow::count() const { return paintIt ? static_cast<size_t>(std::max(0, ammount + 1)) : 0; }

wxPoint ownTracesWindow::point(int channel, size_t i) {
    return wxPoint(static_cast<int>(i), picture().valueAt(channel, i));
}

lumtraviews::TracePicture& ownTracesWindow::picture() {
    shown.setScale(shownScala);
    // The curves fit the height the view has now, also between a scroll
    // bar's coming or going and its size event.
    shown.setHeight(GetClientSize().y);
    shown.setPeakGain(peakGain);
    shown.setReversed(complementColours);
    shown.setPens(penG, penA, penT, penC);
    shown.setBackground(lumtraviews::viewBackground(*this));
    // The drag's rectangle; the zoom takes only its width, so a drag along
    // one line (of almost no height) shows its stretch over the whole height.
    const int left = std::min(mousePosStartX, mousePosStopX);
    int top = std::min(mousePosStartY, mousePosStopY);
    int height = std::abs(mousePosStopY - mousePosStartY);
    if (height < 3) {
        top = GetViewStart().y;
        height = GetClientSize().y;
    }
    shown.setSelection(mousePressed, wxRect(left, top, std::abs(mousePosStopX - mousePosStartX), height));
    shown.setMark(hasMark, searchRectPos, searchRectUntilPos, isPrimerSearch, searchRevComp);
    shown.setClearShading(shadingShown, clearSamples);
    return shown;
}

void ownTracesWindow::setClearShading(bool on, const analysis::ClearSamples& clear) {
    shadingShown = on;
    clearSamples = clear;
    Refresh();
}

int ownTracesWindow::lastSampleX() { return picture().lastSampleX(); }

void ownTracesWindow::placeSamples(double pixelsPerSample) {
    GetClientSize(&clientWidth, &clientHeight);
    shownScala = pixelsPerSample;
    // One pixel per scroll unit; the curves always fit the height, so there
    // is no vertical range.
    SetScrollbars(1, 1, lastSampleX(), 0, 0, 0);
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
    const size_t anchor = firstSampleAtOrRightOf(picture(), vx);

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
    const int anchorX = count() == 0 ? 0 : lumtraviews::toPixel(picture().pointAt(0, anchor).x);
    lumtraviews::scrollClamped(this, anchorX, 0);
    if (knowsBase) baseWindow->setTraceX(GetViewStart().x);
    Refresh(false);
}

void ownTracesWindow::setBaseWindow(ownBasesWindow* baseWin) {
    baseWindow = baseWin;
    knowsBase = baseWin != nullptr;
}

void ownTracesWindow::reverseComplement() {
    // The samples in view stay in view, mirrored: the one at the right edge
    // comes to the left edge.
    const size_t n = count();
    const size_t rightEdge = n ? firstSampleAtOrRightOf(picture(), GetViewStart().x + GetClientSize().x) : 0;
    // The picture shows the curves from the end to the start.
    complementColours = !complementColours;
    scaleTrace(faktorX, faktorY);
    if (knowsBase) baseWindow->reverseComplement();
    if (n) {
        lumtraviews::scrollClamped(this, lumtraviews::toPixel(picture().pointAt(0, n - 1 - rightEdge).x), 0);
        if (knowsBase) baseWindow->setTraceX(GetViewStart().x);
    }
    Refresh(false);
}

void ownTracesWindow::ownSelectedScaling(int xwidth, int xstart) {
    if (!paintIt || !knowsBase || count() == 0) return;
    const size_t anchor = firstSampleAtOrRightOf(picture(), xstart);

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
    lumtraviews::scrollClamped(this, lumtraviews::toPixel(picture().pointAt(0, anchor).x), 0);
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
    picture().draw(dc, visible, at);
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
