// The chromatogram printout drawn on memory bitmaps of a fixed page size:
// the header, the numbers and letters, the curves and the rows, refitting.
#include <cairo.h>
#include <gtest/gtest.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/print.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "gui_support.h"
#include "formats/shownRead.h"
#include "print/myPrintout.h"
#include "print/printExport.h"
#include "views/drawHelpers.h"

namespace {

// A page of 1900 x 2000 pixels: rows of 257 pixels (14 for the numbers, 14
// for the letters, 229 for the curves). The 95th base peaks at sample 190,
// so a row is 10 pixels per sample and 190 samples wide, 1330 per page.
constexpr int kPageW = 1900, kPageH = 2000;
constexpr int kRowH = 257, kBand = 14, kCurve = 229;

struct PrintRead {
    ShownSamples channels[4];
    std::vector<int> peaks, order;
    std::string bases;
    int maximum = 400;

    // Bases every two samples from sample 2; G, A, T, C flat at 100, 200,
    // 300, 400 unless `value` says otherwise.
    PrintRead(int samples, const std::string& letters,
              const std::function<int(int channel, int sample)>& value = nullptr) {
        for (int i = 0; i < samples; ++i)
            for (int ch = 0; ch < 4; ++ch) channels[ch].push_back(shownSample(value ? value(ch, i) : 100 * (ch + 1)));
        for (int b = 0; 2 * (b + 1) < samples; ++b) {
            peaks.push_back(2 * (b + 1));
            bases += letters[b % letters.length()];
        }
        order = orderOfPeaks(peaks);
    }

    PrintSource source() const {
        PrintSource s;
        for (int ch = 0; ch < 4; ++ch) s.channels[ch] = &channels[ch];
        s.samples = static_cast<int>(channels[0].size());
        s.maxValue = maximum;
        s.bases = &bases;
        s.peaks = &peaks;
        s.peakOrder = &order;
        return s;
    }

    void giveTo(myPrintout& printout, const wxString& name = "run1.ab1") const {
        // A black logo: a bitmap made without pixels has none defined.
        printout.setValues(source(), wxBitmap(wxImage(40, 40)), name);
    }
};

// Page `page` drawn on a white bitmap of the given size, without
// anti-aliasing so that lines keep their exact colours.
wxImage drawFitted(myPrintout& printout, int page, int width, int height) {
    return guitest::drawToImage(width, height, [&](wxDC& dc) {
        if (wxGraphicsContext* gc = dc.GetGraphicsContext()) gc->SetAntialiasMode(wxANTIALIAS_NONE);
        printout.drawPrintPage(dc, page);
    });
}

// Page `page` of the standard page, on a bitmap `extra` pixels wider.
wxImage drawPage(myPrintout& printout, int page, int extra = 20) {
    printout.fitToPage(wxSize(kPageW, kPageH));
    return drawFitted(printout, page, kPageW + extra, kPageH);
}

bool isWhite(const wxColour& c) { return c.Red() == 255 && c.Green() == 255 && c.Blue() == 255; }

// Pixels of colour `colour` in the rectangle.
int countColour(const wxImage& img, const wxRect& r, const wxColour& colour) {
    int n = 0;
    for (int y = r.GetTop(); y <= r.GetBottom(); ++y)
        for (int x = r.GetLeft(); x <= r.GetRight(); ++x)
            if (guitest::pixel(img, x, y) == colour) ++n;
    return n;
}

// Non-white pixels in the rectangle.
int countInk(const wxImage& img, const wxRect& r) {
    int n = 0;
    for (int y = r.GetTop(); y <= r.GetBottom(); ++y)
        for (int x = r.GetLeft(); x <= r.GetRight(); ++x)
            if (!isWhite(guitest::pixel(img, x, y))) ++n;
    return n;
}

int rowTop(int row) { return 200 + row * kRowH; }
int curveTop(int row) { return rowTop(row) + 2 * kBand; }

}  // namespace

