// Wheel and key navigation of the two trace views, the peak height and
// Ctrl+G's jump to a base.
#include <wx/textdlg.h>
#include <wx/valtext.h>

#include <algorithm>
#include <cmath>

#include "views/drawHelpers.h"
#include "views/ownBasesWindow.h"
#include "views/ownRawTracesWindow.h"
#include "views/ownTracesWindow.h"

wxDEFINE_EVENT(lumtraEVT_ZOOM_LEVEL, wxCommandEvent);

namespace lumtraviews {

// Reads just the two ends of the list: peaks 100, 112, 124 span 24 over two gaps and give 12. A
// falling list works too through fabs, and subtracting as doubles cannot overflow.
double meanPeakSpacing(const int* peaks, int count, double fallback) {
    if (!peaks || count < 2) return fallback;
    const double span = std::fabs(static_cast<double>(peaks[count - 1]) - peaks[0]);
    return span > 0 ? span / (count - 1) : fallback;
}

}  // namespace lumtraviews

namespace {

// How long Ctrl+G's mark stays, in milliseconds.
constexpr int goToMarkMillis = 1500;

// What a key asks of a trace view.
enum class KeyAction { None, Left, Right, PageLeft, PageRight, Start, End, Higher, Lower, Reset, GoTo };

KeyAction actionOf(const wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    // The modifiers must match exactly, so Ctrl+Shift+G is None. Letter codes in key-down events
    // are upper case, hence no test for 'g'. None makes the handlers skip the event, which leaves
    // the key to others.
    if (event.GetModifiers() == wxMOD_CONTROL) {
        if (key == '0' || key == WXK_NUMPAD0) return KeyAction::Reset;
        if (key == 'G') return KeyAction::GoTo;
        return KeyAction::None;
    }
    if (event.HasAnyModifiers()) return KeyAction::None;
    switch (key) {
        case WXK_LEFT: case WXK_NUMPAD_LEFT: return KeyAction::Left;
        case WXK_RIGHT: case WXK_NUMPAD_RIGHT: return KeyAction::Right;
        case WXK_PAGEUP: case WXK_NUMPAD_PAGEUP: return KeyAction::PageLeft;
        case WXK_PAGEDOWN: case WXK_NUMPAD_PAGEDOWN: return KeyAction::PageRight;
        case WXK_HOME: case WXK_NUMPAD_HOME: return KeyAction::Start;
        case WXK_END: case WXK_NUMPAD_END: return KeyAction::End;
        case WXK_UP: case WXK_NUMPAD_UP: return KeyAction::Higher;
        case WXK_DOWN: case WXK_NUMPAD_DOWN: return KeyAction::Lower;
        default: return KeyAction::None;
    }
}

double clampedGain(double gain) {
    return std::clamp(gain, 1.0 / lumtraviews::peakGainLimit, lumtraviews::peakGainLimit);
}

// Scroll distance of a wheel event: a tenth of the view per notch, the
// wheel turned down (or right) moving towards the end of the read.
int wheelPixels(const wxMouseEvent& event, int viewWidth) {
    // A device that reports no delta counts as 120 per notch, which also avoids a division by
    // zero. In a view 800 wide, rotation -120 on the vertical axis is -1 notch, turned to +1, and
    // scrolls 80 pixels towards the end; a quarter notch scrolls 20.
    const int delta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
    double notches = static_cast<double>(event.GetWheelRotation()) / delta;
    if (event.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL) notches = -notches;
    return static_cast<int>(std::lround(notches * viewWidth / 10.0));
}

// The key's move in pixels, or nothing for a key that does not scroll.
bool scrollOf(KeyAction action, int baseStep, int viewWidth, int here, int end, int& dx) {
    // Moves are relative to here and may overshoot; scrollClamped later holds the target in range.
    // For another action dx stays untouched, and false sends the caller on to its own switch.
    switch (action) {
        case KeyAction::Left: dx = -baseStep; return true;
        case KeyAction::Right: dx = baseStep; return true;
        case KeyAction::PageLeft: dx = -viewWidth; return true;
        case KeyAction::PageRight: dx = viewWidth; return true;
        case KeyAction::Start: dx = -here; return true;
        case KeyAction::End: dx = end - here; return true;
        default: return false;
    }
}

void tellZoomLevel(wxWindow* view, int level) {
    wxCommandEvent event(lumtraEVT_ZOOM_LEVEL, view->GetId());
    event.SetEventObject(view);
    event.SetInt(level);
    // Handlers run before this returns, so stepZoom calls it last, when scale and scroll position
    // are already the new ones.
    view->ProcessWindowEvent(event);
}

}  // namespace

