/*
 * Works out how a read is divided into pages and rows, as plain numbers without drawing. The span
 * of a row in samples sets the horizontal scale, and fitPrintLayout derives from it the bands, the
 * samples per page and the page count. The other functions take that PrintLayout and turn it into
 * sample ranges and heights, so they must be given the sample count and maximum it was fitted
 * with. A layout with punkteJeSeite at 0 stands for a page without rows.
 */
#include "print/printLayout.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Rounds to whole units: 10 mm is 236.22 and gives 236. The negated test also turns NaN into 0.
// The cap at half of INT_MAX lets printAreaOf subtract two margins from a paper size of 0 without
// overflow.
int unitsOf(double mm) {
    const double units = mm * kPrintUnitsPerInch / 25.4;
    if (!(units > 0)) return 0;
    return units > INT_MAX / 2 ? INT_MAX / 2 : static_cast<int>(std::lround(units));
}

}  // namespace

PrintArea printAreaOf(double paperWidthMM, double paperHeightMM, double leftMM, double topMM,
                      double rightMM, double bottomMM) {
    PrintArea area;
    area.left = unitsOf(leftMM);
    area.top = unitsOf(topMM);
    area.width = std::max(0, unitsOf(paperWidthMM) - area.left - unitsOf(rightMM));
    area.height = std::max(0, unitsOf(paperHeightMM) - area.top - unitsOf(bottomMM));
    return area;
}

// The result divides the page width in fitPrintLayout and so must not be 0. Ten peaks from 10 to
// 118 have a mean spacing of 108 / 9 = 12 and give 1140 samples; a mean below 1 falls back to the
// assumed spacing.
double printRowSamples(const std::vector<int>& peaks) {
    if (peaks.size() >= static_cast<std::size_t>(kPrintBasesPerRow) && peaks[kPrintBasesPerRow - 1] >= 1)
        return peaks[kPrintBasesPerRow - 1];
    // A short read: its mean peak spacing, from the first peak to the last
    // whatever order the peaks come in.
    double spacing = kPrintSamplesPerBase;
    if (peaks.size() >= 2) {
        const auto [low, high] = std::minmax_element(peaks.begin(), peaks.end());
        const double mean = (static_cast<double>(*high) - *low) / static_cast<double>(peaks.size() - 1);
        if (mean >= 1.0) spacing = mean;
    }
    return spacing * kPrintBasesPerRow;
}

// A page of 4489 x 6544 units leaves 6344 below the header: rows of 906, two text bands of 50 and
// a curve band of 806.
PrintLayout fitPrintLayout(int width, int height, int sampleCount, int sampleMaximum,
                           const std::vector<int>& peaks) {
    PrintLayout layout;
    layout.width = std::max(0, width);
    layout.height = std::max(0, height);
    layout.seitenAnzahl = 1;
    layout.scale = static_cast<double>(layout.width) / printRowSamples(peaks);

    const int druckbarerBereich = std::max(0, layout.height - kPrintHeaderHeight);
    layout.platzJeZeile = druckbarerBereich / kPrintRowsPerPage;
    layout.fontbases = layout.platzJeZeile / 18;
    layout.platzFuerKurve = layout.platzJeZeile - 2 * layout.fontbases;
    // Leaves with one page and all sample counts at 0, which printRowsOfPage answers with no rows.
    if (layout.platzJeZeile < 1 || layout.width < 1 || sampleCount < 1) return layout;

    double curveHeight = layout.platzFuerKurve;
    if (sampleMaximum > 0) {
        layout.faktor = static_cast<double>(layout.platzFuerKurve) / sampleMaximum;
        curveHeight = layout.faktor * sampleMaximum;
    }
    // In the example 6344 / (806 + 100) is just above 7 and is cut to 7 rows.
    layout.anzahlZeilen =
        static_cast<int>(druckbarerBereich / (curveHeight + 2.0 * layout.fontbases));

    // Counts the samples left of the right edge but stops at the read's end, so a read of 200
    // samples that fits in one row gives 200.
    int perRow = 0;
    while (perRow < sampleCount && printSampleX(perRow, layout.scale) < layout.width) ++perRow;
    layout.punkteJeZeile = perRow;
    // Multiplied in 64 bits, then capped, as rows times samples can exceed an int.
    const long long perPage = static_cast<long long>(layout.anzahlZeilen) * perRow;
    layout.punkteJeSeite = static_cast<int>(std::min<long long>(perPage, INT_MAX));
    // Guards the division below against 0. The division rounds up, so a remainder gets a page of
    // its own.
    if (layout.punkteJeSeite < 1) return layout;
    layout.seitenAnzahl = sampleCount / layout.punkteJeSeite +
                          (sampleCount % layout.punkteJeSeite != 0 ? 1 : 0);
    return layout;
}