TEST(Printout, FiveSamplePagesAndTheHeaderNumbersThePage) {
    PrintRead read(4 * 1330 + 100, "ACGT");
    myPrintout printout;
    read.giveTo(printout);
    printout.fitToPage(wxSize(kPageW, kPageH));
    EXPECT_EQ(printout.seitenAnzahl, 5);
    EXPECT_EQ(printout.pagePicture().layout().punkteJeSeite, 1330);
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    EXPECT_EQ(minPage, 1);
    EXPECT_EQ(maxPage, 5);
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 5);
    EXPECT_TRUE(printout.HasPage(5));
    EXPECT_FALSE(printout.HasPage(6));

    const wxImage second = drawPage(printout, 2, 0);
    const wxImage third = drawPage(printout, 3, 0);
    // "Seite 2/5" ends at the right edge of the top band and "Seite 3/5"
    // differs from it only there.
    const wxRect topRight(kPageW - 200, 0, 200, kBand);
    EXPECT_GT(countInk(second, topRight), 0);
    EXPECT_GT(countInk(second, wxRect(kPageW - 6, 0, 6, kBand)), 0);
    int differing = 0, differingElsewhere = 0;
    for (int y = 0; y < kPageH; ++y)
        for (int x = 0; x < kPageW; ++x)
            if (guitest::pixel(second, x, y) != guitest::pixel(third, x, y)) {
                if (topRight.Contains(x, y)) ++differing;
                else if (y < 200) ++differingElsewhere;
            }
    EXPECT_GT(differing, 0);
    EXPECT_EQ(differingElsewhere, 0);
    // The line under the header, 4 pixels wide, across the page.
    for (int x : {10, kPageW / 2, kPageW - 10}) EXPECT_EQ(guitest::pixel(second, x, 199), *wxBLACK);
}

TEST(Printout, NumbersAboveEveryTenthBaseAndLettersInTheirColours) {
    // Bases 1..20 are A C G T K a c g t - R ... (the 5th a K, the 10th a "-").
    PrintRead read(1000, "ACGTKacgt-RYSWMBDHVN");
    myPrintout printout;
    read.giveTo(printout);
    printout.setColours("black", "green", "red", "blue", "light grey");
    const wxImage page = drawPage(printout, 1);
    const wxColour grey("light grey");
    const wxColour green("green");

    // Base k (from 1) peaks at sample 2k, x = 20k. The number band holds ink
    // above bases 10, 20, 30 only.
    for (int base = 1; base <= 30; ++base) {
        SCOPED_TRACE(base);
        const int x = 20 * base;
        const int ink = countInk(page, wxRect(x - 3, rowTop(0) + 2, 7, kBand - 2));  // below the line
        if (base % 10 == 0) {
            EXPECT_GT(ink, 0);
        } else if (base % 10 != 1 && base % 10 != 9) {  // the neighbours of a wide number
            EXPECT_EQ(ink, 0);
        }
    }
    // Letters: the colour of each base's letter in its box of the letter band.
    struct LetterCase {
        int base;
        wxColour colour;
    } const letters[] = {
        {1, green}, {2, *wxBLUE}, {3, *wxBLACK}, {4, *wxRED},  // A C G T
        {5, grey},                                             // K
        {6, green}, {7, *wxBLUE}, {8, *wxBLACK}, {9, *wxRED},  // a c g t
        {10, grey},    {11, grey},   {20, grey},                  // - R N
    };
    for (const LetterCase& c : letters) {
        SCOPED_TRACE(c.base);
        const wxRect box(20 * c.base - 8, rowTop(0) + kBand, 16, kBand);
        EXPECT_GT(countColour(page, box, c.colour), 0);
    }
}

TEST(Printout, TheSegmentCrossingTheRightEdgeStartsTheNextRow) {
    // C climbs from 0 at sample 190 to 400 at sample 191: the segment that
    // leaves row 1 at its right edge (x 1900..1910) stops at the edge, out
    // of the margin, and is drawn again at the left edge of row 2 (x 0..10).
    PrintRead read(1000, "ACGT", [](int ch, int i) {
        if (ch != 3) return 100 * (ch + 1);
        return i <= 190 ? 0 : 400;
    });
    myPrintout printout;
    read.giveTo(printout);
    const wxImage page = drawPage(printout, 1);
    const int midBand = kCurve / 2;
    EXPECT_EQ(countColour(page, wxRect(1903, curveTop(0) + midBand - 30, 5, 60), *wxBLUE), 0);
    EXPECT_GT(countColour(page, wxRect(3, curveTop(1) + midBand - 30, 5, 60), *wxBLUE), 0);
    // The flat curves: G at 100 of 400 lies three quarters down the band.
    const int gY = curveTop(1) + static_cast<int>((400 - 100) * (kCurve / 400.0));
    EXPECT_EQ(guitest::pixel(page, 500, gY), *wxBLACK);
    EXPECT_EQ(guitest::pixel(page, 500, curveTop(1) + static_cast<int>(200 * (kCurve / 400.0))),
              wxColour("green"));
    // Row frames: the left and right sides and the bottom line.
    EXPECT_EQ(guitest::pixel(page, 0, rowTop(1) + 50), *wxBLACK);
    EXPECT_EQ(guitest::pixel(page, kPageW - 1, rowTop(1) + 50), *wxBLACK);
    EXPECT_EQ(guitest::pixel(page, 700, rowTop(1)), *wxBLACK);
}

