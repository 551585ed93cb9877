#include "print/printPage.h"

#include <cairo.h>
#include <wx/gdicmn.h>
#include <wx/intl.h>

#include <typeinfo>

#include <algorithm>
#include <cmath>

#include "formats/shownRead.h"
#include "print/glyphRuns.h"
#include "print/printPagePolyline.h"
#include "views/drawHelpers.h"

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

// Page units are truncated to integers when drawn.
int px(double v) {
    if (!(v > -1e9)) return -1000000000;  // NaN and far left
    if (v > 1e9) return 1000000000;
    return static_cast<int>(v);
}

// Strokes the polyline through `line` with `pen` (solid, round caps and
// joins, as the printout's pens are) straight on the cairo context under a
// graphics context: the same path and pen state the graphics context would
// give cairo, without the copy of the path it builds first point by point.
void strokeOnCairo(cairo_t* cr, const wxPen& pen, const std::vector<wxPoint>& line) {
    const wxColour colour = pen.GetColour();
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, line[0].x, line[0].y);
    for (std::size_t i = 1; i < line.size(); ++i) cairo_line_to(cr, line[i].x, line[i].y);
    cairo_set_line_width(cr, pen.GetWidth());
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_set_source_rgba(cr, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0,
                          colour.Alpha() / 255.0);
    cairo_stroke(cr);
    cairo_restore(cr);
}

using lumtraviews::AreaClip;

}  // namespace

PrintPage::PrintPage() {
    setColours(kDefaultColourNames[0], kDefaultColourNames[1], kDefaultColourNames[2],
               kDefaultColourNames[3], kDefaultColourNames[4]);
    url = _(LUMTRA_PRINT_ADDRESS);
    viewerName = wxString("LumtraViewer ") + LUMTRA_VERSION;
    setLanguage(0);
    setRead(PrintSource());
}

void PrintPage::setRead(const PrintSource& given) {
    source = given;
    // A read with parts missing is drawn as far as its parts agree.
    bool complete = source.bases && source.peaks && source.peakOrder && source.samples > 0;
    for (const ShownSamples* channel : source.channels)
        complete = complete && channel && channel->size() >= static_cast<std::size_t>(source.samples);
    if (complete) {
        const std::size_t bases = source.peaks->size();
        complete = source.peakOrder->size() == bases && source.bases->size() >= bases;
    }
    if (!complete) {
        static const ShownSamples noValues;
        static const std::vector<int> noPeaks;
        static const std::string noBases;
        source = PrintSource();
        for (auto& channel : source.channels) channel = &noValues;
        source.bases = &noBases;
        source.peaks = &noPeaks;
        source.peakOrder = &noPeaks;
    }
    pageLayout = PrintLayout();
    pageLayout.seitenAnzahl = 1;
    bool seen[256] = {};
    letterSet = "0123456789";
    for (char c : letterSet) seen[static_cast<unsigned char>(c)] = true;
    for (char c : *source.bases) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Printable ASCII; anything else is set one letter at a time.
        if (!seen[u] && u > 0x20 && u < 0x7f) letterSet += c;
        seen[u] = true;
    }
}

void PrintPage::setLogo(const wxBitmap& logo) {
    printLogo = logo;
    logoBitmap = wxGraphicsBitmap();
    logoRenderer = nullptr;
}

void PrintPage::setColours(const wxString& forG, const wxString& forA, const wxString& forT,
                           const wxString& forC, const wxString& forN) {
    const wxString names[5] = {forG, forA, forT, forC, forN};
    wxColour* const colours[5] = {&colG, &colA, &colT, &colC, &colN};
    wxPen* const pens[5] = {&penG, &penA, &penT, &penC, &penN};
    for (int i = 0; i < 5; ++i) {
        *colours[i] = colourOrDefault(names[i], i);
        *pens[i] = wxPen(*colours[i], 1, wxPENSTYLE_SOLID);
    }
    penBLACK = wxPen(*wxBLACK, 4, wxPENSTYLE_SOLID);
}

void PrintPage::setLanguage(int language) {
    pageWord = wxString::FromUTF8(printTextsIn(language).page.c_str());
}

void PrintPage::fit(const wxSize& pageUnits) {
    pageLayout = fitPrintLayout(pageUnits.GetWidth(), pageUnits.GetHeight(), source.samples,
                                source.maxValue, *source.peaks);
}

void PrintPage::draw(wxDC& dc, int page) {
    drawHeader(dc, page);
    drawRows(dc, page);
}

wxPen PrintPage::widened(const wxPen& pen) const {
    if (pen.GetWidth() >= leastPenWidth) return pen;
    wxPen wide(pen);
    wide.SetWidth(leastPenWidth);
    return wide;
}

