#include "print/myPrintout.h"

#include <wx/gdicmn.h>
#include <wx/graphics.h>
#include <wx/intl.h>

#include <algorithm>
#include <cmath>

namespace {

// Colours of G, A, T, C and N when no setting names a usable one.
const char* const kDefaultColourNames[5] = {"black", "green", "red", "blue", "light grey"};

// Names are read as the views read them (wxColour's own parsing), so a
// stored colour prints as it shows on screen.
wxColour colourOrDefault(const wxString& name, int channel) {
    const wxColour found(name);
    if (found.IsOk()) return found;
    return wxColour(kDefaultColourNames[channel]);
}

// Page pixels are truncated to integers when drawn.
int px(double v) {
    if (!(v > -1e9)) return -1000000000;  // NaN and far left
    if (v > 1e9) return 1000000000;
    return static_cast<int>(v);
}

// Distance from `p` to the line through `a` and `b` is at most one page
// pixel (to `a` when both ends are the same point).
bool withinOnePixel(const wxPoint& a, const wxPoint& b, const wxPoint& p) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double qx = p.x - a.x, qy = p.y - a.y;
    const double length2 = dx * dx + dy * dy;
    if (length2 == 0) return qx * qx + qy * qy <= 1.0;
    const double cross = dx * qy - dy * qx;
    return cross * cross <= length2;
}

// The polyline through `in` with the points left out that lie within one
// page pixel of the straight line past them. A page pixel is 1/600 inch on
// paper and the points are already rounded to whole page pixels, so the
// curve looks the same; but a printer or a PDF gets about half the points,
// and writing them out is most of the cost of a page. The peaks and valleys
// (where the curve turns up or down) are always kept, so that no tip is cut.
void simplifyPolyline(const std::vector<wxPoint>& in, std::vector<wxPoint>& out) {
    out.clear();
    const std::size_t n = in.size();
    if (n <= 2) {
        out = in;
        return;
    }
    // The longest run of points one segment stands for, which bounds the
    // work per point.
    constexpr std::size_t kMaxRun = 32;
    auto turns = [&](std::size_t i) {
        const long long before = in[i].y - in[i - 1].y, after = in[i + 1].y - in[i].y;
        return (before < 0 && after > 0) || (before > 0 && after < 0);
    };
    std::size_t anchor = 0;
    out.push_back(in[0]);
    for (std::size_t i = 2; i < n; ++i) {
        bool covers = i - anchor <= kMaxRun && !turns(i - 1);
        for (std::size_t k = anchor + 1; covers && k < i; ++k)
            covers = withinOnePixel(in[anchor], in[i], in[k]);
        if (!covers) {
            anchor = i - 1;
            out.push_back(in[anchor]);
        }
    }
    out.push_back(in[n - 1]);
}

}  // namespace

myPrintout::myPrintout(const wxString& title) : wxPrintout(title) {
    firstTimeLoaded = true;
    Size = wxSize(0, 0);
    setColours(kDefaultColourNames[0], kDefaultColourNames[1], kDefaultColourNames[2],
               kDefaultColourNames[3], kDefaultColourNames[4]);
}

void myPrintout::setValues(wxPoint* feldG, wxPoint* feldA, wxPoint* feldT, wxPoint* feldC,
                           int sampLength, int basLength, wxString basFolge, int* basPeaks,
                           int sampMax, wxBitmap prinLogo, wxString filName) {
    printLogo = prinLogo;
    url = _(LUMTRA_PRINT_ADDRESS);
    viewerName = _("LumtraViewer 0.6");
    fileName = filName;

    // Never more than the arrays given hold.
    sampleAnzahl = (feldG && feldA && feldT && feldC) ? std::max(0, sampLength) : 0;
    wxPoint* const fields[4] = {feldG, feldA, feldT, feldC};
    std::vector<wxRealPoint>* const points[4] = {&pointsG, &pointsA, &pointsT, &pointsC};
    for (int ch = 0; ch < 4; ++ch) {
        sampleValues[ch].resize(sampleAnzahl);
        points[ch]->resize(sampleAnzahl);
        for (int i = 0; i < sampleAnzahl; ++i) {
            sampleValues[ch][i] = fields[ch][i].y;
            (*points[ch])[i] = wxRealPoint(i, fields[ch][i].y);
        }
    }

    sampleMaximum = sampMax;
    basenAnzahl = basPeaks ? std::max(0, std::min(basLength, static_cast<int>(basFolge.length()))) : 0;
    basenPeaks.assign(basPeaks, basPeaks + basenAnzahl);
    basenPositions.assign(basenPeaks.begin(), basenPeaks.end());
    basen = basFolge.Left(basenAnzahl);

    firstTimeLoaded = false;
    firstTimeScaled = true;
}