// --------------------------------------------------- chromatogram view ----

void ownTracesWindow::scrollByPixels(int dx) {
    if (!paintIt || dx == 0) return;
    lumtraviews::scrollClamped(this, GetViewStart().x + dx, 0);
    // The view start is read back after scrolling because the clamp may have shortened the move;
    // the base strip must follow where the trace really stands.
    if (knowsBase) baseWindow->setTraceX(GetViewStart().x);
    Refresh(false);
}

void ownTracesWindow::stepZoom(int steps, int pointerX) {
    if (!paintIt) return;
    const int level = std::clamp(faktorX + steps, 1, 3);
    // At a limit the level stays and nothing happens, except while scalaFromPreviousSelection
    // differs from 1: then scaleTrace runs again with the same level.
    if (level == faktorX && scalaFromPreviousSelection == 1.0) return;
    // Keeps the sample under the pointer in place, so it is worked out before scaleTrace changes
    // the scale. View start 200 and pointer 100 at scale 1 give sample 300; at scale 2 it lies at
    // 600, and the view scrolls to 500 to have it under the pointer again.
    const double sample = shownScala > 0 ? (GetViewStart().x + pointerX) / shownScala : 0.0;
    scaleTrace(level, faktorY);
    lumtraviews::scrollClamped(this, lumtraviews::toPixel(sample * shownScala) - pointerX, 0);
    if (knowsBase) baseWindow->setTraceX(GetViewStart().x);
    Refresh(false);
    tellZoomLevel(this, level);
}

void ownTracesWindow::setPeakGain(double gain) {
    if (!paintIt) return;
    peakGain = clampedGain(gain);
    Refresh(false);
}

void ownTracesWindow::goToBase(int number) {
    if (!paintIt || !knowsBase || baseWindow->basAmmount <= 0) return;
    const int index = std::clamp(number, 1, baseWindow->basAmmount) - 1;
    const int x = baseWindow->findPosition(index);
    lumtraviews::scrollClamped(this, x - GetClientSize().x / 3, 0);
    baseWindow->setTraceX(GetViewStart().x);
    // The base's mark, as a search hit of one base.
    isPrimerSearch = false;
    originalRectPos = index;
    originalRectLength = 1;
    searchRectPos = x - 1;
    searchRectUntilPos = baseWindow->findPosition(index + 1) - 1;
    hasMark = true;
    baseWindow->setSearchRectangleDimension(index, 1);
    // Remembered so that endGoToMark can tell this mark from a later one. StartOnce restarts a
    // running timer, so a second jump gets its full time.
    goToMarked = index;
    goToMarkTimer.StartOnce(goToMarkMillis);
    Refresh(false);
}

void ownTracesWindow::endGoToMark() {
    // The mark goes if it is still the single base that goToBase marked; a search hit set
    // elsewhere in the meantime stays.
    if (goToMarked >= 0 && hasMark && originalRectPos == goToMarked && originalRectLength == 1)
        stopSearchModus();
    goToMarked = -1;
}

void ownTracesWindow::askForBase() {
    if (!paintIt || !knowsBase || baseWindow->basAmmount <= 0) return;
    const int count = baseWindow->basAmmount;
    wxString prompt = goToPrompt;
    prompt.Replace("%d", wxString::Format("%d", count));
    wxTextEntryDialog ask(this, prompt, goToCaption);
    ask.SetTextValidator(wxFILTER_DIGITS);
    if (ask.ShowModal() != wxID_OK) return;
    long number = 0;
    // An empty field or a number too large for long fails here and leaves the view as it is. The
    // clamp below works on the long before the cast to int: with 650 bases, 900 goes to 650 and 0
    // to 1.
    if (!ask.GetValue().ToLong(&number)) return;
    goToBase(static_cast<int>(std::clamp<long>(number, 1, count)));
}

