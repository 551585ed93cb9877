#include "print/printPage.h"

#include <cairo.h>
#include <wx/dcgraph.h>
#include <wx/gdicmn.h>
#include <wx/intl.h>

#include <typeinfo>

#include <algorithm>
#include <cmath>
#include <memory>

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

// Drawing in page units into a cairo recording surface, painted onto a
// cairo context whose user space is page units. Where that context draws
// on a PDF, the group becomes a form of its own, written in the group's
// device units: whole page units for points that are whole page units, and
// short ones for a group no larger than a row.
// A wx DC over the group serves what is drawn through a DC (clips, and
// pens that cairo is not given directly).
class RowGroup {
public:
    // A group for the band of the page from `top` to `bottom`, `width`
    // wide, with room for pens up to `widest` units wide past its edges.
    RowGroup(wxGraphicsContext& pageGc, int width, int top, int bottom, int widest)
        : page(static_cast<cairo_t*>(pageGc.GetNativeContext())), pad(widest + 1), top(top) {
        const cairo_rectangle_t extents = {0, 0, static_cast<double>(width + 2 * pad + 1),
                                           static_cast<double>(bottom - top + 2 * pad + 1)};
        surface.reset(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents));
        groupCr.reset(cairo_create(surface.get()));
        cairo_t* const cr = groupCr.get();
        if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) return;
        // Page coordinates, shifted by whole units so that the band starts
        // at the top and the pens' far sides lie inside the surface.
        cairo_translate(cr, pad, pad - top);
        // The same tolerance on paper as the page's: cairo measures it in
        // device units, here page units.
        double dx = 1, dy = 0;
        cairo_user_to_device_distance(page, &dx, &dy);
        const double devicePerUnit = std::hypot(dx, dy);
        if (devicePerUnit > 0) cairo_set_tolerance(cr, cairo_get_tolerance(page) / devicePerUnit);
        wxGraphicsContext* gc = wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr);
        if (!gc) return;
        gc->SetAntialiasMode(pageGc.GetAntialiasMode());
        groupDc = std::make_unique<wxGCDC>(gc);  // owns gc
    }
    RowGroup(const RowGroup&) = delete;
    RowGroup& operator=(const RowGroup&) = delete;

    bool usable() const { return groupDc != nullptr; }
    cairo_t* context() const { return groupCr.get(); }
    wxDC& dc() const { return *groupDc; }

    // Paints what was drawn onto the page, in its place.
    void paint() {
        groupDc->GetGraphicsContext()->Flush();
        cairo_surface_flush(surface.get());
        cairo_save(page);
        cairo_set_source_surface(page, surface.get(), -pad, top - pad);
        cairo_paint(page);
        cairo_restore(page);
    }

