// Page arithmetic of the chromatogram printout: how a read is fitted to a
// page and which samples and bases each page and row shows. Plain numbers
// only, so that it can be checked without a device context.
#pragma once

#include <vector>

// Height of the page header in page pixels; the first row starts below it.
constexpr int kPrintHeaderHeight = 200;
// Rows of curves on every page.
constexpr int kPrintRowsPerPage = 7;
// The peak of this base (counted from 1) is mapped to a row's right edge.
constexpr int kPrintBasesPerRow = 95;

struct PrintLayout {
    int width = 0, height = 0;  // page size in page pixels
    double scale = 0.0;         // page pixels per sample
    int platzJeZeile = 0;       // height of a row
    int fontbases = 0;          // height of the number band and of the letter band
    int platzFuerKurve = 0;     // height of the curve band
    double faktor = 0.0;        // page pixels per unit of sample value
    int anzahlZeilen = 0;       // rows per page
    int punkteJeZeile = 0;      // samples per row
    int punkteJeSeite = 0;      // samples per page
    int seitenAnzahl = 0;       // pages
};

// The sample index whose x becomes the page width: the peak of the 95th
// base; of the last base for shorter reads; the last sample for a read
// without bases. Never below 1, so the scale stays finite.
int printScaleReference(const std::vector<int>& peaks, int sampleCount);

// Fits a read of `sampleCount` samples with largest value `sampleMaximum`
// and the given base peaks to a page of width x height pixels. A read of 0
// or 1 samples, or a page too small for a row, gets one page with no rows.
PrintLayout fitPrintLayout(int width, int height, int sampleCount, int sampleMaximum,
                           const std::vector<int>& peaks);

// x of sample `index` on the row, before the row's offset is taken off.
inline double printSampleX(int index, double scale) { return index * scale; }

// y of a sample value inside the curve band (0 at its top). A largest value
// of 0 or less draws every curve flat on the band's bottom.
double printSampleY(int value, const PrintLayout& layout, int sampleMaximum);

// First sample of page `page` (counted from 1).
int printFirstSampleOfPage(const PrintLayout& layout, int page);

// First base whose x is not less than `x`; the base count when none is.
int printFirstBaseAt(const std::vector<double>& basePositions, double x);

// One row of a page: the curves run from sample `first` to sample `last`,
// drawn `offset` pixels to the left; the row carries the letters of the
// bases not yet drawn whose peaks lie before `last`.
struct PrintRow {
    int first = 0;
    int last = 0;
    double offset = 0.0;
};

// The rows of page `page`. Each row stops at the first sample beyond the
// right edge and the next row starts one sample earlier, so the segment
// that crosses the edge is drawn at both ends.
std::vector<PrintRow> printRowsOfPage(const PrintLayout& layout, const std::vector<double>& sampleX,
                                      int page);
