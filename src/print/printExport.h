// The printout's pages as a vector PDF, drawn without a display through
// cairo under a wx graphics context, and written atomically.
#pragma once

#include <wx/gdicmn.h>

#include <string>

class myPrintout;

enum class PrintPaper { A4, Letter };

// Page pixels of the PDF: 600 per inch, as on a common laser printer.
constexpr int kPdfPixelsPerInch = 600;

// The page of `paper` in page pixels.
wxSize printPaperPixels(PrintPaper paper);

// The paper named "a4" or "letter" (any case); false for another name.
bool printPaperFromName(const std::string& name, PrintPaper& paper);

// Fits `printout` to `paper` and writes all its pages to `path`, replacing
// an existing file only once the new one is complete. On failure returns
// false and says why in `error`; an existing file stays as it was.
bool writePrintoutPdf(myPrintout& printout, PrintPaper paper, const std::string& path,
                      std::string& error);