void myPrintout::setColours(wxString forG, wxString forA, wxString forT, wxString forC,
                            wxString forN) {
    const wxString names[5] = {forG, forA, forT, forC, forN};
    wxColour* const colours[5] = {&colG, &colA, &colT, &colC, &colN};
    wxPen* const pens[5] = {&penG, &penA, &penT, &penC, &penN};
    for (int i = 0; i < 5; ++i) {
        *colours[i] = colourOrDefault(names[i], i);
        *pens[i] = wxPen(*colours[i], 1, wxPENSTYLE_SOLID);
    }
    penBLACK = wxPen(*wxBLACK, 4, wxPENSTYLE_SOLID);
}

bool myPrintout::OnBeginDocument(int startPage, int endPage) {
    return wxPrintout::OnBeginDocument(startPage, endPage);
}

void myPrintout::OnEndPrinting() {}

void myPrintout::OnPreparePrinting() {
    // The printer's page in its own pixels; the preview reports the
    // printer's page here too and draws on a smaller bitmap.
    int w = 0, h = 0;
    GetPageSizePixels(&w, &h);
    if ((w <= 0 || h <= 0) && GetDC()) GetDC()->GetSize(&w, &h);
    fitToPage(wxSize(w, h));
}

void myPrintout::fitToPage(const wxSize& pageSize) {
    // The same page keeps the fit; another page size is fitted anew, so
    // that rows neither run off nor stop short of the paper.
    if (!firstTimeScaled && pageSize == Size) return;
    Size = pageSize;
    pageLayout = fitPrintLayout(Size.GetWidth(), Size.GetHeight(), sampleAnzahl, sampleMaximum,
                                basenPeaks);
    const double scale = pageLayout.scale;
    for (int i = 0; i < basenAnzahl; ++i) basenPositions[i] = printSampleX(basenPeaks[i], scale);
    sampleX.resize(sampleAnzahl);
    std::vector<wxRealPoint>* const points[4] = {&pointsG, &pointsA, &pointsT, &pointsC};
    for (int i = 0; i < sampleAnzahl; ++i) sampleX[i] = printSampleX(i, scale);
    for (int ch = 0; ch < 4; ++ch)
        for (int i = 0; i < sampleAnzahl; ++i)
            (*points[ch])[i] = wxRealPoint(sampleX[i],
                                           printSampleY(sampleValues[ch][i], pageLayout, sampleMaximum));
    platzJeZeile = pageLayout.platzJeZeile;
    fontbases = pageLayout.fontbases;
    platzFuerKurve = pageLayout.platzFuerKurve;
    punkteJeSeite = pageLayout.punkteJeSeite;
    seitenAnzahl = pageLayout.seitenAnzahl;
    firstTimeScaled = false;
}

void myPrintout::GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) {
    *minPage = 1;
    *maxPage = seitenAnzahl;
    *selPageFrom = 1;
    *selPageTo = seitenAnzahl;
}

bool myPrintout::HasPage(int pageNum) { return pageNum <= seitenAnzahl; }

bool myPrintout::OnPrintPage(int page) {
    wxDC* dc = GetDC();
    if (!dc) return false;
    // The page pixels cover the whole DC: the printer's page as it is, the
    // preview's smaller bitmap scaled down.
    int dcWidth = 0, dcHeight = 0;
    dc->GetSize(&dcWidth, &dcHeight);
    double scale = 1.0;
    if (Size.GetWidth() > 0 && Size.GetHeight() > 0 && dcWidth > 0 && dcHeight > 0 &&
        (dcWidth != Size.GetWidth() || dcHeight != Size.GetHeight())) {
        const double scaleX = static_cast<double>(dcWidth) / Size.GetWidth();
        const double scaleY = static_cast<double>(dcHeight) / Size.GetHeight();
        dc->SetUserScale(scaleX, scaleY);
        scale = std::min(scaleX, scaleY);
    }
    if (!IsPreview() || scale >= 1.0) {
        drawPrintPage(*dc, page);
        return true;
    }
    // Scaled down for the preview, the printer's thin pens would fade to a
    // fraction of a pixel: there every pen is at least one screen pixel
    // wide. The printed page keeps its pens.
    wxPen* const pens[6] = {&penG, &penA, &penT, &penC, &penN, &penBLACK};
    int widths[6];
    const int leastWidth = static_cast<int>(std::ceil(1.0 / scale));
    for (int i = 0; i < 6; ++i) {
        widths[i] = pens[i]->GetWidth();
        pens[i]->SetWidth(std::max(widths[i], leastWidth));
    }
    drawPrintPage(*dc, page);
    for (int i = 0; i < 6; ++i) pens[i]->SetWidth(widths[i]);
    return true;
}

