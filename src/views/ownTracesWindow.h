// The chromatogram view: the four processed dye signals as curves, with the
// selection zoom and the mark of a search or primer hit.
#pragma once

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/pen.h>
#include <wx/scrolwin.h>

#include <vector>

#include "views/drawHelpers.h"

class ownBasesWindow;

class ownTracesWindow : public wxScrolledWindow, public lumtraviews::CurveSet {
public:
    ownTracesWindow(wxWindow* parent, wxWindowID id = wxID_ANY,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = wxHSCROLL, const wxString& name = "scrolledWindow");

    void setPointArray(wxPoint* feldG, wxPoint* feldA, wxPoint* feldT, wxPoint* feldC, int length,
                       int max, int nrBases, int* peaks, int min);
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
    std::vector<wxPoint> pointsG, pointsA, pointsT, pointsC;

private:
    void ownScrolling(wxScrollWinEvent& event);
    void resizeRefresh(wxSizeEvent& event);
    void isMouseEvent(wxMouseEvent& event);
    void eraseWin(wxEraseEvent& event);

    // Computes every sample's position for `pixelsPerSample` at the current
    // client size and sets the scroll geometry (no vertical range).
    void placeSamples(double pixelsPerSample);
    // Fits the curves' heights to the current client height: the largest
    // value touches the top edge, 0 lies 5 pixels above the bottom edge.
    void placeHeights();
    // Recomputes the mark's pixel edges from its bases.
    void refindMark();

    double shownScala = 1.0;          // pixels per sample of the positions shown
    wxBitmap buffer;                  // off-screen picture of the repainted area
    wxDECLARE_EVENT_TABLE();
};