TEST(Printout, AMaximumOfZeroDrawsFlatCurvesOnTheBandsBottom) {
    PrintRead read(1000, "ACGT", [](int, int) { return 0; });
    read.maximum = 0;
    myPrintout printout;
    read.giveTo(printout);
    const wxImage page = drawPage(printout, 1);
    EXPECT_EQ(printout.seitenAnzahl, 1);
    // All four lie on the band's bottom, under the row's frame line.
    EXPECT_EQ(countInk(page, wxRect(100, curveTop(0), 1000, kCurve - 3)), 0);
    EXPECT_GT(countInk(page, wxRect(100, curveTop(0) + kCurve - 3, 1000, 6)), 0);
}

TEST(Printout, UnknownColourNamesGiveThatChannelItsDefault) {
    myPrintout printout;
    const PrintPage& page = printout.pagePicture();
    printout.setColours("no such colour", "green", "", "blue", "weird");
    EXPECT_EQ(page.colG, *wxBLACK);
    EXPECT_EQ(page.colA, wxColour("green"));
    EXPECT_EQ(page.colT, *wxRED);
    EXPECT_EQ(page.colN, wxColour("light grey"));
    EXPECT_EQ(page.penT.GetColour(), *wxRED);
    EXPECT_TRUE(page.penG.IsOk());
    printout.setColours("yellow", "green", "red", "blue", "light grey");
    EXPECT_EQ(page.penG.GetColour(), *wxYELLOW);
    EXPECT_EQ(page.penBLACK.GetWidth(), 4);
}

// The pens a trace view draws its curves with.
struct ScreenPens : lumtraviews::CurveSet {};

TEST(Printout, ColourNamesPrintAsTheViewsShowThem) {
    // The views read a name with wxColour's own parsing; the page must use
    // the same colour for letters and curves, not another table's.
    struct NameCase {
        const char* name;
    } const cases[] = {{"green"}, {"orange"}, {"light grey"}, {"dark green"}, {"#3a7f20"}};
    PrintRead read(1000, "AAAA");
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenPens screen;
        screen.setPens("black", c.name, "red", "blue", "light grey");
        ASSERT_TRUE(screen.penA.GetColour().IsOk());
        myPrintout printout;
        read.giveTo(printout);
        printout.setColours("black", c.name, "red", "blue", "light grey");
        EXPECT_EQ(printout.pagePicture().colA, screen.penA.GetColour());
        EXPECT_EQ(printout.pagePicture().penA.GetColour(), screen.penA.GetColour());
        const wxImage page = drawPage(printout, 1);
        // The A letter of base 3 and the flat A curve (200 of 400, mid band).
        EXPECT_GT(countColour(page, wxRect(60 - 8, rowTop(0) + kBand, 16, kBand), screen.penA.GetColour()), 0);
        EXPECT_EQ(guitest::pixel(page, 500, curveTop(0) + static_cast<int>(200 * (kCurve / 400.0))),
                  screen.penA.GetColour());
    }
}

namespace {

// Sets the printout up as the printing framework does for a printer whose
// page is `printerPixels` for paper of `paperMM`, drawing on `dc`: the
// printer's own DC, or the preview's smaller bitmap of the same paper.
void setUpAsTheFramework(myPrintout& printout, wxDC& dc, const wxSize& printerPixels, const wxSize& paperMM) {
    printout.SetDC(&dc);
    printout.SetPageSizePixels(printerPixels.x, printerPixels.y);
    printout.SetPaperRectPixels(wxRect(wxPoint(0, 0), printerPixels));
    printout.SetPageSizeMM(paperMM.x, paperMM.y);
    printout.SetPPIPrinter(static_cast<int>(printerPixels.x * 25.4 / paperMM.x + 0.5),
                           static_cast<int>(printerPixels.y * 25.4 / paperMM.y + 0.5));
}

const wxSize kA4MM(210, 297);
const wxSize kA4At600(4961, 7016);

}  // namespace

