// One page of the chromatogram printout as a picture with no window: the
// header (logo, viewer name, file name, web address, page number) and seven
// framed rows of the four curves with the called bases and every tenth base
// number. It draws on any wxDC whose logical units are page units (the
// printer's, the preview's, a cairo PDF surface under a wxGCDC) from a read
// it borrows and never copies.
#pragma once

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/pen.h>
#include <wx/string.h>

#include <string>
#include <vector>

#include "print/printLayout.h"
#include "print/printRead.h"

class PrintPage {
public:
    PrintPage();

    void setRead(const PrintSource& source);
    const PrintSource& read() const { return source; }
    void setLogo(const wxBitmap& logo);
    const wxBitmap& logo() const { return printLogo; }
    void setFileName(const wxString& name) { fileName = name; }
    const wxString& getFileName() const { return fileName; }
    // Letter and curve colours from colour names (G, A, T, C, N), read as
    // the views read them; a name that is no colour gives that channel its
    // default.
    void setColours(const wxString& forG, const wxString& forA, const wxString& forT,
                    const wxString& forC, const wxString& forN);
    // The interface language of the page's own texts (0, 1, 2).
    void setLanguage(int language);
    // Every pen at least this many page units wide: a page shown small, as
    // in the preview, keeps its thin lines visible.
    void setLeastPenWidth(int units) { leastPenWidth = units; }
    // Letters and numbers as glyph runs where the DC allows (the default),
    // or one text at a time.
    void setLettersAsRuns(bool runs) { lettersAsRuns = runs; }
    // Where the DC draws through a cairo context that keeps lines where they
    // are given, each row's curves and frames are drawn in page units as a
    // group: stroked on its cairo context directly (the default), or
    // through a DC over it.
    void setCurvesDirect(bool direct) { curvesDirect = direct; }

    // Lays the read out on a page of `pageUnits` (the area inside the margins).
    void fit(const wxSize& pageUnits);
    const PrintLayout& layout() const { return pageLayout; }
    int pageCount() const { return pageLayout.seitenAnzahl; }

    // Draws page `page` with its top left corner at the DC's logical (0, 0).
    void draw(wxDC& dc, int page);

    wxColour colG, colA, colT, colC, colN;
    wxPen penG, penA, penT, penC, penN;
    wxPen penBLACK;
    wxString viewerName;
    wxString url;
    wxString pageWord;

private:
    void drawHeader(wxDC& dc, int page);
    void drawRows(wxDC& dc, int page);
    wxPen widened(const wxPen& pen) const;
    // A font of the given family and weight whose text height fits
    // `fontbases` page units on `dc`; not ok when the band has no height.
    wxFont bandFont(wxDC& dc, wxFontFamily family, wxFontWeight weight) const;
    wxColour letterColour(char letter) const;

    PrintSource source;
    // The characters of the bases and the digits of the base numbers, each
    // once: what a page's glyph runs are made of.
    std::string letterSet;
    // The band fonts as last measured, and what they were measured on.
    struct MeasuredFonts {
        std::string device;
        wxFont header, letters;
    };
    mutable MeasuredFonts measured;
    const MeasuredFonts& fontsFor(wxDC& dc) const;
    wxString fileName;
    wxBitmap printLogo;
    // The logo's inked parts (see inkedPiecesOf) as bitmaps of the graphics
    // renderer that drew them last, each with its place in the logo.
    struct LogoPiece {
        wxRect area;
        wxGraphicsBitmap bitmap;
    };
    std::vector<LogoPiece> logoPieces;
    wxGraphicsRenderer* logoRenderer = nullptr;
    PrintLayout pageLayout;
    int leastPenWidth = 0;
    bool lettersAsRuns = true;
    bool curvesDirect = true;
};

// The parts of `image` that hold ink, as rectangles that together cover
// every pixel that is neither blank (opaque white or fully transparent)
// nor within a few pixels of one that is not: its blocks of ink apart from
// one another, each with a blank border of at least two pixels inside the
// image and whole pairs of pixels from the image's corner. Drawn on white
// paper those parts alone look as the whole image does; a PDF holds (and
// compresses) fewer pixels.
std::vector<wxRect> inkedPiecesOf(const wxImage& image);