void myPrintout::drawPrintPage(wxDC& dc, int page) {
    DrawHeader(dc, page);
    DrawPage(dc, page);
}

wxFont myPrintout::bandFont(wxDC& dc, wxFontFamily family, wxFontWeight weight) const {
    if (fontbases < 1) return wxFont();
    // Page pixels and font points differ by the device's resolution (a
    // 600-dpi printer page, the PDF, the preview bitmap): the size is found
    // by measuring, so that digits and letters fit the band on every device.
    const char* const sample = "0123456789ACGTNKMRSWYBDHV-Seite/";
    double points = fontbases;
    wxFont font(wxFontInfo(points).Family(family).Weight(weight));
    auto height = [&] {
        dc.SetFont(font);
        wxCoord w = 0, h = 0;
        dc.GetTextExtent(sample, &w, &h);
        return h;
    };
    wxCoord h = height();
    if (h > 0) {
        points *= static_cast<double>(fontbases) / h;
        font.SetFractionalPointSize(points);
        h = height();
    }
    while (h > fontbases && points > 0.2) {
        points *= 0.95;
        font.SetFractionalPointSize(points);
        h = height();
    }
    return font;
}

wxColour myPrintout::letterColour(wxUniChar letter) const {
    switch (static_cast<wxChar>(letter)) {
        case 'A': case 'a': return colA;
        case 'C': case 'c': return colC;
        case 'G': case 'g': return colG;
        case 'T': case 't': return colT;
        default: return colN;  // N, the ambiguity codes, "-" and anything else
    }
}

void myPrintout::DrawHeader(wxDC& dc, int page) {
    const int W = Size.GetWidth();
    if (printLogo.IsOk()) dc.DrawBitmap(printLogo, 0, 0, false);
    const wxFont font = bandFont(dc, wxFONTFAMILY_DEFAULT, wxFONTWEIGHT_NORMAL);
    if (font.IsOk()) {
        dc.SetFont(font);
        dc.SetTextForeground(*wxBLACK);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        help = wxString::Format("Seite %d/%d", page, seitenAnzahl);
        wxCoord w = 0, h = 0;
        dc.GetTextExtent(help, &w, &h);
        dc.DrawText(help, W - w, 0);
        const int top = kPrintHeaderHeight - h;
        dc.DrawText(viewerName, 450, top);
        dc.GetTextExtent(fileName, &w, &h);
        dc.DrawText(fileName, W / 2 - w / 2, kPrintHeaderHeight - h);
        dc.GetTextExtent(url, &w, &h);
        dc.DrawText(url, W - w, kPrintHeaderHeight - h);
    }
    dc.SetPen(penBLACK);
    dc.DrawLine(0, kPrintHeaderHeight - 1, W, kPrintHeaderHeight - 1);
}

