// The strip above a trace view: called bases with their numbers and the mark
// of a hit (base-call role), or sample numbers (scan-ruler role). It never
// scrolls itself; its view tells it the scale and the scroll offset.
#pragma once

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/scrolwin.h>
#include <wx/string.h>

#include <memory>
#include <utility>
#include <vector>

#include "views/computedArray.h"
#include "views/stripPicture.h"

class ownBasesWindow : public wxScrolledWindow {
public:
    ownBasesWindow(bool raw, bool calc, wxWindow* parent, wxWindowID id = wxID_ANY,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = wxHSCROLL, const wxString& name = "basesWindow");

    void setBaseArray(wxString base, int nrBases, int* peaks, int nrSamples);
    // Takes a new read as setBaseArray does (with its qualities), sharing
    // the loaded record: its processed bases, or its raw ones (`raw`).
    void setShownRead(std::shared_ptr<const ShownRead> shown, bool raw);
    // The strip's picture, brought up to date with the strip's state: what
    // paint, export and tests draw.
    lumtraviews::StripPicture& picture();
    void scaleBases(double scala, int length, bool drawBas, bool drawNum);
    void setTraceX(int x);
    void setColours(wxString forG, wxString forA, wxString forT, wxString forC, wxString forN);
    int findPosition(int pos);
    void setSearchRectangleDimension(int pos, int length);
    int countBases(int start, int length);
    // The smallest base x (direction shown) greater than `x`; +infinity if
    // there is none. The count of countBases changes only at these x.
    double nextBaseRightOf(double x);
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
    static constexpr int qualityBand = lumtraviews::StripPicture::qualityBand;
    static constexpr int qualityCap = lumtraviews::StripPicture::qualityCap;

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
    // Per base: its x in the file's direction and on the complementary
    // strand, and its peak sample in both; per sample (but the last): its x.
    // Computed from the shared record when asked for.
    lumtraviews::ComputedArray<double> positions;
    lumtraviews::ComputedArray<double> positionsReverse;
    lumtraviews::ComputedArray<double> numbers;
    lumtraviews::ComputedArray<int> peakTraces;
    lumtraviews::ComputedArray<int> peakTracesReverse;
    bool drawBases = false, drawNumbers = false;
    wxString bases;
    wxString basesReverse;
    wxString help;
    bool qualityShown = false;
    std::vector<int> qualities, qualitiesReverse;
    // Tooltip over a letter or its quality bar: the base's number (%d), its
    // letter (%s) and quality (%d); the main window sets them in its
    // language. Without qualities the second text is shown.
    wxString baseTip = "Base %d: %s, quality %d";
    wxString baseTipWithoutQuality = "Base %d: %s";
    // The tooltip's text for client position `at`; empty where no base is.
    wxString tipAt(const wxPoint& at);

private:
    void onMotion(wxMouseEvent& event);
    void takeRead(std::shared_ptr<const ShownRead> shown, bool raw);

    double currentScala = 1.0;   // pixels per sample of the last scaleBases
    wxBitmap buffer;             // off-screen picture of the repainted area
    lumtraviews::StripPicture shown;
};