TEST(Printout, ThePreviewDrawsCurvesAtLeastAPixelWideThePrintedPageKeepsItsPens) {
    // The flat curves G 100, A 200, T 300, C 400 of 400 in black, blue,
    // red, blue; the printer's A4 page shown at a fifth of its size, as the
    // preview does.
    PrintRead read(1000, "ACGT");
    constexpr int kShrink = 5;
    myPrintout printout;
    read.giveTo(printout);
    printout.setColours("black", "blue", "red", "blue", "light grey");
    // The preview's own copy, which knows its preview.
    wxPrintPreview previewer(printout.duplicate().release());
    auto* shown = static_cast<myPrintout*>(previewer.GetPrintout());
    ASSERT_TRUE(shown && shown->IsPreview());
    struct Spot {
        int value;
        wxColour colour;
        wxPoint at[3];
    };
    std::vector<Spot> spots = {{100, *wxBLACK, {}}, {200, *wxBLUE, {}}, {300, *wxRED, {}}, {400, *wxBLUE, {}}};
    const wxImage preview = guitest::drawToImage(kA4At600.x / kShrink, kA4At600.y / kShrink, [&](wxDC& dc) {
        setUpAsTheFramework(*shown, dc, kA4At600, kA4MM);
        shown->OnPreparePrinting();
        EXPECT_TRUE(shown->OnPrintPage(1));
        // Where the curves lie on the bitmap, through the DC's own mapping.
        const PrintLayout& layout = shown->pagePicture().layout();
        for (Spot& spot : spots) {
            const int y = kPrintHeaderHeight + 2 * layout.fontbases +
                          static_cast<int>((400 - spot.value) * layout.faktor);
            for (int i = 0; i < 3; ++i)
                spot.at[i] = wxPoint(dc.LogicalToDeviceX(500 * (i + 1)), dc.LogicalToDeviceY(y));
        }
        shown->SetDC(nullptr);
    });
    for (const Spot& spot : spots) {
        SCOPED_TRACE(spot.value);
        // The strongest ink near the curve, against the pen's own colour:
        // a faded line reaches a fifth of it, a readable one at least half.
        auto inkOf = [](const wxColour& p) { return 3 * 255 - p.Red() - p.Green() - p.Blue(); };
        int strongest = 0;
        for (const wxPoint& at : spot.at)
            for (int dy = -2; dy <= 2; ++dy)
                strongest = std::max(strongest, inkOf(guitest::pixel(preview, at.x, at.y + dy)));
        EXPECT_GE(2 * strongest, inkOf(spot.colour));
    }
    // The printer's page afterwards: its pens as they were, the same pixels
    // as the page drawn straight into the area inside the margins.
    EXPECT_EQ(shown->pagePicture().penG.GetWidth(), 1);
    EXPECT_EQ(shown->pagePicture().penBLACK.GetWidth(), 4);
    ASSERT_FALSE(printout.IsPreview());
    const PrintArea area = printAreaOf(210, 297, 10, 10, 10, 10);
    const wxImage printed = guitest::drawToImage(kA4At600.x, kA4At600.y, [&](wxDC& dc) {
        setUpAsTheFramework(printout, dc, kA4At600, kA4MM);
        printout.OnPreparePrinting();
        EXPECT_TRUE(printout.OnPrintPage(1));
        printout.SetDC(nullptr);
    });
    const wxImage direct = guitest::drawToImage(kA4At600.x, kA4At600.y, [&](wxDC& dc) {
        dc.SetDeviceOrigin(area.left, area.top);
        printout.drawPrintPage(dc, 1);
    });
    int differing = 0;
    for (int y = 0; y < kA4At600.y; ++y)
        for (int x = 0; x < kA4At600.x; ++x)
            if (guitest::pixel(printed, x, y) != guitest::pixel(direct, x, y)) ++differing;
    EXPECT_EQ(differing, 0);
}

