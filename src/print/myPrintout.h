// The chromatogram printout: hands the printing framework the pages of a
// PrintPage, laid out inside the page set-up's margins on the printer and
// in the preview alike.
#pragma once

#include <wx/bitmap.h>
#include <wx/cmndata.h>
#include <wx/dc.h>
#include <wx/print.h>
#include <wx/string.h>

#include <memory>

#include "print/printPage.h"
#include "print/printRead.h"

class myPrintout : public wxPrintout {
public:
    explicit myPrintout(const wxString& title = "Chromatogram");

    // The processed read (borrowed: see PrintSource), the logo and the file
    // name (without its folder).
    void setValues(const PrintSource& read, wxBitmap prinLogo, wxString filName);
    // Letter and curve colours from colour names (G, A, T, C, N), read as
    // the views read them; a name that is no colour gives that channel its
    // default.
    void setColours(wxString forG, wxString forA, wxString forT, wxString forC, wxString forN);
    // The interface language of the page texts.
    void setLanguage(int language) { page.setLanguage(language); }
    // The page set-up whose paper margins the pages are laid out in; it
    // must outlive the printout. Without one every margin is 10 mm.
    void setPageSetup(const wxPageSetupDialogData* setup) { pageSetup = setup; }

    bool OnBeginDocument(int startPage, int endPage) override;
    void OnEndPrinting() override;
    void OnPreparePrinting() override;
    bool HasPage(int pageNum) override;
    bool OnPrintPage(int pageNum) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) override;

    // Lays the read out on a page of `pageUnits` page units.
    void fitToPage(const wxSize& pageUnits);
    // Draws page `pageNum` on `dc`, whose logical units are page units with
    // the origin at the top left of the area inside the margins.
    void drawPrintPage(wxDC& dc, int pageNum) { page.draw(dc, pageNum); }
    // A new printout with the same read, colours, language and page set-up,
    // for a preview (the preview owns and deletes its printouts).
    std::unique_ptr<myPrintout> duplicate() const;

    PrintPage& pagePicture() { return page; }
    const PrintPage& pagePicture() const { return page; }
    bool hasValues() const { return valuesGiven; }
    // The page set-up the pages are laid out in (the default one when none
    // was given).
    const wxPageSetupDialogData& pageSetupData() const;

    wxString fileName;
    int seitenAnzahl = 1;
    // The area inside the margins in page units, as last fitted.
    wxSize Size;

private:
    PrintPage page;
    bool valuesGiven = false;
    const wxPageSetupDialogData* pageSetup = nullptr;
};

// Page set-up data with the printout's default margins of 10 mm.
wxPageSetupDialogData defaultPrintPageSetup();