void myPrintout::DrawPage(wxDC& dc, int page) {
    const int W = Size.GetWidth();
    const int zeilenHoehe = platzJeZeile;
    double kurvenAddierer = kPrintHeaderHeight + 2 * fontbases;
    double basenAddierer = kPrintHeaderHeight;

    const wxFont font = bandFont(dc, wxFONTFAMILY_TELETYPE, wxFONTWEIGHT_BOLD);
    const bool withText = font.IsOk();
    if (withText) {
        dc.SetFont(font);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        help = _("G");
        basenFontAusgleich = dc.GetTextExtent(help).GetWidth() / 2;
    }

    // On a DC that draws through a graphics context (the PDF, the preview's
    // bitmap) the letters and numbers go straight to that context: the DC
    // would measure every text again only to widen a bounding box that
    // nothing here reads, which is half the cost of a letter. The colour and
    // the font are the DC's, which hands them to its context.
    wxGraphicsContext* const gc = dc.GetGraphicsContext();
    auto drawText = [&](const wxString& text, int x, int y) {
        if (gc) gc->DrawText(text, x, y);
        else dc.DrawText(text, x, y);
    };

    const std::vector<PrintRow> rows = printRowsOfPage(pageLayout, sampleX, page);
    int basenStart = rows.empty() ? basenAnzahl
                                  : printFirstBaseAt(basenPositions, sampleX[rows.front().first]);
    const wxPen* const pens[4] = {&penG, &penA, &penT, &penC};
    const std::vector<wxRealPoint>* const points[4] = {&pointsG, &pointsA, &pointsT, &pointsC};
    std::vector<wxPoint> samples, line;
    for (std::size_t zeile = 0; zeile < rows.size(); ++zeile) {
        const PrintRow& row = rows[zeile];
        const double kurvenAusgleich = row.offset;
        // Letters and numbers of the bases whose peaks the row passes.
        for (int k = row.first; k < row.last && basenStart < basenAnzahl; ++k) {
            while (basenStart < basenAnzahl && basenPositions[basenStart] <= sampleX[k]) {
                const double x = basenPositions[basenStart] - kurvenAusgleich;
                if (withText) {
                    dc.SetTextForeground(letterColour(basen[basenStart]));
                    drawText(wxString(basen[basenStart]), px(x - basenFontAusgleich),
                             px(basenAddierer + fontbases));
                    if ((basenStart + 1) % 10 == 0) {
                        const wxString number = wxString::Format("%d", basenStart + 1);
                        dc.SetTextForeground(*wxBLACK);
                        const int halfWidth = dc.GetTextExtent(number).GetWidth() / 2;
                        drawText(number, px(x - halfWidth), px(basenAddierer));
                    }
                }
                ++basenStart;
            }
        }
        // The curves, each as one line through the row's samples.
        for (int ch = 0; ch < 4; ++ch) {
            samples.clear();
            for (int k = row.first; k <= row.last; ++k)
                samples.emplace_back(px((*points[ch])[k].x - kurvenAusgleich),
                                     px((*points[ch])[k].y + kurvenAddierer));
            simplifyPolyline(samples, line);
            dc.SetPen(*pens[ch]);
            if (line.size() >= 2) dc.DrawLines(static_cast<int>(line.size()), line.data());
        }
        // The frame: both sides and the bottom; the line above closes the top.
        const int linieYOben = static_cast<int>(zeile) * zeilenHoehe + kPrintHeaderHeight;
        const int linieYUnten = (static_cast<int>(zeile) + 1) * zeilenHoehe + kPrintHeaderHeight;
        dc.SetPen(penBLACK);
        dc.DrawLine(0, linieYOben, 0, linieYUnten);
        dc.DrawLine(W, linieYOben, W, linieYUnten);
        dc.DrawLine(0, linieYUnten, W, linieYUnten);
        kurvenAddierer += platzJeZeile;
        basenAddierer += platzJeZeile;
    }
}

std::unique_ptr<myPrintout> myPrintout::duplicate() const {
    auto copy = std::make_unique<myPrintout>(GetTitle());
    copy->pointsG = pointsG;
    copy->pointsA = pointsA;
    copy->pointsT = pointsT;
    copy->pointsC = pointsC;
    copy->basenPeaks = basenPeaks;
    copy->basenPositions = basenPositions;
    copy->printLogo = printLogo;
    copy->viewerName = viewerName;
    copy->basen = basen;
    copy->url = url;
    copy->fileName = fileName;
    copy->colG = colG; copy->colA = colA; copy->colT = colT; copy->colC = colC; copy->colN = colN;
    copy->penG = penG; copy->penA = penA; copy->penT = penT; copy->penC = penC; copy->penN = penN;
    copy->penBLACK = penBLACK;
    copy->sampleAnzahl = sampleAnzahl;
    copy->sampleMaximum = sampleMaximum;
    copy->basenAnzahl = basenAnzahl;
    copy->seitenAnzahl = seitenAnzahl;
    copy->punkteJeSeite = punkteJeSeite;
    copy->platzJeZeile = platzJeZeile;
    copy->platzFuerKurve = platzFuerKurve;
    copy->fontbases = fontbases;
    copy->basenFontAusgleich = basenFontAusgleich;
    copy->firstTimeLoaded = firstTimeLoaded;
    copy->firstTimeScaled = firstTimeScaled;
    copy->Size = Size;
    copy->sampleValues = sampleValues;
    copy->sampleX = sampleX;
    copy->pageLayout = pageLayout;
    return copy;
}