TEST(Printout, PagesLieInsideThePageSetUpsMargins) {
    // A4 drawn at 4 pixels a millimetre: nothing in the margins, the row
    // frames on their inner edges and the header line 200 units (8.47 mm)
    // below the top margin.
    PrintRead read(30000, "ACGT");
    struct MarginCase {
        int left, top, right, bottom;
    } const cases[] = {{10, 10, 10, 10}, {20, 15, 5, 25}};
    constexpr double kPerMM = 4.0;
    const wxSize bitmap(static_cast<int>(210 * kPerMM), static_cast<int>(297 * kPerMM));
    for (const MarginCase& c : cases) {
        SCOPED_TRACE(c.left);
        wxPageSetupDialogData setup;
        setup.SetMarginTopLeft(wxPoint(c.left, c.top));
        setup.SetMarginBottomRight(wxPoint(c.right, c.bottom));
        myPrintout printout;
        read.giveTo(printout);
        printout.setPageSetup(&setup);
        const wxImage page = guitest::drawToImage(bitmap.x, bitmap.y, [&](wxDC& dc) {
            setUpAsTheFramework(printout, dc, bitmap, kA4MM);
            printout.OnPreparePrinting();
            EXPECT_TRUE(printout.OnPrintPage(1));
            printout.SetDC(nullptr);
        });
        const PrintArea area = printAreaOf(210, 297, c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(printout.Size, wxSize(area.width, area.height));
        EXPECT_GE(printout.seitenAnzahl, 2);
        const int left = static_cast<int>(c.left * kPerMM), top = static_cast<int>(c.top * kPerMM);
        const int right = bitmap.x - static_cast<int>(c.right * kPerMM);
        const int bottom = bitmap.y - static_cast<int>(c.bottom * kPerMM);
        // Nothing in the margins (a line half a pen wide may touch them).
        EXPECT_EQ(countInk(page, wxRect(0, 0, left - 1, bitmap.y)), 0);
        EXPECT_EQ(countInk(page, wxRect(right + 2, 0, bitmap.x - right - 2, bitmap.y)), 0);
        EXPECT_EQ(countInk(page, wxRect(0, 0, bitmap.x, top - 1)), 0);
        EXPECT_EQ(countInk(page, wxRect(0, bottom + 2, bitmap.x, bitmap.y - bottom - 2)), 0);
        // The frame's sides on the margins' edges, the header line below the
        // header and the last row's baseline above the bottom margin.
        const int middle = (top + bottom) / 2;
        EXPECT_GT(countInk(page, wxRect(left - 1, middle, 3, 20)), 30);
        EXPECT_GT(countInk(page, wxRect(right - 2, middle, 3, 20)), 30);
        const int headerLine = top + static_cast<int>(200 * 25.4 / 600 * kPerMM);
        EXPECT_GT(countInk(page, wxRect(bitmap.x / 2 - 50, headerLine - 2, 100, 3)), 90);
        const PrintLayout& layout = printout.pagePicture().layout();
        const int baseline = top + static_cast<int>((200 + 7 * layout.platzJeZeile) * 25.4 / 600 * kPerMM);
        EXPECT_LE(baseline, bottom);
        EXPECT_GT(countInk(page, wxRect(bitmap.x / 2 - 50, baseline - 2, 100, 4)), 90);
    }
}

TEST(Printout, AnotherPageIsFittedAgain) {
    PrintRead read(4000, "ACGT");
    myPrintout printout;
    read.giveTo(printout);
    printout.fitToPage(wxSize(kPageW, kPageH));
    EXPECT_EQ(printout.Size, wxSize(kPageW, kPageH));
    EXPECT_EQ(printout.pagePicture().layout().punkteJeSeite, 1330);
    printout.fitToPage(wxSize(950, 1100));  // half as wide: 5 units per sample
    EXPECT_EQ(printout.Size, wxSize(950, 1100));
    EXPECT_DOUBLE_EQ(printout.pagePicture().layout().scale, 5.0);
    EXPECT_EQ(printout.pagePicture().layout().platzJeZeile, 128);
    EXPECT_EQ(printout.pagePicture().layout().punkteJeSeite, 7 * 190);
    EXPECT_EQ(printout.seitenAnzahl, 4);
    // The rows of the smaller page reach its right edge.
    const wxImage page = drawFitted(printout, 1, 950, 1100);
    const int cY = 200 + 2 * 7 + 0;  // C at the maximum: the top of the curve band
    EXPECT_EQ(guitest::pixel(page, 940, cY), *wxBLUE);
}

TEST(Printout, ShortAndEmptyReadsPrintTheirHeader) {
    struct Case {
        int samples;
        int pages;
    } const cases[] = {{0, 1}, {1, 1}, {2, 1}, {50, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.samples);
        PrintRead read(c.samples, "ACGT");
        myPrintout printout;
        read.giveTo(printout);
        const wxImage page = drawPage(printout, 1);
        EXPECT_EQ(printout.seitenAnzahl, c.pages);
        EXPECT_EQ(guitest::pixel(page, kPageW / 2, 199), *wxBLACK);  // the header line
        const int rows = countInk(page, wxRect(0, 210, kPageW, 300));
        EXPECT_EQ(rows > 0, c.samples >= 3);
    }
    // Without setValues the printout has no page to draw but stays usable.
    myPrintout empty;
    empty.fitToPage(wxSize(kPageW, kPageH));
    EXPECT_EQ(empty.seitenAnzahl, 1);
    guitest::drawToImage(kPageW, kPageH, [&](wxDC& dc) { empty.drawPrintPage(dc, 1); });
}

TEST(Printout, OnPrintPageNeedsADeviceContext) {
    PrintRead read(1000, "ACGT");
    myPrintout printout;
    read.giveTo(printout);
    EXPECT_FALSE(printout.OnPrintPage(1));
}

TEST(Printout, DuplicateDrawsTheSamePages) {
    PrintRead read(3000, "ACGTK");
    myPrintout printout;
    read.giveTo(printout);
    printout.setColours("red", "blue", "green", "black", "yellow");
    const std::unique_ptr<myPrintout> copy = printout.duplicate();
    const wxImage a = drawPage(printout, 2);
    const wxImage b = drawPage(*copy, 2);
    ASSERT_EQ(a.GetSize(), b.GetSize());
    EXPECT_EQ(0, memcmp(a.GetData(), b.GetData(), a.GetWidth() * a.GetHeight() * 3));
}

namespace {

// A PDF stream that takes `room` bytes and then fails, as a full disk does.
struct FailingStream {
    std::size_t room;
    std::size_t taken = 0;
    static cairo_status_t write(void* closure, const unsigned char*, unsigned int length) {
        auto* stream = static_cast<FailingStream*>(closure);
        if (stream->taken + length > stream->room) return CAIRO_STATUS_WRITE_ERROR;
        stream->taken += length;
        return CAIRO_STATUS_SUCCESS;
    }
};

}  // namespace

TEST(Printout, APdfWhoseWritesFailIsAnErrorNotAPage) {
    PrintRead read(20000, "ACGT");
    PrintPage page;
    page.setRead(read.source());
    // Failing at once, after the first bytes, and never.
    for (std::size_t room : {std::size_t(0), std::size_t(2000), std::size_t(-1)}) {
        SCOPED_TRACE(room);
        FailingStream stream{room};
        std::string error;
        const bool written = drawPrintPdf(page, PrintPaper::A4, PrintMargins(), FailingStream::write, &stream, error);
        EXPECT_EQ(written, room == std::size_t(-1));
        EXPECT_EQ(error.empty(), written) << error;
        if (written) {
            EXPECT_GT(stream.taken, 2000u);
        } else {
            EXPECT_NE(error.find("writing to output stream"), std::string::npos) << error;
        }
    }
}

TEST(Printout, GlyphRunsSetTheLettersAsLetterByLetterTextDoes) {
    // The same page with its letters and numbers set as glyph runs and one
    // text at a time: the same glyphs at the same places, in their colours.
    PrintRead read(3000, "ACGTKacgt-RYSWMBDHVN");
    myPrintout printout;
    read.giveTo(printout);
    const wxImage runs = drawPage(printout, 1);
    printout.pagePicture().setLettersAsRuns(false);
    const wxImage texts = drawPage(printout, 1);
    ASSERT_EQ(runs.GetSize(), texts.GetSize());
    int ink = 0, differing = 0;
    for (int row = 0; row < 7; ++row)
        for (int y = rowTop(row); y < rowTop(row) + 2 * kBand; ++y)
            for (int x = 0; x < kPageW; ++x) {
                if (!isWhite(guitest::pixel(texts, x, y))) ++ink;
                if (guitest::pixel(runs, x, y) != guitest::pixel(texts, x, y)) ++differing;
            }
    EXPECT_GT(ink, 5000);
    EXPECT_LT(differing, ink / 50);
}

namespace {

// The PDF of `page` as bytes, its creation date left out (the only part
// that changes from one run to the next).
std::string pdfBytes(PrintPage& page, PrintPaper paper) {
    std::string bytes;
    std::string error;
    const cairo_write_func_t append = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    EXPECT_TRUE(drawPrintPdf(page, paper, PrintMargins(), append, &bytes, error)) << error;
    const std::size_t date = bytes.find("/CreationDate (");
    if (date != std::string::npos) bytes.erase(date, bytes.find(')', date) + 1 - date);
    return bytes;
}

}  // namespace

TEST(Printout, CurvesStrokedStraightOnCairoWriteThePdfTheGraphicsContextWrites) {
    // Curves of every kind the thinning and cairo's own merging of points
    // meet: peaks, plateaus, steps straight up and down, a flat line, and
    // straight ramps on whole page units (a point every unit of height and
    // a whole number of units across), whose points the thinning keeps
    // every so often in the middle of a straight line; on both papers, with
    // thin and widened pens. Straight to cairo or through the DC's graphics
    // context, the PDF is the same, byte for byte.
    const PrintRead shapes(9000, "ACGTN", [](int channel, int sample) {
        switch (channel) {
            case 0: return static_cast<int>(200 + 190 * std::sin(sample / (3.0 + sample % 7)));
            case 1: return (sample / 40) % 2 ? 350 : (sample % 40) * 9;   // ramps and plateaus
            case 2: return (sample / 25) % 3 == 0 ? 0 : 390;               // steps
            default: return 120;                                          // flat
        }
    });
    for (const PrintPaper paper : {PrintPaper::A4, PrintPaper::Letter}) {
        // The ramps' read: a whole number of units per sample (the row as
        // wide as the paper allows) and one unit of height per value.
        const double inches[2] = {paper == PrintPaper::A4 ? 210.0 / 25.4 : 8.5, paper == PrintPaper::A4 ? 297.0 / 25.4 : 11.0};
        const PrintMargins margins;
        const PrintArea area = printAreaOf(inches[0] * 25.4, inches[1] * 25.4, margins.left, margins.top,
                                           margins.right, margins.bottom);
        int unitsPerSample = 8;
        while (area.width % unitsPerSample) unitsPerSample /= 2;
        const int rowSamples = area.width / unitsPerSample;
        PrintRead ramps(6000, "ACGT", [](int channel, int sample) { return (sample * (channel + 1)) % 700; });
        ramps.maximum = fitPrintLayout(area.width, area.height, 6000, 1, ramps.peaks).platzFuerKurve;
        ASSERT_GT(ramps.maximum, 700);
        for (int b = 0; b < static_cast<int>(ramps.peaks.size()); ++b)
            ramps.peaks[b] = (b + 1) * rowSamples / kPrintBasesPerRow;
        ramps.order = orderOfPeaks(ramps.peaks);
        ASSERT_EQ(fitPrintLayout(area.width, area.height, 6000, ramps.maximum, ramps.peaks).scale, unitsPerSample);

        const PrintRead* const reads[] = {&shapes, &ramps};
        for (const PrintRead* read : reads)
            for (const int leastPen : {0, 3}) {
                SCOPED_TRACE(testing::Message() << (paper == PrintPaper::A4 ? "A4" : "letter") << ", "
                                                << (read == &shapes ? "shapes" : "ramps") << ", pens " << leastPen);
                PrintPage page;
                page.setRead(read->source());
                page.setLeastPenWidth(leastPen);
                const std::string direct = pdfBytes(page, paper);
                page.setCurvesDirect(false);
                const std::string throughDc = pdfBytes(page, paper);
                EXPECT_GT(direct.size(), 10000u);
                EXPECT_TRUE(direct == throughDc) << direct.size() << " and " << throughDc.size() << " bytes";
            }
    }
}

namespace {

// An opaque white image of `width` x `height` with the given blocks filled
// in `colour`.
wxImage imageWithBlocks(int width, int height, const std::vector<wxRect>& blocks,
                        const wxColour& colour = wxColour(255, 160, 0)) {
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), 255, 255, 255);
    for (const wxRect& block : blocks) image.SetRGB(block, colour.Red(), colour.Green(), colour.Blue());
    return image;
}

}  // namespace