wxFont PrintPage::bandFont(wxDC& dc, wxFontFamily family, wxFontWeight weight) const {
    const int band = pageLayout.fontbases;
    if (band < 1) return wxFont();
    // Page units and font points differ by the device's resolution and its
    // scale (a 600-dpi printer page, the PDF, the preview bitmap): the size
    // is found by measuring, so that digits and letters fit the band on
    // every device.
    const char* const sample = "0123456789ACGTNKMRSWYBDHV-Seite/";
    double points = band;
    wxFont font(wxFontInfo(points).Family(family).Weight(weight));
    auto height = [&] {
        dc.SetFont(font);
        wxCoord w = 0, h = 0;
        dc.GetTextExtent(sample, &w, &h);
        return h;
    };
    wxCoord h = height();
    if (h > 0) {
        points *= static_cast<double>(band) / h;
        font.SetFractionalPointSize(points);
        h = height();
    }
    while (h > band && points > 0.2) {
        points *= 0.95;
        font.SetFractionalPointSize(points);
        h = height();
    }
    return font;
}

const PrintPage::MeasuredFonts& PrintPage::fontsFor(wxDC& dc) const {
    // Measuring a font takes a few text layouts: the fonts are measured
    // again only for another device, scale or band.
    double scaleX = 1, scaleY = 1;
    dc.GetUserScale(&scaleX, &scaleY);
    const wxSize ppi = dc.GetPPI();
    const std::string device = std::string(typeid(*dc.GetImpl()).name()) + " " + std::to_string(ppi.x) + " " +
                               std::to_string(ppi.y) + " " + std::to_string(scaleX) + " " +
                               std::to_string(scaleY) + " " + std::to_string(pageLayout.fontbases) + " " +
                               (dc.GetGraphicsContext() ? "gc" : "dc");
    if (device != measured.device || !measured.header.IsOk() || !measured.letters.IsOk()) {
        measured.header = bandFont(dc, wxFONTFAMILY_DEFAULT, wxFONTWEIGHT_NORMAL);
        measured.letters = bandFont(dc, wxFONTFAMILY_TELETYPE, wxFONTWEIGHT_BOLD);
        measured.device = device;
    }
    return measured;
}

wxColour PrintPage::letterColour(char letter) const {
    switch (letter) {
        case 'A': case 'a': return colA;
        case 'C': case 'c': return colC;
        case 'G': case 'g': return colG;
        case 'T': case 't': return colT;
        default: return colN;  // N, the ambiguity codes, "-" and anything else
    }
}

void PrintPage::drawHeader(wxDC& dc, int page) {
    const int W = pageLayout.width;
    if (printLogo.IsOk()) {
        // Through a graphics context the logo is made into the context's
        // bitmap once and that bitmap drawn on every page, so that a PDF
        // holds one copy of the picture instead of one per page.
        wxGraphicsContext* const gc = dc.GetGraphicsContext();
        if (gc) {
            if (logoBitmap.IsNull() || logoRenderer != gc->GetRenderer()) {
                logoBitmap = gc->CreateBitmap(printLogo);
                logoRenderer = gc->GetRenderer();
            }
            gc->DrawBitmap(logoBitmap, 0, 0, printLogo.GetScaledWidth(), printLogo.GetScaledHeight());
        } else {
            dc.DrawBitmap(printLogo, 0, 0, false);
        }
    }
    const wxFont font = fontsFor(dc).header;
    if (font.IsOk()) {
        dc.SetFont(font);
        dc.SetTextForeground(*wxBLACK);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        const wxString pageText = wxString::Format("%s %d/%d", pageWord, page, pageLayout.seitenAnzahl);
        wxCoord w = 0, h = 0;
        dc.GetTextExtent(pageText, &w, &h);
        dc.DrawText(pageText, W - w, 0);
        const int top = kPrintHeaderHeight - h;
        dc.DrawText(viewerName, 450, top);
        dc.GetTextExtent(fileName, &w, &h);
        dc.DrawText(fileName, W / 2 - w / 2, kPrintHeaderHeight - h);
        dc.GetTextExtent(url, &w, &h);
        dc.DrawText(url, W - w, kPrintHeaderHeight - h);
    }
    dc.SetPen(widened(penBLACK));
    dc.DrawLine(0, kPrintHeaderHeight - 1, W, kPrintHeaderHeight - 1);
}

