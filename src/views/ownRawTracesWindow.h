// The raw-data view: the four unprocessed dye signals, shifted above zero,
// with a dotted zero line and the scan ruler kept in step.
#pragma once

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/pen.h>
#include <wx/scrolwin.h>

#include <vector>

#include "views/ownTracesWindow.h"  // RealPoint

class ownBasesWindow;
class ownScalaWindow;

class ownRawTracesWindow : public wxScrolledWindow {
public:
    ownRawTracesWindow(wxWindow* parent, wxWindowID id = wxID_ANY,
                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                       long style = wxHSCROLL | wxVSCROLL, const wxString& name = "scrolledWindow");

    void setPointArray(wxPoint* feldG, wxPoint* feldA, wxPoint* feldT, wxPoint* feldC, int length,
                       int max, int nrBases, int* peaks, int min);
    void scaleTrace(int x, int y);
    void setBaseWindow(ownBasesWindow* baseWin);
    void setPens(wxString myG, wxString myA, wxString myT, wxString myC, wxString myN);
    void isScf();
    float getFak();
    // Optional: the scale panel beside the view, told the vertical factor
    // whenever it follows a change of the view's height.
    void setScalaWindow(ownScalaWindow* scala);

    void OnDraw(wxDC& dc) override;
    // Draws the segments that cross `visible` (trace pixels) on `dc`, whose
    // origin is trace pixel (0, 0).
    void drawTraces(wxDC& dc, const wxRect& visible);

    bool firstTime = true;
    wxPen penG, penA, penT, penC, penN, penL;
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
    std::vector<RealPoint> pointsToPaintG, pointsToPaintA, pointsToPaintT, pointsToPaintC;

private:
    void ownScrolling(wxScrollWinEvent& event);
    void resizeRefresh(wxSizeEvent& event);
    // Fits fak and groundZero to the client height and recomputes pointsG..C.
    void fitHeight();

    std::vector<int> values[4];       // shifted samples G, A, T, C
    wxBitmap buffer;                  // off-screen picture of the repainted area
    ownScalaWindow* scalaWindow = nullptr;
    std::vector<wxPoint> scratch;     // polyline of the visible samples
    wxDECLARE_EVENT_TABLE();
};