TEST(Printout, TheLogosInkedPiecesCoverItsInkWithABlankBorder) {
    struct Case {
        const char* what;
        std::vector<wxRect> blocks;
        std::size_t pieces;
    } const cases[] = {
        {"blank", {}, 0},
        {"one block", {wxRect(20, 30, 50, 40)}, 1},
        {"side by side, far apart", {wxRect(10, 10, 30, 30), wxRect(60, 15, 40, 20)}, 2},
        {"side by side, 7 blank columns apart", {wxRect(10, 10, 30, 30), wxRect(47, 15, 40, 20)}, 1},
        {"above one another within one column run", {wxRect(120, 5, 60, 20), wxRect(110, 60, 80, 10)}, 2},
        {"at the image's edges", {wxRect(0, 0, 5, 5), wxRect(195, 95, 5, 5)}, 2},
        {"odd places", {wxRect(13, 7, 9, 11), wxRect(101, 53, 3, 1)}, 2},
    };
    constexpr int kW = 200, kH = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const wxImage image = imageWithBlocks(kW, kH, c.blocks);
        const std::vector<wxRect> pieces = inkedPiecesOf(image);
        EXPECT_EQ(pieces.size(), c.pieces);
        const wxRect whole(0, 0, kW, kH);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const wxRect& piece = pieces[i];
            EXPECT_TRUE(whole.Contains(piece)) << piece.x << "," << piece.y << " " << piece.width << "x" << piece.height;
            // Whole pairs of pixels from the corner.
            EXPECT_EQ(piece.x % 2, 0);
            EXPECT_EQ(piece.y % 2, 0);
            EXPECT_TRUE(piece.width % 2 == 0 || piece.GetRight() == kW - 1);
            EXPECT_TRUE(piece.height % 2 == 0 || piece.GetBottom() == kH - 1);
            for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(piece.Intersects(pieces[j]));
        }
        for (const wxRect& block : c.blocks) {
            // Every inked pixel lies in a piece, two pixels (or the image's
            // edge) inside it.
            for (int y = block.GetTop(); y <= block.GetBottom(); ++y)
                for (int x = block.GetLeft(); x <= block.GetRight(); ++x) {
                    const wxRect border(std::max(0, x - 2), std::max(0, y - 2), 0, 0);
                    const wxRect around(border.x, border.y, std::min(kW, x + 3) - border.x, std::min(kH, y + 3) - border.y);
                    const bool covered = std::any_of(pieces.begin(), pieces.end(),
                                                     [&](const wxRect& piece) { return piece.Contains(around); });
                    ASSERT_TRUE(covered) << x << "," << y;
                }
        }
    }
    // Fully transparent pixels are blank; white that is not opaque is ink.
    wxImage clear = imageWithBlocks(kW, kH, {wxRect(10, 10, 20, 20)}, *wxBLACK);
    clear.InitAlpha();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) clear.SetAlpha(x, y, 255);
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 30; ++x) clear.SetAlpha(x, y, 0);
    EXPECT_TRUE(inkedPiecesOf(clear).empty());
    clear.SetAlpha(150, 50, 128);
    clear.SetRGB(150, 50, 255, 255, 255);
    const std::vector<wxRect> translucent = inkedPiecesOf(clear);
    ASSERT_EQ(translucent.size(), 1u);
    EXPECT_TRUE(translucent[0].Contains(150, 50));
}

