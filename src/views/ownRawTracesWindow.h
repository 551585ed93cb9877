// The raw-data view: the four unprocessed dye signals, shifted above zero,
// with a dotted zero line and the scan ruler kept in step.
#pragma once

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/pen.h>
#include <wx/scrolwin.h>

#include <vector>

#include "views/drawHelpers.h"

class ownBasesWindow;
class ownScalaWindow;

class ownRawTracesWindow : public wxScrolledWindow, public lumtraviews::CurveSet {
public:
    ownRawTracesWindow(wxWindow* parent, wxWindowID id = wxID_ANY,
                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                       long style = wxHSCROLL | wxVSCROLL, const wxString& name = "scrolledWindow");

    void setPointArray(wxPoint* feldG, wxPoint* feldA, wxPoint* feldT, wxPoint* feldC, int length,
                       int max, int nrBases, int* peaks, int min);
    void scaleTrace(int x, int y);
    void setBaseWindow(ownBasesWindow* baseWin);
    void isScf();
    float getFak();
    // Optional: the scale panel beside the view, told the vertical factor
    // whenever it follows a change of the view's height.
    void setScalaWindow(ownScalaWindow* scala);

    void OnDraw(wxDC& dc) override;
    // Draws the complete picture of the area `visible` (trace pixels),
    // background included, on `dc`, whose logical origin is trace pixel
    // (0, 0): only the segments that cross `visible`, and nothing outside it.
    void draw(wxDC& dc, const wxRect& visible);
    // The same picture with the area's top-left at the logical point `at`.
    void drawAt(wxDC& dc, const wxRect& visible, const wxPoint& at);

    // Navigation as in the chromatogram view (see navigation.cpp), without
    // Ctrl+G: wheel, Ctrl+wheel, Left/Right, Page Up/Down, Home/End, and
    // Up/Down/Ctrl+0 for the peak heights, the zero line and the scale
    // panel with them.
    void scrollByPixels(int dx);
    void stepZoom(int steps, int pointerX);
    void setPeakGain(double gain);

    double peakGain = 1.0;
    bool firstTime = true;
    wxPen penL;
    int ammount = 0;
    int faktorX = 1, faktorY = 7;
    int maxValue = 0;
    int minValue = 0;
    int clientWidth = 0, clientHeight = 0;
    bool paintIt = false;
    bool knowsBase = false;
    bool drawBases = true, drawNumbers = true;
    float fak = 0.0f;
    float groundZero = 0.0f;
    ownBasesWindow* baseWindow = nullptr;
    std::vector<RealPoint> pointsG, pointsA, pointsT, pointsC;

private:
    void ownScrolling(wxScrollWinEvent& event);
    void resizeRefresh(wxSizeEvent& event);
    // Fits fak and groundZero to the client height and recomputes pointsG..C:
    // the largest shifted value is drawn on the top edge, 0 on the bottom.
    void fitHeight();

    void onMouseWheel(wxMouseEvent& event);
    void onKeyDown(wxKeyEvent& event);
    // Recomputes the heights of the drawn points and the zero line for the
    // current client height and peakGain.
    void placeHeights();

    double baseSpacing = 10.0;        // mean distance of the peaks, in samples
    std::vector<int> values[4];       // shifted samples G, A, T, C
    wxBitmap buffer;                  // off-screen picture of the repainted area
    ownScalaWindow* scalaWindow = nullptr;
    wxDECLARE_EVENT_TABLE();
};
