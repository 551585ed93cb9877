// The chromatogram view: the four processed dye signals as curves, with the
// selection zoom and the mark of a search or primer hit.
#pragma once

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/pen.h>
#include <wx/scrolwin.h>

#include <vector>

class ownBasesWindow;

// A sample's position in trace pixels.
struct RealPoint {
    double x = 0.0, y = 0.0;
};

class ownTracesWindow : public wxScrolledWindow {
public:
    ownTracesWindow(wxWindow* parent, wxWindowID id = wxID_ANY,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = wxHSCROLL, const wxString& name = "scrolledWindow");

    void setPointArray(wxPoint* feldG, wxPoint* feldA, wxPoint* feldT, wxPoint* feldC, int length,
                       int max, int nrBases, int* peaks, int min);
    void scaleTrace(int x, int y);
    void setBaseWindow(ownBasesWindow* baseWin);
    void setPens(wxString myG, wxString myA, wxString myT, wxString myC, wxString myN);
    void reverseComplement();

    // Selection zoom and hit marking.
    void ownSelectedScaling(int xwidth, int xstart);
    void scrollToPosition(int pos, int length);
    void stopSearchModus();
    void setPrimerSearchBool(bool b);
    void searchReverseComplemented(bool b);

    void OnDraw(wxDC& dc) override;
    // Draws the part `visible` (trace pixels) of the view on `dc`, whose
    // origin is trace pixel (0, 0). The paint path and tests call it.
    void drawTraces(wxDC& dc, const wxRect& visible);

    bool firstTime = true;
    bool searchRevComp = false;
    bool isPrimerSearch = false;
    wxPen penG, penA, penT, penC, penN;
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
    int originalRectPos = 0, originalRectLength = 0;
    bool paintIt = false;
    bool knowsBase = false;
    bool drawBases = true, drawNumbers = true;
    ownBasesWindow* baseWindow = nullptr;
    std::vector<wxPoint> pointsG, pointsA, pointsT, pointsC;
    std::vector<RealPoint> pointsToPaintG, pointsToPaintA, pointsToPaintT, pointsToPaintC;

private:
    void ownScrolling(wxScrollWinEvent& event);
    void resizeRefresh(wxSizeEvent& event);
    void isMouseEvent(wxMouseEvent& event);
    void eraseWin(wxEraseEvent& event);

    // x of the last sample at the current scale, truncated.
    int lastSampleX() const;
    // Computes every sample's position for `pixelsPerSample` at the current
    // client size and sets the scroll geometry; returns the vertical scale.
    void placeSamples(double pixelsPerSample, double& yScale);

    double shownScala = 1.0;          // pixels per sample of the positions shown
    wxBitmap buffer;                  // off-screen picture of the client area
    std::vector<wxPoint> scratch;     // polyline of the visible samples
    wxDECLARE_EVENT_TABLE();
};
