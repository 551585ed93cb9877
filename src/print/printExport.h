// The printout's pages as a vector PDF, drawn without a display through
// cairo under a wx graphics context, and written atomically.
#pragma once

#include <cairo.h>
#include <wx/gdicmn.h>

#include <array>
#include <string>

#include "print/printLayout.h"
#include "print/printRead.h"

class PrintPage;

enum class PrintPaper { A4, Letter };

// The paper named "a4" or "letter" (any case); false for another name.
bool printPaperFromName(const std::string& name, PrintPaper& paper);

// Margins in millimetres, as the page set-up gives them.
struct PrintMargins {
    int left = kPrintDefaultMarginMM, top = kPrintDefaultMarginMM;
    int right = kPrintDefaultMarginMM, bottom = kPrintDefaultMarginMM;
};

// What a printout to PDF is made of, besides the read.
struct PrintRequest {
    PrintPaper paper = PrintPaper::A4;
    PrintMargins margins;
    std::array<std::string, 5> colours = {"black", "green", "red", "blue", "light grey"};  // G A T C N
    int language = 2;          // of the page texts: 0 German, 1 French, 2 English
    std::string fileName;      // in the header, as given (UTF-8)
};

// Lays `page` out on `paper` inside `margins` and writes all its pages as a
// PDF to `write`. False, with the reason in `error` and cairo's status in
// `status` (when given), when cairo reports a failure (of the surface, of
// drawing or of `write`).
bool drawPrintPdf(PrintPage& page, PrintPaper paper, const PrintMargins& margins,
                  cairo_write_func_t write, void* closure, std::string& error,
                  cairo_status_t* status = nullptr);

// The pages of `page` as a PDF file at `path`, replacing an existing file
// only once the new one is complete. On failure returns false and says why
// in `error`; an existing file stays as it was. Running out of memory is
// such a failure too, told in `outOfMemory` (when given).
bool writePrintPdf(PrintPage& page, PrintPaper paper, const PrintMargins& margins,
                   const std::string& path, std::string& error, bool* outOfMemory = nullptr);

// The printout of `read` as the request says on `page`, written as above;
// needs no display (the toolkit initialised, its stock lists made). The
// page's logo and measured fonts serve every read it prints, so that a run
// of many files decodes the logo and measures the fonts once; the page
// borrows `read` only while it writes. Running out of memory throws
// std::bad_alloc, as an allocation does, so that the caller reports it as
// it reports any other.
bool writePrintPdf(PrintPage& page, const PrintSource& read, const PrintRequest& request, const std::string& path,
                   std::string& error);

// Sets up the text of a printout on `paper` inside `margins` by drawing an
// empty read's page on `page`, which keeps the fonts it measured for the
// reads it prints next on that paper. The font libraries start helper
// threads the first time they find and measure fonts, and a thread that
// cannot be made (no room for its stack) aborts the process; done before a
// trace is loaded, that happens while memory is still free, and a later
// lack of memory is one the printout can report.
void preparePrintText(PrintPage& page, PrintPaper paper, const PrintMargins& margins = PrintMargins());

// The printout's logo, decoded from the program's pictures.
class wxBitmap;
wxBitmap printLogoBitmap();