private:
    cairo_t* page;
    int pad;
    int top;
    struct SurfaceRelease {
        void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
    };
    struct ContextRelease {
        void operator()(cairo_t* cr) const { cairo_destroy(cr); }
    };
    // Released in the reverse order: the DC before the context it draws
    // on, the context before its surface.
    std::unique_ptr<cairo_surface_t, SurfaceRelease> surface;
    std::unique_ptr<cairo_t, ContextRelease> groupCr;
    std::unique_ptr<wxGCDC> groupDc;
};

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
    logoPieces.clear();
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
        // Through a graphics context the logo's inked pieces are made into
        // the context's bitmaps once and those drawn on every page, so that
        // a PDF holds one copy of the picture instead of one per page, and
        // of the inked pixels only (the paper is white).
        wxGraphicsContext* const gc = dc.GetGraphicsContext();
        if (gc) {
            if (logoRenderer != gc->GetRenderer()) {
                logoPieces.clear();
                const wxImage image = printLogo.ConvertToImage();
                for (const wxRect& area : inkedPiecesOf(image))
                    logoPieces.push_back({area, gc->CreateBitmap(wxBitmap(image.GetSubImage(area)))});
                logoRenderer = gc->GetRenderer();
            }
            const double scaleX = printLogo.GetScaledWidth() / printLogo.GetWidth();
            const double scaleY = printLogo.GetScaledHeight() / printLogo.GetHeight();
            for (const LogoPiece& piece : logoPieces)
                gc->DrawBitmap(piece.bitmap, piece.area.x * scaleX, piece.area.y * scaleY,
                               piece.area.width * scaleX, piece.area.height * scaleY);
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
    // centres (the PDF; a bitmap's context does) the curves and frames of
    // each row go into a group of their own in page units, painted onto the
    // page after the row: a PDF gets them as a form whose coordinates are
    // whole page units from the row's corner, where the page itself would
    // get each point in PDF points with three decimals (more bytes to
    // format, write and compress). Within the group the curves go to cairo
    // directly where the pens are solid with round ends, which is what
    // strokeOnCairo draws.
    const bool inGroups = gc && gc->GetRenderer() == wxGraphicsRenderer::GetCairoRenderer() && !gc->OffsetEnabled();
    int widest = frame.GetWidth();
    bool plain = frame.GetStyle() == wxPENSTYLE_SOLID && frame.GetCap() == wxCAP_ROUND &&
                 frame.GetJoin() == wxJOIN_ROUND && frame.GetWidth() > 0;
    for (const wxPen& pen : pens) {
        widest = std::max(widest, pen.GetWidth());
        plain = plain && pen.GetStyle() == wxPENSTYLE_SOLID && pen.GetCap() == wxCAP_ROUND &&
                pen.GetJoin() == wxJOIN_ROUND && pen.GetWidth() > 0;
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
        std::unique_ptr<RowGroup> group;
        if (inGroups) {
            group = std::make_unique<RowGroup>(*gc, W, linieYOben, linieYUnten, widest);
            if (!group->usable()) group.reset();
        }
        wxDC& rowsDc = group ? group->dc() : dc;
        cairo_t* const curvesOnCairo = group && curvesDirect && plain ? group->context() : nullptr;
        {
            const AreaClip inRow(rowsDc, wxRect(0, linieYOben, W + 1, zeilenHoehe + 1));
            for (int ch = 0; ch < 4; ++ch) {
                const ShownSamples& values = *source.channels[ch];
                samples.clear();
                for (int k = row.first; k <= row.last; ++k)
                    samples.emplace_back(px(printSampleX(k, scale) - kurvenAusgleich),
                                         px(printSampleY(values[k], pageLayout, source.maxValue) + kurvenAddierer));
                thinPrintPolyline(samples, line);
                if (line.size() < 2) continue;
                if (curvesOnCairo) {
                    strokeOnCairo(curvesOnCairo, pens[ch], line);
                } else {
                    rowsDc.SetPen(pens[ch]);
                    rowsDc.DrawLines(static_cast<int>(line.size()), line.data());
                }
            }
        }
        // The frame: both sides and the bottom; the line above closes the top.
        const wxPoint sides[3][2] = {{{0, linieYOben}, {0, linieYUnten}},
                                     {{W, linieYOben}, {W, linieYUnten}},
                                     {{0, linieYUnten}, {W, linieYUnten}}};
        rowsDc.SetPen(frame);
        for (const auto& side : sides) {
            if (curvesOnCairo) strokeOnCairo(curvesOnCairo, frame, std::vector<wxPoint>(side, side + 2));
            else rowsDc.DrawLine(side[0], side[1]);
        }
        if (group) group->paint();
        kurvenAddierer += zeilenHoehe;
        basenAddierer += zeilenHoehe;
    }
    runs.flush();
}

std::vector<wxRect> inkedPiecesOf(const wxImage& image) {
    std::vector<wxRect> pieces;
    if (!image.IsOk()) return pieces;
    const int width = image.GetWidth(), height = image.GetHeight();
    const unsigned char* const rgb = image.GetData();
    const unsigned char* const alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    auto inked = [&](int x, int y) {
        const std::size_t at = static_cast<std::size_t>(y) * width + x;
        if (alpha && alpha[at] == 0) return false;
        if (image.HasMask() && image.IsTransparent(x, y)) return false;
        const unsigned char* p = rgb + 3 * at;
        return !(p[0] == 255 && p[1] == 255 && p[2] == 255 && (!alpha || alpha[at] == 255));
    };
    // Blank runs at least this long part two blocks; each block keeps a
    // blank border of kBorder pixels, widened to whole pairs of pixels so
    // that at half the image's resolution each piece covers whole pixels
    // as the whole image does.
    constexpr int kGap = 8, kBorder = 2;
    auto runsOf = [](const std::vector<bool>& ink) {
        std::vector<std::pair<int, int>> runs;  // first and last inked index
        int blank = kGap;
        for (int i = 0; i < static_cast<int>(ink.size()); ++i) {
            if (!ink[i]) {
                ++blank;
                continue;
            }
            if (blank >= kGap || runs.empty()) runs.emplace_back(i, i);
            else runs.back().second = i;
            blank = 0;
        }
        return runs;
    };
    auto piece = [&](int left, int top, int right, int bottom) {  // inclusive ink bounds
        const int x0 = std::max(0, (left - kBorder) & ~1), y0 = std::max(0, (top - kBorder) & ~1);
        const int x1 = std::min(width, (right + 1 + kBorder + 1) & ~1);
        const int y1 = std::min(height, (bottom + 1 + kBorder + 1) & ~1);
        pieces.emplace_back(x0, y0, x1 - x0, y1 - y0);
    };
    std::vector<bool> columns(width, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!columns[x] && inked(x, y)) columns[x] = true;
    for (const auto& [left, right] : runsOf(columns)) {
        std::vector<bool> rows(height, false);
        for (int y = 0; y < height; ++y)
            for (int x = left; x <= right && !rows[y]; ++x) rows[y] = inked(x, y);
        for (const auto& [top, bottom] : runsOf(rows)) {
            int first = right, last = left;
            for (int y = top; y <= bottom; ++y)
                for (int x = left; x <= right; ++x)
                    if (inked(x, y)) first = std::min(first, x), last = std::max(last, x);
            piece(first, top, last, bottom);
        }
    }
    return pieces;
}