TEST(Printout, TheLogoDrawnInPiecesLooksAsTheWholeLogo) {
    // Blocks apart and near one another, in several colours, on a logo as
    // wide as the header leaves it: the page shows the logo's own pixels.
    wxImage logo = imageWithBlocks(420, 180, {wxRect(18, 22, 150, 150), wxRect(190, 70, 210, 40)});
    logo.SetRGB(wxRect(182, 121, 227, 3), 100, 100, 100);
    logo.SetRGB(wxRect(210, 136, 9, 9), 0, 0, 255);
    logo.SetRGB(wxRect(225, 136, 9, 9), 0, 0, 255);
    for (int x = 30; x < 160; x += 12) logo.SetRGB(wxRect(x, 40, 5, 5), 255, 255, 255);
    PrintRead read(3000, "ACGT");
    myPrintout printout;
    printout.setValues(read.source(), wxBitmap(logo), "run1.ab1");
    const wxImage page = drawPage(printout, 1);
    int inked = 0;
    for (int y = 0; y < logo.GetHeight(); ++y)
        for (int x = 0; x < logo.GetWidth(); ++x) {
            const wxColour want(logo.GetRed(x, y), logo.GetGreen(x, y), logo.GetBlue(x, y));
            if (!isWhite(want)) ++inked;
            ASSERT_EQ(guitest::pixel(page, x, y), want) << x << "," << y;
        }
    EXPECT_GT(inked, 20000);
}

