// The chromatogram view: the four processed dye signals as curves, with the
// selection zoom and the mark of a search or primer hit.
#pragma once

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/pen.h>
#include <wx/scrolwin.h>
#include <wx/timer.h>

#include <memory>
#include <vector>

#include "views/computedArray.h"
#include "views/drawHelpers.h"
#include "views/tracePicture.h"

class ownBasesWindow;

class ownTracesWindow : public wxScrolledWindow, public lumtraviews::CurveSet {
public:
    ownTracesWindow(wxWindow* parent, wxWindowID id = wxID_ANY,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = wxHSCROLL, const wxString& name = "scrolledWindow");

    void setPointArray(wxPoint* feldG, wxPoint* feldA, wxPoint* feldT, wxPoint* feldC, int length,
                       int max, int nrBases, int* peaks, int min);
    // Takes a new read as setPointArray does, sharing the loaded record's
    // processed channels instead of copying them.
    void setShownRead(std::shared_ptr<const ShownRead> shown);
    // The view's picture, brought up to date with the view's state: what
    // paint, export and tests draw.
    lumtraviews::TracePicture& picture();
    void scaleTrace(int x, int y);
    void setBaseWindow(ownBasesWindow* baseWin);
    void reverseComplement();

    // Selection zoom and hit marking.
    void ownSelectedScaling(int xwidth, int xstart);
    void scrollToPosition(int pos, int length);
    void stopSearchModus();
    void setPrimerSearchBool(bool b);
    void searchReverseComplemented(bool b);

    void OnDraw(wxDC& dc) override;
    // Draws the complete picture of the area `visible` (trace pixels),
    // background included, on `dc`, whose logical origin is trace pixel
    // (0, 0): nothing outside `visible` is touched. The paint path, the
    // tests and image export call it.
    void draw(wxDC& dc, const wxRect& visible);
    // The same picture with the area's top-left at the logical point `at`
    // (draw() puts it at visible's own top-left).
    void drawAt(wxDC& dc, const wxRect& visible, const wxPoint& at);
    // The area shown now, in trace pixels: the view start and the client size.
    wxRect visibleArea() const;
    // Height of the strip above the view in a stacked picture; 0 without one.
    int stripHeight() const;
    // Draws the strip (letters, numbers, mark) over the columns of `visible`
    // and the view's picture of `visible` right below it, with the picture's
    // top-left at the DC's logical (0, 0): visible.width wide and
    // stripHeight() + visible.height high. An export of what is on the screen
    // passes visibleArea(), a wider one the same x and y with a larger width.
    // No origin is changed: a caller may place the picture with the DC's
    // origins and scale (except on wxSVGFileDC, whose clipping ignores them).
    void drawStacked(wxDC& dc, const wxRect& visible);

    // Navigation by wheel and keys (see navigation.cpp): the wheel scrolls a
    // tenth of the view per notch, Ctrl+wheel steps the zoom level about
    // the pointer; Left/Right move by one base spacing, Page Up/Down by a
    // view width, Home/End to the ends; Up/Down scale the peaks by 1.25,
    // Ctrl+0 restores them; Ctrl+G asks for a base and goes there.
    void scrollByPixels(int dx);
    // Steps the zoom level by `steps` (1..3), the sample under client x
    // `pointerX` staying there; tells the parent (lumtraEVT_ZOOM_LEVEL).
    void stepZoom(int steps, int pointerX);
    // Peak heights times `gain` (clamped to lumtraviews::peakGainRange).
    void setPeakGain(double gain);
    // Scrolls base `number` (1-based, direction shown; held to the read)
    // to the left third of the view and marks it for a moment.
    void goToBase(int number);
    // Asks for a base number and goes there.
    void askForBase();
    // Removes the mark of goToBase if it is still shown.
    void endGoToMark();

    double peakGain = 1.0;
    // Caption and prompt of the base-number question; the prompt's %d is
    // the number of bases. The main window sets them in its language.
    wxString goToCaption = "Go to base";
    wxString goToPrompt = "Base number (1 - %d):";
    bool firstTime = true;
    bool searchRevComp = false;
    bool isPrimerSearch = false;
    int ammount = 0;
    int faktorX = 2;
    int faktorY = 1;
    int maxValue = 0;
    int scaledMaxValue = 0;
    int clientWidth = 0, clientHeight = 0;
    int mousePosStartX = 0, mousePosStopX = 0, mousePosStartY = 0, mousePosStopY = 0;
    bool mousePressed = false;
    double scalaTest = 1.0;
    double actualXX = 2.0;
    double scalaFromPreviousSelection = 1.0;
    int searchRectPos = 0, searchRectUntilPos = 0;
    // A hit is marked; its edges may lie at any x, 0 included.
    bool hasMark = false;
    int originalRectPos = 0, originalRectLength = 0;
    bool paintIt = false;
    bool knowsBase = false;
    bool drawBases = true, drawNumbers = true;
    ownBasesWindow* baseWindow = nullptr;
    // Per sample: x the index, y the value (direction shown); and the
    // sample's position in trace pixels at the current scale. Computed from
    // the shared record when asked for.
    lumtraviews::ComputedArray<wxPoint> pointsG, pointsA, pointsT, pointsC;
    lumtraviews::ComputedArray<RealPoint> pointsToPaintG, pointsToPaintA, pointsToPaintT, pointsToPaintC;

private:
    void ownScrolling(wxScrollWinEvent& event);
    void resizeRefresh(wxSizeEvent& event);
    void isMouseEvent(wxMouseEvent& event);
    void eraseWin(wxEraseEvent& event);

    // Places the samples at `pixelsPerSample` for the current client size
    // and sets the scroll geometry (no vertical range).
    void placeSamples(double pixelsPerSample);
    void takeRead(std::shared_ptr<const ShownRead> shown, double spacing);
    int lastSampleX();
    size_t count() const;
    wxPoint point(int channel, size_t i);
    // Recomputes the mark's pixel edges from its bases.
    void refindMark();

    void onMouseWheel(wxMouseEvent& event);
    void onKeyDown(wxKeyEvent& event);

    double shownScala = 1.0;          // pixels per sample of the positions shown
    double baseSpacing = 10.0;        // mean distance of the peaks, in samples
    wxTimer goToMarkTimer;
    int goToMarked = -1;              // base marked by goToBase, -1: none
    wxBitmap buffer;                  // off-screen picture of the repainted area
    lumtraviews::TracePicture shown;  // what the view draws
    wxDECLARE_EVENT_TABLE();
};
