/*
 * Turns the pages of a PrintPage into PDF bytes through a cairo surface and hands them to a write
 * callback. The page must already hold its read, since it is fitted to the paper before the first
 * drawing and its page count is taken after that. Saving to a path collects the whole PDF in
 * memory first and touches the file only once cairo has reported success. The variant for one
 * request lends the page a read and sets its texts and colours before it takes that same path. The
 * warm-up also draws through it, with a callback that drops the bytes.
 */
#include "print/printExport.h"

#include <cairo-pdf.h>
#include <wx/bitmap.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "formats/atomicFile.h"
#include "print/printPage.h"
#include "resources/resources.h"

namespace {

// cairo objects, each released once on every path.
struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextRelease {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using Context = std::unique_ptr<cairo_t, ContextRelease>;

// The callback is called from cairo's C code, which a C++ exception must not cross. A failed
// allocation therefore becomes a status, which cairo keeps on the surface and drawPrintPdf later
// finds there.
cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    try {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        return CAIRO_STATUS_NO_MEMORY;
    }
    return CAIRO_STATUS_SUCCESS;
}

// True means failure, with a text such as "cannot make the PDF: out of memory". On success neither
// `error` nor `told` is touched, so the caller must initialise the status it reads.
bool failed(cairo_status_t status, const char* what, std::string& error, cairo_status_t* told) {
    if (status == CAIRO_STATUS_SUCCESS) return false;
    error = std::string(what) + ": " + cairo_status_to_string(status);
    if (told) *told = status;
    return true;
}

// Gives `page` the read for its lifetime and takes it back after, on every
// path: a page that serves many files keeps no read alive between them,
// nor a pointer into one that is gone.
class LentRead {
public:
    LentRead(PrintPage& page, const PrintSource& read) : page(page) { page.setRead(read); }
    ~LentRead() { page.setRead(PrintSource()); }
    // A copy would take the read back from the page at its own end, while the first object still
    // lends it.
    LentRead(const LentRead&) = delete;
    LentRead& operator=(const LentRead&) = delete;

private:
    PrintPage& page;
};

constexpr double kPointsPerInch = 72.0;
constexpr double kMMPerInch = 25.4;

}  // namespace

// Folds only ASCII letters, so the result does not depend on the locale. For an unknown name
// `paper` keeps its value.
bool printPaperFromName(const std::string& name, PrintPaper& paper) {
    std::string lower;
    for (char c : name) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "a4") paper = PrintPaper::A4;
    else if (lower == "letter") paper = PrintPaper::Letter;
    else return false;
    return true;
}

bool drawPrintPdf(PrintPage& page, PrintPaper paper, const PrintMargins& margins,
                  cairo_write_func_t write, void* closure, std::string& error, cairo_status_t* status) {
    // Letter is defined in inches and A4 in millimetres. In points, A4 comes to about 595.28 x
    // 841.89 and Letter to 612 x 792.
    const double widthInches = paper == PrintPaper::Letter ? 8.5 : 210.0 / kMMPerInch;
    const double heightInches = paper == PrintPaper::Letter ? 11.0 : 297.0 / kMMPerInch;
    const PrintArea area = printAreaOf(widthInches * kMMPerInch, heightInches * kMMPerInch, margins.left,
                                       margins.top, margins.right, margins.bottom);
    // Must precede the loop over the pages, whose number depends on the fit. A4 with 10 mm margins
    // gives 4961 - 236 - 236 = 4489 units across and 7016 - 472 = 6544 down.
    page.fit(wxSize(area.width, area.height));

    Surface surface(cairo_pdf_surface_create_for_stream(write, closure, widthInches * kPointsPerInch,
                                                        heightInches * kPointsPerInch));
    // cairo returns an object even when creation fails and records the error in it, so the status
    // is tested and not the pointer.
    if (failed(cairo_surface_status(surface.get()), "cannot make the PDF", error, status)) return false;
    Context cr(cairo_create(surface.get()));
    if (failed(cairo_status(cr.get()), "cannot draw the PDF", error, status)) return false;
    // Page units to PDF points, from the top left corner inside the margins.
    const double pointsPerUnit = kPointsPerInch / kPrintUnitsPerInch;
    // One unit is 72 / 600 = 0.12 points. The scale comes before the translation so that the
    // margins can be given in page units: 236 units move the origin by 28.32 points.
    cairo_scale(cr.get(), pointsPerUnit, pointsPerUnit);
    cairo_translate(cr.get(), area.left, area.top);
    {
        // The inner block ends the DC and its graphics context before the cairo context beneath
        // them is released.
        wxGraphicsContext* gc = wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr.get());
        if (!gc) {
            // `status` is left alone here, so writePrintPdf sees its initial success value and
            // does not take this for a lack of memory.
            error = "cannot draw the PDF: no graphics context";
            return false;
        }
        wxGCDC dc(gc);  // owns gc
        for (int number = 1; number <= page.pageCount(); ++number) {
            page.draw(dc, number);
            gc->Flush();
            // Emits the page and begins a blank one. The scale and translation stay in the cairo
            // context and need no setting again.
            cairo_show_page(cr.get());
            // A cairo context stays in its error state once it has failed, so the remaining pages
            // would draw nothing.
            if (failed(cairo_status(cr.get()), "cannot draw the PDF", error, status)) return false;
        }
    }
    cr.reset();
    // Finishing writes the rest of the PDF through `write`, so a failure can still arise here and
    // the status is read only afterwards.
    cairo_surface_finish(surface.get());
    return !failed(cairo_surface_status(surface.get()), "cannot write the PDF", error, status);
}

