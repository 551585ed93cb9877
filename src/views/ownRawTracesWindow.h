// The raw-data view: the four unprocessed dye signals, shifted above zero,
// with a dotted zero line and the scan ruler kept in step.
#pragma once

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/pen.h>
#include <wx/scrolwin.h>

#include <memory>
#include <vector>

#include "views/computedArray.h"
#include "views/drawHelpers.h"
#include "views/tracePicture.h"

class ownBasesWindow;
class ownScalaWindow;

class ownRawTracesWindow : public wxScrolledWindow, public lumtraviews::CurveSet {
public:
    ownRawTracesWindow(wxWindow* parent, wxWindowID id = wxID_ANY,
                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                       long style = wxHSCROLL | wxVSCROLL, const wxString& name = "scrolledWindow");

    void setPointArray(wxPoint* feldG, wxPoint* feldA, wxPoint* feldT, wxPoint* feldC, int length,
                       int max, int nrBases, int* peaks, int min);
    // Takes a new read as setPointArray does, sharing the loaded record's
    // raw channels instead of copying them.
    void setShownRead(std::shared_ptr<const ShownRead> shown);
    // The view's picture, brought up to date with the view's state.
    lumtraviews::RawPicture& picture();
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
    // Per sample: x the index, y the shifted value in pixels before the
    // peak gain; and the sample's position in trace pixels. Computed from
    // the shared record when asked for.
    lumtraviews::ComputedArray<RealPoint> pointsG, pointsA, pointsT, pointsC;
    lumtraviews::ComputedArray<RealPoint> pointsToPaintG, pointsToPaintA, pointsToPaintT, pointsToPaintC;

private:
    void ownScrolling(wxScrollWinEvent& event);
    void resizeRefresh(wxSizeEvent& event);
    // Fits fak and groundZero to the client height: the largest shifted
    // value is drawn on the top edge, 0 on the bottom.
    void fitHeight();
    void takeRead(std::shared_ptr<const ShownRead> shown, double spacing);
    std::size_t count() const;
    RealPoint unscaled(int channel, std::size_t i);
    int lastSampleX();

    void onMouseWheel(wxMouseEvent& event);
    void onKeyDown(wxKeyEvent& event);
    // Recomputes the heights of the drawn points and the zero line for the
    // current client height and peakGain.
    void placeHeights();

    double baseSpacing = 10.0;        // mean distance of the peaks, in samples
    double xScale = 1.0;              // pixels per sample
    wxBitmap buffer;                  // off-screen picture of the repainted area
    lumtraviews::RawPicture shown;    // what the view draws
    ownScalaWindow* scalaWindow = nullptr;
    wxDECLARE_EVENT_TABLE();
};
