#include "print/viewExport.h"

#include <cairo-svg.h>
#include <cairo.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>

#include "formats/atomicFile.h"
#include "formats/shownRead.h"
#include "views/ownBasesWindow.h"
#include "views/ownTracesWindow.h"
#include "views/stripPicture.h"
#include "views/tracePicture.h"

namespace {

struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextFree {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;
using Context = std::unique_ptr<cairo_t, ContextFree>;

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The strip over `area`'s columns and the curves of `area` below it, on a
// white ground, drawn on a cairo surface of width x height pixels.
bool drawOn(cairo_surface_t* surface, lumtraviews::StripPicture* strip, int stripHeight,
            lumtraviews::TracePicture& trace, const wxRect& area, std::string& error) {
    Context cr(cairo_create(surface));
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot draw the picture: ") + cairo_status_to_string(cairo_status(cr.get()));
        return false;
    }
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    wxGraphicsContext* gc = wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr.get());
    if (!gc) {
        error = "cannot draw the picture: no graphics context";
        return false;
    }
    {
        wxGCDC dc(gc);  // owns gc
        if (strip && stripHeight > 0) strip->draw(dc, wxRect(area.x, 0, area.width, stripHeight), wxPoint(0, 0));
        trace.draw(dc, area, wxPoint(0, stripHeight));
        gc->Flush();
    }
    cairo_surface_flush(surface);
    return true;
}

// cairo names the drawing's group after a counter of every surface the
// process has made ("surface25"), so the same picture would differ with
// what was drawn before it; the group is named "surface1" in every file.
void numberSurfaceOne(std::string& svg) {
    const std::string key = "<g id=\"surface";
    const std::size_t at = svg.find(key);
    if (at == std::string::npos) return;
    const std::size_t digits = at + key.size();
    std::size_t end = digits;
    while (end < svg.size() && svg[end] >= '0' && svg[end] <= '9') ++end;
    if (end == digits || end >= svg.size() || svg[end] != '"') return;
    svg.replace(digits, end - digits, "1");
}

// The picture as PNG or SVG bytes.
bool drawImage(lumtraviews::StripPicture* strip, int stripHeight, lumtraviews::TracePicture& trace,
               const wxRect& area, ViewImageFormat format, std::string& bytes, std::string& error) {
    const int width = area.width;
    const int height = stripHeight + area.height;
    if (width < 1 || height < 1 || width > kMaxViewImageSide || height > kMaxViewImageSide) {
        error = "cannot draw a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels (each side 1 to " + std::to_string(kMaxViewImageSide) + ")";
        return false;
    }
    Surface surface(format == ViewImageFormat::Png
                        ? cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)
                        : cairo_svg_surface_create_for_stream(appendToString, &bytes, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot draw the picture: ") + cairo_status_to_string(cairo_surface_status(surface.get()));
        return false;
    }
    // One SVG unit per pixel, as the PNG has them.
    if (format == ViewImageFormat::Svg) cairo_svg_surface_set_document_unit(surface.get(), CAIRO_SVG_UNIT_PX);
    if (!drawOn(surface.get(), strip, stripHeight, trace, area, error)) return false;
    cairo_status_t status = CAIRO_STATUS_SUCCESS;
    if (format == ViewImageFormat::Png) {
        status = cairo_surface_write_to_png_stream(surface.get(), appendToString, &bytes);
    } else {
        cairo_surface_finish(surface.get());
        status = cairo_surface_status(surface.get());
    }
    if (status != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot draw the picture: ") + cairo_status_to_string(status);
        return false;
    }
    if (format == ViewImageFormat::Svg) numberSurfaceOne(bytes);
    return true;
}

bool save(const std::string& path, const std::string& bytes, std::string& error) {
    int err = 0;
    if (!saveFileAtomically(path.c_str(), bytes.data(), bytes.size(), &err)) {
        error = err ? cannotWriteText(err) : "cannot write: the file could not be saved";
        return false;
    }
    return true;
}

}  // namespace

bool viewImageFormatOf(const std::string& path, ViewImageFormat& format) {
    if (path.size() < 4) return false;
    std::string ending = path.substr(path.size() - 4);
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ending == ".png") format = ViewImageFormat::Png;
    else if (ending == ".svg") format = ViewImageFormat::Svg;
    else return false;
    return true;
}

bool writeTraceImage(const ShownRead& shown, const ImageRequest& request, const std::string& path,
                     std::string& error, bool& usage) {
    usage = false;
    const int count = shown.baseCount();
    if (request.from > 1 && request.from > count) {
        usage = true;
        error = "--from " + std::to_string(request.from) + ": the read has " + std::to_string(count) + " bases";
        return false;
    }
    // The record stays the caller's; the pictures only look at it.
    const std::shared_ptr<const ShownRead> read(std::shared_ptr<const ShownRead>(), &shown);
    // The view's levels 1, 2, 3 give 1, 2, 4 times half a pixel per sample
    // in a view 1260 pixels wide.
    const int multiplier = request.zoom == 3 ? 4 : request.zoom == 1 ? 1 : 2;
    const double scale = multiplier * (kImageViewWidth / 1260.0) * 0.5;

    lumtraviews::TracePicture trace;
    trace.setRead(read);
    trace.setScale(scale);
    trace.setHeight(kImageViewHeight);
    trace.setPens(wxPen(wxColour("black")), wxPen(wxColour("green")), wxPen(wxColour("red")),
                  wxPen(wxColour("blue")));
    lumtraviews::StripPicture strip(lumtraviews::StripPicture::Role::Bases);
    strip.setRead(read, false);
    strip.setScale(scale, multiplier);
    strip.setShown(true, true);
    strip.setColours(wxColour("black"), wxColour("green"), wxColour("red"), wxColour("blue"),
                     wxColour("light grey"));

    // From halfway between the base before `from` and `from` to halfway
    // between the last base asked for and the next; the ends of the trace
    // where there is no neighbour.
    const int traceWidth = std::max(1, trace.lastSampleX());
    const auto halfwayBefore = [&](long base) {  // base counted from 0
        if (base <= 0 || count == 0) return 0.0;
        if (base >= count) return static_cast<double>(traceWidth);
        return (strip.positionAt(static_cast<int>(base - 1)) + strip.positionAt(static_cast<int>(base))) / 2.0;
    };
    const double left = halfwayBefore(request.from - 1);
    const double right = request.bases > 0 ? halfwayBefore(request.from - 1 + request.bases) : left + kImageViewWidth;
    const int x = std::clamp(static_cast<int>(left), 0, traceWidth - 1);
    const int width = std::max(1, std::min(static_cast<int>(std::ceil(right)), traceWidth) - x);
    const wxRect area(x, 0, width, kImageViewHeight);
    strip.setViewStart(area.x);

    std::string bytes;
    if (!drawImage(&strip, kImageStripHeight, trace, area, request.format, bytes, error)) return false;
    return save(path, bytes, error);
}

bool writeViewImage(ownTracesWindow& view, const wxRect& area, ViewImageFormat format,
                    const std::string& path, std::string& error) {
    const int above = view.stripHeight();
    lumtraviews::StripPicture* strip = above > 0 ? &view.baseWindow->picture() : nullptr;
    if (strip) strip->setViewStart(area.x);
    std::string bytes;
    if (!drawImage(strip, above, view.picture(), area, format, bytes, error)) return false;
    return save(path, bytes, error);
}