void PrintPage::drawRows(wxDC& dc, int page) {
    const int W = pageLayout.width;
    const int zeilenHoehe = pageLayout.platzJeZeile;
    const int fontbases = pageLayout.fontbases;
    const double scale = pageLayout.scale;
    double kurvenAddierer = kPrintHeaderHeight + 2 * fontbases;
    double basenAddierer = kPrintHeaderHeight;

    const std::vector<PrintRow> rows = printRowsOfPage(pageLayout, source.samples, page);
    if (rows.empty()) return;

    const wxFont font = fontsFor(dc).letters;
    const bool withText = font.IsOk();
    int basenFontAusgleich = 0;
    if (withText) {
        dc.SetFont(font);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        basenFontAusgleich = dc.GetTextExtent(_("G")).GetWidth() / 2;
    }

    // On a DC that draws through a cairo context (the PDF, the preview's
    // bitmap) the letters and numbers of the page are set as glyph runs, one
    // per colour. Where that cannot be (another DC, a character the font
    // sets otherwise) each text goes to the DC, or straight to its graphics
    // context: the DC would measure every text again only to widen a
    // bounding box that nothing here reads.
    wxGraphicsContext* const gc = dc.GetGraphicsContext();
    GlyphRuns runs(dc, font, withText && lettersAsRuns ? letterSet : std::string());
    auto drawText = [&](const wxString& text, int x, int y) {
        if (gc) gc->DrawText(text, x, y);
        else dc.DrawText(text, x, y);
    };
    auto textWidth = [&](const std::string& text) {
        if (runs.usable()) return static_cast<int>(runs.widthOf(text));
        return dc.GetTextExtent(text).GetWidth();
    };

    const std::vector<int>& peaks = *source.peaks;
    const std::vector<int>& order = *source.peakOrder;
    const std::string& bases = *source.bases;
    const wxPen pens[4] = {widened(penG), widened(penA), widened(penT), widened(penC)};
    const wxPen frame = widened(penBLACK);
    // On a cairo graphics context that does not shift lines onto pixel
    // centres (the PDF; a bitmap's context does) the curves go to cairo
    // directly; the pens are solid with round ends, which is what
    // strokeOnCairo draws.
    cairo_t* curvesOnCairo = nullptr;
    if (curvesDirect && gc && gc->GetRenderer() == wxGraphicsRenderer::GetCairoRenderer() &&
        !gc->OffsetEnabled()) {
        bool plain = true;
        for (const wxPen& pen : pens)
            plain = plain && pen.GetStyle() == wxPENSTYLE_SOLID && pen.GetCap() == wxCAP_ROUND &&
                    pen.GetJoin() == wxJOIN_ROUND && pen.GetWidth() > 0;
        if (plain) curvesOnCairo = static_cast<cairo_t*>(gc->GetNativeContext());
    }
    std::vector<wxPoint> samples, line;
    for (std::size_t zeile = 0; zeile < rows.size(); ++zeile) {
        const PrintRow& row = rows[zeile];
        const double kurvenAusgleich = row.offset;
        // Letters and numbers of the bases whose peaks the row passes.
        const auto lettered = row.firstPeak <= row.lastPeak
                                  ? peaksWithin(peaks, order, row.firstPeak, row.lastPeak)
                                  : std::pair<std::size_t, std::size_t>(0, 0);
        for (std::size_t i = lettered.first; withText && i < lettered.second; ++i) {
            const int base = order[i];
            const double x = printSampleX(peaks[base], scale) - kurvenAusgleich;
            // Centred on the peak, but never past the row's sides into the
            // margins.
            auto inside = [&](double left, int width) { return std::clamp(px(left), 0, std::max(0, W - width)); };
            const char letter = bases[base];
            const int letterX = inside(x - basenFontAusgleich, 2 * basenFontAusgleich);
            const int letterY = px(basenAddierer + fontbases);
            if (runs.has(letter)) {
                runs.add(std::string(1, letter), letterX, letterY, letterColour(letter));
            } else {
                dc.SetTextForeground(letterColour(letter));
                drawText(wxString(static_cast<wxUniChar>(static_cast<unsigned char>(letter))), letterX, letterY);
            }
            if ((base + 1) % 10 == 0) {
                const std::string number = std::to_string(base + 1);
                const int width = textWidth(number);
                const int numberX = inside(x - width / 2, width);
                if (runs.usable()) {
                    runs.add(number, numberX, px(basenAddierer), *wxBLACK);
                } else {
                    dc.SetTextForeground(*wxBLACK);
                    drawText(number, numberX, px(basenAddierer));
                }
            }
        }
        // The curves, each as one line through the row's samples. The
        // segment that crosses the right edge stops there: nothing is drawn
        // into the margin.
        const int linieYOben = static_cast<int>(zeile) * zeilenHoehe + kPrintHeaderHeight;
        const int linieYUnten = (static_cast<int>(zeile) + 1) * zeilenHoehe + kPrintHeaderHeight;
        {
            const AreaClip inRow(dc, wxRect(0, linieYOben, W + 1, zeilenHoehe + 1));
            for (int ch = 0; ch < 4; ++ch) {
                const ShownSamples& values = *source.channels[ch];
                samples.clear();
                for (int k = row.first; k <= row.last; ++k)
                    samples.emplace_back(px(printSampleX(k, scale) - kurvenAusgleich),
                                         px(printSampleY(values[k], pageLayout, source.maxValue) + kurvenAddierer));
                thinPrintPolyline(samples, line);
                if (line.size() < 2) continue;
                if (curvesOnCairo) {
                    mergeAsCairoPath(line);
                    strokeOnCairo(curvesOnCairo, pens[ch], line);
                } else {
                    dc.SetPen(pens[ch]);
                    dc.DrawLines(static_cast<int>(line.size()), line.data());
                }
            }
        }
        // The frame: both sides and the bottom; the line above closes the top.
        dc.SetPen(frame);
        dc.DrawLine(0, linieYOben, 0, linieYUnten);
        dc.DrawLine(W, linieYOben, W, linieYUnten);
        dc.DrawLine(0, linieYUnten, W, linieYUnten);
        kurvenAddierer += zeilenHoehe;
        basenAddierer += zeilenHoehe;
    }
    runs.flush();
}
