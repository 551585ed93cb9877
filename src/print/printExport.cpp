#include "print/printExport.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>

#include <cstring>
#include <memory>

#include "formats/atomicFile.h"
#include "print/myPrintout.h"

namespace {

// A4 is 210 x 297 mm, Letter 8.5 x 11 inches.
struct PaperSize {
    double widthInches, heightInches;
};

PaperSize paperSize(PrintPaper paper) {
    if (paper == PrintPaper::Letter) return {8.5, 11.0};
    return {210.0 / 25.4, 297.0 / 25.4};
}

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

wxSize printPaperPixels(PrintPaper paper) {
    const PaperSize size = paperSize(paper);
    return wxSize(static_cast<int>(size.widthInches * kPdfPixelsPerInch + 0.5),
                  static_cast<int>(size.heightInches * kPdfPixelsPerInch + 0.5));
}

bool printPaperFromName(const std::string& name, PrintPaper& paper) {
    std::string lower;
    for (char c : name) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "a4") paper = PrintPaper::A4;
    else if (lower == "letter") paper = PrintPaper::Letter;
    else return false;
    return true;
}

bool writePrintoutPdf(myPrintout& printout, PrintPaper paper, const std::string& path,
                      std::string& error) {
    const PaperSize size = paperSize(paper);
    const wxSize pixels = printPaperPixels(paper);
    printout.fitToPage(pixels);

    std::string bytes;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
        appendToString, &bytes, size.widthInches * 72.0, size.heightInches * 72.0);
    cairo_t* cr = cairo_create(surface);
    // Page pixels to PDF points.
    cairo_scale(cr, 72.0 / kPdfPixelsPerInch, 72.0 / kPdfPixelsPerInch);
    {
        wxGraphicsContext* gc = wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr);
        if (!gc) {
            cairo_destroy(cr);
            cairo_surface_destroy(surface);
            error = "cannot draw: no graphics context";
            return false;
        }
        wxGCDC dc(gc);  // owns gc
        for (int page = 1; page <= printout.seitenAnzahl; ++page) {
            printout.drawPrintPage(dc, page);
            gc->Flush();
            cairo_show_page(cr);
        }
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot draw the pages: ") + cairo_status_to_string(status);
        return false;
    }
    int err = 0;
    if (!saveFileAtomically(path.c_str(), bytes.data(), bytes.size(), &err)) {
        error = cannotWriteText(err);
        return false;
    }
    return true;
}
