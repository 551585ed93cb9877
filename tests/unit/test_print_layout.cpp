// Page arithmetic of the chromatogram printout, on a page of 1000 x 900
// pixels: rows of 100 pixels (5 for the numbers, 5 for the letters, 90 for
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

std::vector<double> samplePositions(const PrintLayout& layout, int samples) {
    std::vector<double> x;
    for (int i = 0; i < samples; ++i) x.push_back(printSampleX(i, layout.scale));
    return x;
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
    // 100 bases, two samples apart, the 95th at sample 200: 5 pixels per
    // sample, 200 samples per row, 1400 per page.
    std::vector<int> hundredBases;
    for (int i = 0; i < 100; ++i) hundredBases.push_back(12 + 2 * i);
    const FitCase cases[] = {
        {"exact multiple of a page", 2800, 500, hundredBases, 5.0, 200, 1400, 2},
        {"one sample more", 2801, 500, hundredBases, 5.0, 200, 1400, 3},
        {"one page", 1400, 500, hundredBases, 5.0, 200, 1400, 1},
        // Five bases: the last peak (50) is the right edge.
        {"five bases", 701, 500, {10, 20, 30, 40, 50}, 20.0, 50, 350, 3},
        // No bases: the last sample is the right edge.
        {"no bases", 201, 500, {}, 5.0, 200, 1400, 1},
        {"one sample", 1, 500, {}, 1000.0, 1, 7, 1},
        {"no samples", 0, 500, {}, 1000.0, 0, 0, 1},
        // A largest value of 0 keeps seven rows of the same widths.
        {"maximum of 0", 2801, 0, hundredBases, 5.0, 200, 1400, 3},
        // A first peak at sample 0 cannot set a scale: the last sample does.
        {"peak at sample 0", 101, 500, {0}, 10.0, 100, 700, 1},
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
    // 10 pixels per sample: samples 0..100 lie inside a row of 1000 pixels.
    const PrintLayout tens = fitPrintLayout(1000, 900, 1050, 500, std::vector<int>(95, 100));
    ASSERT_DOUBLE_EQ(tens.scale, 10.0);
    const std::vector<double> x = samplePositions(tens, 1050);

    const std::vector<PrintRow> first = printRowsOfPage(tens, x, 1);
    ASSERT_EQ(first.size(), 7u);
    for (int r = 0; r < 7; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(first[r].first, 100 * r);
        EXPECT_EQ(first[r].last, 100 * r + 101);  // the first sample beyond the edge
        EXPECT_DOUBLE_EQ(first[r].offset, 1000.0 * r);
    }
    // Page 2 starts at sample 700; the read ends inside its fourth row.
    const std::vector<PrintRow> second = printRowsOfPage(tens, x, 2);
    ASSERT_EQ(second.size(), 4u);
    EXPECT_EQ(second[0].first, 700);
    EXPECT_DOUBLE_EQ(second[0].offset, 7000.0);
    EXPECT_EQ(second[3].first, 1000);
    EXPECT_EQ(second[3].last, 1049);
    EXPECT_TRUE(printRowsOfPage(tens, x, 3).empty());
    EXPECT_TRUE(printRowsOfPage(tens, samplePositions(tens, 2), 1).empty());  // < 3 samples
}

TEST(PrintLayout, FirstBaseOfAPage) {
    const std::vector<double> positions = {0.0, 10.0, 20.0};
    EXPECT_EQ(printFirstBaseAt(positions, 0.0), 0);
    EXPECT_EQ(printFirstBaseAt(positions, 10.0), 1);
    EXPECT_EQ(printFirstBaseAt(positions, 10.5), 2);
    EXPECT_EQ(printFirstBaseAt(positions, 25.0), 3);  // behind the last base
}

TEST(PrintLayout, PagesTooSmallForARowHaveOnlyTheHeader) {
    for (const auto& size : {std::pair<int, int>{1000, 200}, {1000, 100}, {0, 900}, {-5, -5}}) {
        const PrintLayout layout = fitPrintLayout(size.first, size.second, 5000, 100, {10, 20});
        EXPECT_EQ(layout.seitenAnzahl, 1);
        EXPECT_EQ(layout.punkteJeSeite, 0);
        EXPECT_TRUE(printRowsOfPage(layout, std::vector<double>(5000, 0.0), 1).empty());
    }
}

}  // namespace
