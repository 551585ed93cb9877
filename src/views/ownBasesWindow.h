// The strip above a trace view: called bases with their numbers and the mark
// of a hit (base-call role), or sample numbers (scan-ruler role). It never
// scrolls itself; its view tells it the scale and the scroll offset.
#pragma once

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/scrolwin.h>
#include <wx/string.h>

#include <utility>
#include <vector>

class ownBasesWindow : public wxScrolledWindow {
public:
    ownBasesWindow(bool raw, bool calc, wxWindow* parent, wxWindowID id = wxID_ANY,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = wxHSCROLL, const wxString& name = "basesWindow");

    void setBaseArray(wxString base, int nrBases, int* peaks, int nrSamples);
    void scaleBases(double scala, int length, bool drawBas, bool drawNum);
    void setTraceX(int x);
    void setColours(wxString forG, wxString forA, wxString forT, wxString forC, wxString forN);
    int findPosition(int pos);
    void setSearchRectangleDimension(int pos, int length);
    int countBases(int start, int length);
    // The smallest base x (direction shown) greater than `x`; +infinity if
    // there is none. The count of countBases changes only at these x.
    double nextBaseRightOf(double x) const;
    void reverseComplement();
    void isScf();

    // Quality of each base (forward order, `basAmmount` values; missing
    // ones count 0). Each setBaseArray drops the values of the read before.
    void setQualities(const std::vector<int>& values);
    // At least one base has a value above 0.
    bool hasQualities() const;
    // Shows or hides the band of quality bars under the letters: the strip
    // grows by the band's height while it is shown.
    void showQuality(bool on);
    // Height of the band: bars for the values 0 to 60 (higher ones are
    // drawn as 60) over 20 pixels, and a gap of 2 pixels on either side.
    static constexpr int qualityBand = 24;
    static constexpr int qualityCap = 60;

    void OnDraw(wxDC& dc) override;
    // Draws the strip's complete picture, background included, on `dc`:
    // `visible` gives the columns in trace pixels (the DC's logical x is the
    // trace x) and the rows from 0 to its height. Nothing outside `visible`
    // is touched. The screen shows wxRect(traceX, 0, client width, client
    // height); the paint path, the tests and image export call it.
    void draw(wxDC& dc, const wxRect& visible);
    // The same picture with the area's top-left at the logical point `at`.
    void drawAt(wxDC& dc, const wxRect& visible, const wxPoint& at);

    bool paintIt = false;
    bool isRaw = false;
    bool isCalc = false;
    bool reverseDirection = false;
    double scalaAlt = 0.0;
    bool firstTime = true;
    wxColour colG, colA, colT, colC, colN;
    int samAmmount = 0;
    int basAmmount = 0;
    int traceX = 0;
    int factorX = 1;
    int ausgleich = 0, xpos = 0, ypos = 0, nbr = 0;
    int scale = 1;
    int searchRectPos = 0, searchRectUntilPos = 0;
    // A hit is marked; its edges may lie at any x, 0 included.
    bool hasMark = false;
    int originalRectPos = 0, originalRectLength = 0;
    std::vector<double> positions;
    std::vector<double> positionsReverse;
    std::vector<double> numbers;
    std::vector<int> peakTraces;
    std::vector<int> peakTracesReverse;
    bool drawBases = false, drawNumbers = false;
    wxString bases;
    wxString basesReverse;
    wxString help;
    bool qualityShown = false;
    std::vector<int> qualities, qualitiesReverse;

private:
    // The band under the letters: one grey bar per base of the visible
    // range, and a faint line at the value 20.
    void drawQualities(wxDC& dc, int left, int right, const wxPoint& shift);
    // x of base `index` in the direction shown; one past the last base gives
    // the closing x of a mark that ends with the last base.
    double positionAt(int index) const;
    // Number of bases, counted from the first, whose x is not greater than x.
    int countNotGreater(double x) const;
    void drawData(wxDC& dc, int k, wxUniChar c, double baseX, const wxPoint& shift);
    // Width of one letter in the strip's font, measured once per letter.
    int letterWidth(wxDC& dc, wxUniChar c);

    double endSpacing = 1.0;     // mean base spacing in samples
    double currentScala = 1.0;   // pixels per sample of the last scaleBases
    bool positionsSorted = true;
    wxBitmap buffer;             // off-screen picture of the repainted area
    // Letter widths measured during the current paint.
    std::vector<std::pair<wxUniChar, int>> letterWidths;
};