bool writePrintPdf(PrintPage& page, PrintPaper paper, const PrintMargins& margins, const std::string& path,
                   std::string& error, bool* outOfMemory) {
    if (outOfMemory) *outOfMemory = false;
    std::string bytes;
    cairo_status_t status = CAIRO_STATUS_SUCCESS;
    bool drawn = false;
    try {
        drawn = drawPrintPdf(page, paper, margins, appendToString, &bytes, error, &status);
    } catch (const std::bad_alloc&) {
        // Memory can also run out in the drawing code itself, outside the callback. Both cases end
        // in the same status for the test below.
        status = CAIRO_STATUS_NO_MEMORY;
        error = "not enough memory";
    }
    if (!drawn) {
        if (outOfMemory) *outOfMemory = status == CAIRO_STATUS_NO_MEMORY;
        return false;
    }
    int err = 0;
    if (!saveFileAtomically(path.c_str(), bytes.data(), bytes.size(), &err)) {
        error = cannotWriteText(err);
        if (outOfMemory) *outOfMemory = err == ENOMEM;
        return false;
    }
    return true;
}

bool writePrintPdf(PrintPage& page, const PrintSource& read, const PrintRequest& request, const std::string& path,
                   std::string& error) {
    // Declared first so that the read is taken back on each way out, the throw below included.
    const LentRead lent(page, read);
    page.setFileName(wxString::FromUTF8(request.fileName.c_str()));
    const auto& c = request.colours;
    page.setColours(c[0], c[1], c[2], c[3], c[4]);
    page.setLanguage(request.language);
    bool outOfMemory = false;
    if (writePrintPdf(page, request.paper, request.margins, path, error, &outOfMemory)) return true;
    if (outOfMemory) throw std::bad_alloc();
    return false;
}

void preparePrintText(PrintPage& page, PrintPaper paper, const PrintMargins& margins) {
    // A row of ten bases, so that the header's font, the letters' font and
    // the letters' glyphs are all set up.
    constexpr int kSamples = 200;
    // Flat curves are enough, as only the text matters here. The peaks run from 10 to 118, 12
    // apart, so a row spans 12 x 95 = 1140 samples and the 200 fit in one.
    ShownSamples flat(kSamples, 0);
    const std::string bases = "ACGTNACGTN";
    std::vector<int> peaks, order;
    for (int i = 0; i < static_cast<int>(bases.size()); ++i) {
        peaks.push_back(10 + 12 * i);
        order.push_back(i);
    }
    PrintSource source;
    for (auto& channel : source.channels) channel = &flat;
    source.samples = kSamples;
    source.bases = &bases;
    source.peaks = &peaks;
    source.peakOrder = &order;
    // Drawn without the logo: its picture would be compressed only to be
    // thrown away.
    const wxBitmap logo = page.logo();
    page.setLogo(wxBitmap());
    {
        // The source only points at the local vectors and string, so the page must give it up
        // before they go.
        const LentRead lent(page, source);
        std::string ignored;
        const cairo_write_func_t discard = [](void*, const unsigned char*, unsigned int) {
            return CAIRO_STATUS_SUCCESS;
        };
        // The result is dropped on purpose: no document is wanted, and a later real printout
        // reports its own failure.
        drawPrintPdf(page, paper, margins, discard, nullptr, ignored);
    }
    page.setLogo(logo);
}

wxBitmap printLogoBitmap() {
    // Registers the PNG handler only when there is none, so repeated calls add no duplicates.
    // wxImage owns the handler from then on.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream stream(Lumtraklein_png, Lumtraklein_png_size);
    wxImage image;
    // A picture that cannot be decoded gives an invalid bitmap instead of an error.
    if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG)) return wxBitmap();
    return wxBitmap(image);
}
