#include "print/myPrintout.h"

#include <algorithm>
#include <cmath>

wxPageSetupDialogData defaultPrintPageSetup() {
    wxPageSetupDialogData setup;
    setup.SetMarginTopLeft(wxPoint(kPrintDefaultMarginMM, kPrintDefaultMarginMM));
    setup.SetMarginBottomRight(wxPoint(kPrintDefaultMarginMM, kPrintDefaultMarginMM));
    return setup;
}

myPrintout::myPrintout(const wxString& title) : wxPrintout(title) {}

const wxPageSetupDialogData& myPrintout::pageSetupData() const {
    static const wxPageSetupDialogData fallback = defaultPrintPageSetup();
    return pageSetup ? *pageSetup : fallback;
}

void myPrintout::setValues(const PrintSource& read, wxBitmap prinLogo, wxString filName) {
    page.setRead(read);
    page.setLogo(prinLogo);
    page.setFileName(filName);
    fileName = filName;
    valuesGiven = true;
    seitenAnzahl = page.pageCount();
}

void myPrintout::setColours(wxString forG, wxString forA, wxString forT, wxString forC, wxString forN) {
    page.setColours(forG, forA, forT, forC, forN);
}

bool myPrintout::OnBeginDocument(int startPage, int endPage) {
    return wxPrintout::OnBeginDocument(startPage, endPage);
}

void myPrintout::OnEndPrinting() {}

void myPrintout::OnPreparePrinting() {
    // The paper as the framework reports it (the printer's, also in the
    // preview), less the page set-up's margins.
    int widthMM = 0, heightMM = 0;
    GetPageSizeMM(&widthMM, &heightMM);
    const wxPageSetupDialogData& setup = pageSetupData();
    const wxPoint topLeft = setup.GetMarginTopLeft(), bottomRight = setup.GetMarginBottomRight();
    const PrintArea area = printAreaOf(widthMM, heightMM, topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    fitToPage(wxSize(area.width, area.height));
}

void myPrintout::fitToPage(const wxSize& pageUnits) {
    Size = pageUnits;
    page.fit(pageUnits);
    seitenAnzahl = page.pageCount();
}

void myPrintout::GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) {
    *minPage = 1;
    *maxPage = seitenAnzahl;
    *selPageFrom = 1;
    *selPageTo = seitenAnzahl;
}

bool myPrintout::HasPage(int pageNum) { return pageNum >= 1 && pageNum <= seitenAnzahl; }

bool myPrintout::OnPrintPage(int pageNum) {
    wxDC* dc = GetDC();
    if (!dc) return false;
    int widthMM = 0, heightMM = 0;
    GetPageSizeMM(&widthMM, &heightMM);
    if (Size.GetWidth() < 1 || Size.GetHeight() < 1 || widthMM < 1 || heightMM < 1) return false;
    // Page units onto the device: the area inside the margins fills the
    // margins of the paper on the printer, in the preview's bitmap and in a
    // file alike, with the origin at its top left corner.
    FitThisSizeToPageMargins(Size, pageSetupData());
    double scaleX = 1.0, scaleY = 1.0;
    dc->GetUserScale(&scaleX, &scaleY);
    // Shown small in the preview, the printer's thin pens would fade to a
    // fraction of a pixel: there every pen is at least one screen pixel
    // wide. The printed page keeps its pens.
    const double devicePerUnit = std::min(scaleX, scaleY);
    page.setLeastPenWidth(IsPreview() && devicePerUnit > 0 && devicePerUnit < 1.0
                              ? static_cast<int>(std::ceil(1.0 / devicePerUnit))
                              : 0);
    page.draw(*dc, pageNum);
    page.setLeastPenWidth(0);
    return true;
}

std::unique_ptr<myPrintout> myPrintout::duplicate() const {
    auto copy = std::make_unique<myPrintout>(GetTitle());
    copy->page = page;
    copy->fileName = fileName;
    copy->seitenAnzahl = seitenAnzahl;
    copy->Size = Size;
    copy->valuesGiven = valuesGiven;
    copy->pageSetup = pageSetup;
    return copy;
}