void ownTracesWindow::onMouseWheel(wxMouseEvent& event) {
    if (!paintIt) return event.Skip();
    if (event.ControlDown()) {
        if (event.GetWheelRotation() != 0) stepZoom(event.GetWheelRotation() > 0 ? 1 : -1, event.GetX());
        return;
    }
    scrollByPixels(wheelPixels(event, GetClientSize().x));
}

void ownTracesWindow::onKeyDown(wxKeyEvent& event) {
    const KeyAction action = actionOf(event);
    if (!paintIt || action == KeyAction::None) return event.Skip();
    // At least one pixel: a spacing of 12 samples at scale 0.05 truncates to 0, and scrollByPixels
    // would ignore the key.
    const int step = std::max(1, lumtraviews::toPixel(baseSpacing * shownScala));
    int dx = 0;
    if (scrollOf(action, step, GetClientSize().x, GetViewStart().x, lastSampleX(), dx)) {
        scrollByPixels(dx);
        return;
    }
    switch (action) {
        case KeyAction::Higher: setPeakGain(peakGain * lumtraviews::peakStep); break;
        case KeyAction::Lower: setPeakGain(peakGain / lumtraviews::peakStep); break;
        case KeyAction::Reset: setPeakGain(1.0); break;
        case KeyAction::GoTo: askForBase(); break;
        default: break;
    }
}

// ------------------------------------------------------------ raw view ----

void ownRawTracesWindow::scrollByPixels(int dx) {
    if (!paintIt || dx == 0) return;
    lumtraviews::scrollClamped(this, GetViewStart().x + dx, 0);
    // The strip is handed one pixel less than the view start, here and in stepZoom; the two must
    // keep the same offset, or the strip would shift against the curves between scrolling and
    // zooming.
    if (knowsBase) baseWindow->setTraceX(GetViewStart().x - 1);
    Refresh();
}

void ownRawTracesWindow::stepZoom(int steps, int pointerX) {
    if (!paintIt) return;
    const int level = std::clamp(faktorX + steps, 1, 3);
    if (level == faktorX) return;
    auto pixelsPerSample = [this] { return xScale; };
    const double before = pixelsPerSample();
    const double sample = before > 0 ? (GetViewStart().x + pointerX) / before : 0.0;
    scaleTrace(level, faktorY);
    lumtraviews::scrollClamped(this, lumtraviews::toPixel(sample * pixelsPerSample()) - pointerX, 0);
    if (knowsBase) baseWindow->setTraceX(GetViewStart().x - 1);
    Refresh();
    tellZoomLevel(this, level);
}

void ownRawTracesWindow::setPeakGain(double gain) {
    if (!paintIt) return;
    peakGain = clampedGain(gain);
    // The exact comparison works because Reset passes 1.0 itself. placeHeights then runs for any
    // gain, whereas the chromatogram view just repaints.
    if (peakGain == 1.0) fitHeight();  // the zero line exactly where a load puts it
    placeHeights();
    Refresh();
}

void ownRawTracesWindow::onMouseWheel(wxMouseEvent& event) {
    if (!paintIt) return event.Skip();
    if (event.ControlDown()) {
        if (event.GetWheelRotation() != 0) stepZoom(event.GetWheelRotation() > 0 ? 1 : -1, event.GetX());
        return;
    }
    scrollByPixels(wheelPixels(event, GetClientSize().x));
}

void ownRawTracesWindow::onKeyDown(wxKeyEvent& event) {
    const KeyAction action = actionOf(event);
    // Ctrl+G has no jump in this view, so it is passed on like an unknown key.
    if (!paintIt || action == KeyAction::None || action == KeyAction::GoTo) return event.Skip();
    const int step = std::max(1, lumtraviews::toPixel(baseSpacing * xScale));
    const int end = lastSampleX();
    int dx = 0;
    if (scrollOf(action, step, GetClientSize().x, GetViewStart().x, end, dx)) {
        scrollByPixels(dx);
        return;
    }
    switch (action) {
        case KeyAction::Higher: setPeakGain(peakGain * lumtraviews::peakStep); break;
        case KeyAction::Lower: setPeakGain(peakGain / lumtraviews::peakStep); break;
        case KeyAction::Reset: setPeakGain(1.0); break;
        default: break;
    }
}
