// Page arithmetic of the chromatogram printout: how a read is fitted to a
// page and which samples and bases each page and row shows. Plain numbers
// only, so that it can be checked without a device context.
//
// Every length is in page units, 600 to the inch of paper, whatever the
// device: the printer, the preview's bitmap and the PDF all draw the same
// page, only mapped onto their own pixels.
#pragma once

#include <string>
#include <vector>

// Page units per inch of paper.
constexpr int kPrintUnitsPerInch = 600;
// Height of the page header; the first row starts below it.
constexpr int kPrintHeaderHeight = 200;
// Rows of curves on every page.
constexpr int kPrintRowsPerPage = 7;
// A row spans the samples of this many bases: up to the peak of the 95th
// base of a read that has one, else this many times the read's mean peak
// spacing.
constexpr int kPrintBasesPerRow = 95;
// The peak spacing assumed for a read whose peaks give none.
constexpr double kPrintSamplesPerBase = 12.0;
// Margin on every side of the paper when the page set-up names none.
constexpr int kPrintDefaultMarginMM = 10;

// The printable part of the paper: the rectangle inside the margins, in page
// units from the paper's top left corner.
struct PrintArea {
    int left = 0, top = 0;
    int width = 0, height = 0;
};

// The area inside margins of left/top/right/bottom millimetres on a paper of
// the given size in millimetres. Margins that leave no room give an empty area.
PrintArea printAreaOf(double paperWidthMM, double paperHeightMM, double leftMM, double topMM,
                      double rightMM, double bottomMM);

struct PrintLayout {
    int width = 0, height = 0;  // page size in page units
    double scale = 0.0;         // page units per sample
    int platzJeZeile = 0;       // height of a row
    int fontbases = 0;          // height of the number band and of the letter band
    int platzFuerKurve = 0;     // height of the curve band
    double faktor = 0.0;        // page units per unit of sample value
    int anzahlZeilen = 0;       // rows per page
    int punkteJeZeile = 0;      // samples per row
    int punkteJeSeite = 0;      // samples per page
    int seitenAnzahl = 0;       // pages
};

// The samples one row spans: the peak of the 95th base; for a read with
// fewer bases (or a 95th peak at sample 0) 95 times its mean peak spacing,
// or 95 x 12 where its peaks give no spacing. Always at least 1.
double printRowSamples(const std::vector<int>& peaks);

// Fits a read of `sampleCount` samples with largest value `sampleMaximum`
// and the given base peaks to a page of width x height units. A read of 0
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

// One row of a page: the curves run from sample `first` to sample `last`,
// drawn `offset` units to the left. The row carries the letters of the bases
// whose peaks lie from `firstPeak` to `lastPeak` (samples, inclusive); an
// empty range when `firstPeak` > `lastPeak`.
struct PrintRow {
    int first = 0;
    int last = 0;
    double offset = 0.0;
    int firstPeak = 0;
    int lastPeak = -1;
};

// The rows of page `page` of a read of `sampleCount` samples. Each row stops
// at the first sample beyond the right edge and the next row starts one
// sample earlier, so the segment that crosses the edge is drawn at both
// ends; a base whose peak is that shared sample is lettered once, in the
// row it ends.
std::vector<PrintRow> printRowsOfPage(const PrintLayout& layout, int sampleCount, int page);

// The printout's own texts in the interface language (0 German, 1 French,
// 2 English; any other number gives German, as the printout was first made).
struct PrintTexts {
    std::string page;  // "Seite": before "N/M" at the top right
};
PrintTexts printTextsIn(int language);