TEST(Printout, RowGroupsKeepCurvesAndFramesInPlace) {
    // A page drawn on a cairo context that keeps lines where they are given
    // (as the PDF's does), one page unit a pixel: its curves and frames go
    // through a group for each row. They land where the page draws them through
    // a DC that shifts lines onto pixel centres, within that half pixel,
    // and the frames' outer halves are not cut off.
    PrintRead read(3000, "ACGT", [](int channel, int sample) {
        return static_cast<int>(200 + 150 * std::sin(sample / (4.0 + channel)));
    });
    myPrintout printout;
    read.giveTo(printout);
    printout.fitToPage(wxSize(kPageW, kPageH));
    const wxImage reference = drawFitted(printout, 1, kPageW + 20, kPageH);

    // Room beside and below the page, so that the outer halves of the last
    // frames are on the picture too.
    const int width = kPageW + 20, height = kPageH + 20;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    {
        wxGraphicsContext* gc = wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr);
        ASSERT_TRUE(gc);
        wxGCDC dc(gc);
        ASSERT_FALSE(gc->OffsetEnabled());
        gc->SetAntialiasMode(wxANTIALIAS_NONE);
        printout.drawPrintPage(dc, 1);
        gc->Flush();
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    auto at = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            ADD_FAILURE() << x << "," << y << " is outside the picture";
            return wxColour();
        }
        const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + 4 * x);
        return wxColour((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
    };
    // Every row's frame: both sides and the bottom, four units wide.
    for (int row = 0; row < 7; ++row) {
        SCOPED_TRACE(row);
        const int top = rowTop(row), bottom = rowTop(row + 1);
        for (const int y : {top + 50, top + 150})
            for (const int x : {0, 1, kPageW - 2, kPageW - 1, kPageW, kPageW + 1}) EXPECT_EQ(at(x, y), *wxBLACK) << x;
        for (const int x : {50, kPageW / 2, kPageW - 50})
            for (int y = bottom - 2; y < bottom + 2; ++y) EXPECT_EQ(at(x, y), *wxBLACK) << x << "," << y;
        EXPECT_EQ(at(kPageW + 3, top + 100), *wxWHITE);
        // The curves: nearly every pixel of each colour in the row's curve
        // band has that colour within a pixel of it through the DC too.
        const wxRect band(4, curveTop(row), kPageW - 8, kCurve);
        for (const wxColour& colour : {wxColour(0, 0, 0), wxColour(0, 128, 0), wxColour(255, 0, 0), wxColour(0, 0, 255)}) {
            int here = 0, matched = 0;
            for (int y = band.GetTop(); y <= band.GetBottom(); ++y)
                for (int x = band.GetLeft(); x <= band.GetRight(); ++x) {
                    if (at(x, y) != colour) continue;
                    ++here;
                    bool near = false;
                    for (int dy = -1; dy <= 1 && !near; ++dy)
                        for (int dx = -1; dx <= 1 && !near; ++dx) near = guitest::pixel(reference, x + dx, y + dy) == colour;
                    if (near) ++matched;
                }
            EXPECT_GT(here, 1000) << colour.GetAsString().ToStdString();
            EXPECT_GE(matched, here - here / 50) << colour.GetAsString().ToStdString();
        }
    }
    cairo_surface_destroy(surface);
}
