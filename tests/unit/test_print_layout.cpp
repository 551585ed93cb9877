// Page arithmetic of the chromatogram printout, on a page of 1000 x 900
// units: rows of 100 pixels (5 for the numbers, 5 for the letters, 90 for
// the curves), seven per page.
#include <gtest/gtest.h>

#include <vector>

#include "print/printLayout.h"

namespace {

std::vector<int> peaksEvery(int step, int count) {
    std::vector<int> peaks;
    for (int i = 1; i <= count; ++i) peaks.push_back(i * step);
    return peaks;
}

struct FitCase {
    const char* what;
    int samples;
    int maximum;
    std::vector<int> peaks;
    double scale;
    int perRow;
    int perPage;
    int pages;
};

TEST(PrintLayout, FitsReadsToThePage) {
    // 100 bases, two samples apart, the 95th at sample 200: 5 units per
    // sample, 200 samples per row, 1400 per page.
    std::vector<int> hundredBases;
    for (int i = 0; i < 100; ++i) hundredBases.push_back(12 + 2 * i);
    const FitCase cases[] = {
        {"exact multiple of a page", 2800, 500, hundredBases, 5.0, 200, 1400, 2},
        {"one sample more", 2801, 500, hundredBases, 5.0, 200, 1400, 3},
        {"one page", 1400, 500, hundredBases, 5.0, 200, 1400, 1},
        {"one sample", 1, 500, hundredBases, 5.0, 1, 7, 1},
        {"no samples", 0, 500, hundredBases, 5.0, 0, 0, 1},
        // A largest value of 0 keeps seven rows of the same widths.
        {"maximum of 0", 2801, 0, hundredBases, 5.0, 200, 1400, 3},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.what);
        const PrintLayout layout = fitPrintLayout(1000, 900, c.samples, c.maximum, c.peaks);
        EXPECT_DOUBLE_EQ(layout.scale, c.scale);
        EXPECT_EQ(layout.platzJeZeile, 100);
        EXPECT_EQ(layout.fontbases, 5);
        EXPECT_EQ(layout.platzFuerKurve, 90);
        if (c.samples > 0) {
            EXPECT_EQ(layout.anzahlZeilen, 7);
        }
        EXPECT_EQ(layout.punkteJeZeile, c.perRow);
        EXPECT_EQ(layout.punkteJeSeite, c.perPage);
        EXPECT_EQ(layout.seitenAnzahl, c.pages);
    }
}

TEST(PrintLayout, AReadShorterThanARowKeepsANormalScale) {
    // A row of 1000 units holds 95 bases at the read's mean peak spacing,
    // or at 12 samples a base where the peaks give no spacing; the pages
    // are those the samples need, not one per few bases.
    struct ShortCase {
        const char* what;
        int samples;
        std::vector<int> peaks;
        double rowSamples;
        int pages;
    } const cases[] = {
        {"five bases 12 apart (as in a real empty run)", 12654, {10, 22, 34, 46, 58}, 1140.0, 2},
        {"five bases 10 apart, a short trace", 701, {10, 20, 30, 40, 50}, 950.0, 1},
        {"peaks out of order", 5000, {50, 10, 30}, 1900.0, 1},
        {"no bases", 201, {}, 1140.0, 1},
        {"one base", 8000, {0}, 1140.0, 2},
        {"bases on one sample", 100, {5, 5, 5}, 1140.0, 1},
        {"95 bases whose 95th peaks at sample 0", 9000, std::vector<int>(95, 0), 1140.0, 2},
    };
    for (const ShortCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(printRowSamples(c.peaks), c.rowSamples);
        const PrintLayout layout = fitPrintLayout(1000, 900, c.samples, 500, c.peaks);
        EXPECT_DOUBLE_EQ(layout.scale, 1000.0 / c.rowSamples);
        EXPECT_EQ(layout.seitenAnzahl, c.pages);
    }
}

TEST(PrintLayout, TheAreaInsideTheMargins) {
    struct AreaCase {
        const char* what;
        double width, height, left, top, right, bottom;
        PrintArea area;
    } const cases[] = {
        // 10 mm are 236 units; A4 is 4961 x 7016 units.
        {"A4, 10 mm all round", 210, 297, 10, 10, 10, 10, {236, 236, 4961 - 472, 7016 - 472}},
        {"A4 without margins", 210, 297, 0, 0, 0, 0, {0, 0, 4961, 7016}},
        {"Letter, 25.4 mm left only", 215.9, 279.4, 25.4, 0, 0, 0, {600, 0, 5100 - 600, 6600}},
        {"margins wider than the paper", 100, 100, 60, 60, 60, 60, {1417, 1417, 0, 0}},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.what);
        const PrintArea area = printAreaOf(c.width, c.height, c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(area.left, c.area.left);
        EXPECT_EQ(area.top, c.area.top);
        EXPECT_EQ(area.width, c.area.width);
        EXPECT_EQ(area.height, c.area.height);
    }
}

