// The chromatogram printout: a header with logo, viewer name, file name,
// web address and page number, then seven framed rows per page of the four
// curves with the called bases and every tenth base number above them.
#pragma once

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/pen.h>
#include <wx/print.h>
#include <wx/string.h>

#include <array>
#include <memory>
#include <vector>

#include "print/printLayout.h"

class myPrintout : public wxPrintout {
public:
    explicit myPrintout(const wxString& title = "Chromatogram");

    // The processed read; everything is copied. Only the y of each point
    // (the sample value) is read.
    void setValues(wxPoint* feldG, wxPoint* feldA, wxPoint* feldT, wxPoint* feldC, int sampLength,
                   int basLength, wxString basFolge, int* basPeaks, int sampMax, wxBitmap prinLogo,
                   wxString filName);
    // Letter and curve colours from colour names (G, A, T, C, N), read as
    // the views read them; a name that is no colour gives that channel its
    // default.
    void setColours(wxString forG, wxString forA, wxString forT, wxString forC, wxString forN);

    bool OnBeginDocument(int startPage, int endPage) override;
    void OnEndPrinting() override;
    void OnPreparePrinting() override;
    bool HasPage(int pageNum) override;
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) override;

    void DrawHeader(wxDC& dc, int page);
    void DrawPage(wxDC& dc, int page);

    // Fits the read to a page of `pageSize` page pixels, unless it is
    // already fitted to that size.
    void fitToPage(const wxSize& pageSize);
    // Draws page `page` (header and rows) on `dc`, whose logical
    // coordinates are the page pixels of the fitted page.
    void drawPrintPage(wxDC& dc, int page);
    // A new printout with the same read and colours, for a preview (the
    // preview owns and deletes its printouts).
    std::unique_ptr<myPrintout> duplicate() const;
    const PrintLayout& layout() const { return pageLayout; }
    bool hasValues() const { return !firstTimeLoaded; }

    // Fields.
    std::vector<wxRealPoint> pointsG, pointsA, pointsT, pointsC;
    std::vector<int> basenPeaks;
    std::vector<double> basenPositions;
    wxBitmap printLogo;
    wxString viewerName;
    wxString basen;
    wxString help;
    wxString url;
    wxString fileName;
    wxColour colG, colA, colT, colC, colN;
    wxPen penG, penA, penT, penC, penN;
    wxPen penBLACK;
    int sampleAnzahl = 0;
    int sampleMaximum = 0;
    int basenAnzahl = 0;
    int seitenAnzahl = 0;
    int punkteJeSeite = 0;
    int platzJeZeile = 0;
    int platzFuerKurve = 0;
    int fontbases = 0;
    int basenFontAusgleich = 0;
    bool firstTimeLoaded = true;
    bool firstTimeScaled = true;
    wxSize Size;

private:
    // A font of the given family and weight whose text height fits
    // `fontbases` page pixels on `dc`; not ok when the band has no height.
    wxFont bandFont(wxDC& dc, wxFontFamily family, wxFontWeight weight) const;
    wxColour letterColour(wxUniChar letter) const;

    // The sample values as given, kept so that the read can be fitted
    // again to another page size.
    std::array<std::vector<int>, 4> sampleValues;
    std::vector<double> sampleX;  // x of every sample in page pixels
    PrintLayout pageLayout;
};