// Turned upside down because y grows downwards: with a maximum of 1000 and a band of 806, the
// value 1000 lies at 0, 250 at 604.5 and 0 at 806.
double printSampleY(int value, const PrintLayout& layout, int sampleMaximum) {
    if (sampleMaximum <= 0) return layout.platzFuerKurve;
    return (static_cast<double>(sampleMaximum) - value) * layout.faktor;
}

// A page number below 1 counts as page 1. The cap at INT_MAX is never below a sample count, so
// printRowsOfPage finds such a page empty.
int printFirstSampleOfPage(const PrintLayout& layout, int page) {
    const long long first = static_cast<long long>(std::max(0, page - 1)) * layout.punkteJeSeite;
    return static_cast<int>(std::min<long long>(first, INT_MAX));
}

std::vector<PrintRow> printRowsOfPage(const PrintLayout& layout, int sampleCount, int page) {
    std::vector<PrintRow> rows;
    if (layout.punkteJeSeite < 1 || page < 1) return rows;
    int kurvenStart = printFirstSampleOfPage(layout, page);
    if (kurvenStart >= sampleCount) return rows;
    const double scale = layout.scale;
    // Shifts a later page's first sample to the left edge; page 1 starts at sample 0 and needs no
    // shift.
    double kurvenAusgleich = page > 1 ? printSampleX(kurvenStart, scale) : 0.0;
    // The row that reaches the last sample steps back to the last but one, and this test then ends
    // the loop instead of opening another row there.
    for (int zeile = 0; zeile < kPrintRowsPerPage && kurvenStart + 2 < sampleCount; ++zeile) {
        PrintRow row;
        row.first = kurvenStart;
        row.offset = kurvenAusgleich;
        // The first row of a page letters from its first sample; a later row
        // starts on the sample the row above ended with, lettered there.
        row.firstPeak = zeile == 0 ? kurvenStart : kurvenStart + 1;
        // With a scale of 4 and a width of 400, the walk from sample 0 stops at 101 (x = 404). The
        // row letters peaks up to 100; the next one starts at 100 with offset 400 and letters from
        // 101.
        while (printSampleX(kurvenStart, scale) - kurvenAusgleich <= layout.width &&
               kurvenStart < sampleCount - 1)
            ++kurvenStart;
        row.last = kurvenStart;
        // The walk ends beyond the right edge, or on the read's last sample,
        // which then lies inside the row.
        const bool endsInside = printSampleX(kurvenStart, scale) - kurvenAusgleich <= layout.width;
        row.lastPeak = endsInside ? kurvenStart : kurvenStart - 1;
        rows.push_back(row);
        // The next row starts at the last sample inside this one.
        --kurvenStart;
        kurvenAusgleich = printSampleX(kurvenStart, scale);
    }
    return rows;
}

PrintTexts printTextsIn(int language) {
    switch (language) {
        case 1: return {"Page"};
        case 2: return {"Page"};
        default: return {"Seite"};
    }
}