TEST(PrintLayout, LetterAndA4PagesAt600Dpi) {
    const std::vector<int> peaks = peaksEvery(12, 700);  // 95th base at sample 1140
    struct Page {
        int width, height, row, font, curve;
    } const pages[] = {{4961, 7016, 973, 54, 865}, {5100, 6600, 914, 50, 814}};
    for (const Page& p : pages) {
        const PrintLayout layout = fitPrintLayout(p.width, p.height, 8400, 1565, peaks);
        EXPECT_EQ(layout.platzJeZeile, p.row);
        EXPECT_EQ(layout.fontbases, p.font);
        EXPECT_EQ(layout.platzFuerKurve, p.curve);
        EXPECT_EQ(layout.anzahlZeilen, 7);
        EXPECT_DOUBLE_EQ(layout.scale, p.width / 1140.0);
    }
}

TEST(PrintLayout, CurveHeights) {
    const PrintLayout layout = fitPrintLayout(1000, 900, 100, 900, {});
    EXPECT_DOUBLE_EQ(printSampleY(900, layout, 900), 0.0);   // top of the band
    EXPECT_DOUBLE_EQ(printSampleY(0, layout, 900), 90.0);    // bottom
    EXPECT_DOUBLE_EQ(printSampleY(450, layout, 900), 45.0);
    const PrintLayout flat = fitPrintLayout(1000, 900, 100, 0, {});
    EXPECT_DOUBLE_EQ(printSampleY(0, flat, 0), 90.0);        // flat on the bottom
}

TEST(PrintLayout, RowsRepeatTheSegmentThatCrossesTheEdge) {
    // 10 units per sample: samples 0..100 lie inside a row of 1000 units.
    const PrintLayout tens = fitPrintLayout(1000, 900, 1050, 500, std::vector<int>(95, 100));
    ASSERT_DOUBLE_EQ(tens.scale, 10.0);

    const std::vector<PrintRow> first = printRowsOfPage(tens, 1050, 1);
    ASSERT_EQ(first.size(), 7u);
    for (int r = 0; r < 7; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(first[r].first, 100 * r);
        EXPECT_EQ(first[r].last, 100 * r + 101);  // the first sample beyond the edge
        EXPECT_DOUBLE_EQ(first[r].offset, 1000.0 * r);
        // Letters from the row's first sample (the page's first row) or the
        // one after it (lettered in the row above) to its last inside.
        EXPECT_EQ(first[r].firstPeak, r == 0 ? 0 : 100 * r + 1);
        EXPECT_EQ(first[r].lastPeak, 100 * r + 100);
    }
    // Page 2 starts at sample 700; the read ends inside its fourth row,
    // whose last sample is lettered too.
    const std::vector<PrintRow> second = printRowsOfPage(tens, 1050, 2);
    ASSERT_EQ(second.size(), 4u);
    EXPECT_EQ(second[0].first, 700);
    EXPECT_EQ(second[0].firstPeak, 700);
    EXPECT_DOUBLE_EQ(second[0].offset, 7000.0);
    EXPECT_EQ(second[3].first, 1000);
    EXPECT_EQ(second[3].last, 1049);
    EXPECT_EQ(second[3].lastPeak, 1049);
    EXPECT_TRUE(printRowsOfPage(tens, 1050, 3).empty());
    EXPECT_TRUE(printRowsOfPage(tens, 2, 1).empty());  // < 3 samples
}

TEST(PrintLayout, PagesTooSmallForARowHaveOnlyTheHeader) {
    for (const auto& size : {std::pair<int, int>{1000, 200}, {1000, 100}, {0, 900}, {-5, -5}}) {
        const PrintLayout layout = fitPrintLayout(size.first, size.second, 5000, 100, {10, 20});
        EXPECT_EQ(layout.seitenAnzahl, 1);
        EXPECT_EQ(layout.punkteJeSeite, 0);
        EXPECT_TRUE(printRowsOfPage(layout, 5000, 1).empty());
    }
}

}  // namespace
