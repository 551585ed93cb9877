#include "print/printLayout.h"

#include <algorithm>
#include <climits>

int printScaleReference(const std::vector<int>& peaks, int sampleCount) {
    int reference = 0;
    if (peaks.size() >= static_cast<std::size_t>(kPrintBasesPerRow))
        reference = peaks[kPrintBasesPerRow - 1];
    else if (!peaks.empty())
        reference = peaks.back();
    else
        reference = sampleCount - 1;
    // A peak at sample 0 (or before it, in a damaged file) cannot set a scale.
    if (reference < 1) reference = std::max(1, sampleCount - 1);
    return reference;
}

PrintLayout fitPrintLayout(int width, int height, int sampleCount, int sampleMaximum,
                           const std::vector<int>& peaks) {
    PrintLayout layout;
    layout.width = std::max(0, width);
    layout.height = std::max(0, height);
    layout.seitenAnzahl = 1;
    layout.scale = static_cast<double>(layout.width) / printScaleReference(peaks, sampleCount);

    const int druckbarerBereich = std::max(0, layout.height - kPrintHeaderHeight);
    layout.platzJeZeile = druckbarerBereich / kPrintRowsPerPage;
    layout.fontbases = layout.platzJeZeile / 18;
    layout.platzFuerKurve = layout.platzJeZeile - 2 * layout.fontbases;
    if (layout.platzJeZeile < 1 || layout.width < 1 || sampleCount < 1) return layout;

    double curveHeight = layout.platzFuerKurve;
    if (sampleMaximum > 0) {
        layout.faktor = static_cast<double>(layout.platzFuerKurve) / sampleMaximum;
        curveHeight = layout.faktor * sampleMaximum;
    }
    layout.anzahlZeilen =
        static_cast<int>(druckbarerBereich / (curveHeight + 2.0 * layout.fontbases));

    int perRow = 0;
    while (perRow < sampleCount && printSampleX(perRow, layout.scale) < layout.width) ++perRow;
    layout.punkteJeZeile = perRow;
    const long long perPage = static_cast<long long>(layout.anzahlZeilen) * perRow;
    layout.punkteJeSeite = static_cast<int>(std::min<long long>(perPage, INT_MAX));
    if (layout.punkteJeSeite < 1) return layout;
    layout.seitenAnzahl = sampleCount / layout.punkteJeSeite +
                          (sampleCount % layout.punkteJeSeite != 0 ? 1 : 0);
    return layout;
}

double printSampleY(int value, const PrintLayout& layout, int sampleMaximum) {
    if (sampleMaximum <= 0) return layout.platzFuerKurve;
    return (static_cast<double>(sampleMaximum) - value) * layout.faktor;
}

int printFirstSampleOfPage(const PrintLayout& layout, int page) {
    const long long first = static_cast<long long>(std::max(0, page - 1)) * layout.punkteJeSeite;
    return static_cast<int>(std::min<long long>(first, INT_MAX));
}

int printFirstBaseAt(const std::vector<double>& basePositions, double x) {
    int base = 0;
    const int count = static_cast<int>(basePositions.size());
    while (base < count && basePositions[base] < x) ++base;
    return base;
}

std::vector<PrintRow> printRowsOfPage(const PrintLayout& layout, const std::vector<double>& sampleX,
                                      int page) {
    std::vector<PrintRow> rows;
    const int sampleCount = static_cast<int>(sampleX.size());
    if (layout.punkteJeSeite < 1 || page < 1) return rows;
    int kurvenStart = printFirstSampleOfPage(layout, page);
    if (kurvenStart >= sampleCount) return rows;
    double kurvenAusgleich = page > 1 ? sampleX[kurvenStart] : 0.0;
    for (int zeile = 0; zeile < kPrintRowsPerPage && kurvenStart + 2 < sampleCount; ++zeile) {
        PrintRow row;
        row.first = kurvenStart;
        row.offset = kurvenAusgleich;
        while (sampleX[kurvenStart] - kurvenAusgleich <= layout.width &&
               kurvenStart < sampleCount - 1)
            ++kurvenStart;
        row.last = kurvenStart;
        rows.push_back(row);
        // The next row starts at the last sample inside this one.
        --kurvenStart;
        kurvenAusgleich = sampleX[kurvenStart];
    }
    return rows;
}
