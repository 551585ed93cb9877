#include "print/viewExport.h"

#include <wx/dcmemory.h>
#include <wx/dcsvg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "formats/atomicFile.h"
#include "views/ownBasesWindow.h"
#include "views/ownTracesWindow.h"

namespace {

// The picture as PNG bytes: drawn on a memory DC over a bitmap.
bool drawPng(ownTracesWindow& view, const wxRect& area, int width, int height, std::string& bytes) {
    wxBitmap bitmap(width, height, 24);
    if (!bitmap.IsOk()) return false;
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        view.drawStacked(dc, area);
        dc.SelectObject(wxNullBitmap);
    }
    wxMemoryOutputStream out;
    if (!bitmap.ConvertToImage().SaveFile(out, wxBITMAP_TYPE_PNG)) return false;
    bytes.resize(out.GetSize());
    out.CopyTo(&bytes[0], bytes.size());
    return true;
}

// Draws through `draw` on an SVG DC of the given size and returns the
// SVG text; the SVG DC writes a file, here a temporary one.
bool svgOf(int width, int height, const std::function<void(wxDC&)>& draw, std::string& svg) {
    const wxString temporary = wxFileName::CreateTempFileName("lumtra-image");
    if (temporary.empty()) return false;
    {
        // 96 pixels per inch, as SVG viewers take a pixel.
        wxSVGFileDC dc(temporary, width, height, 96.0, "Chromatogram");
        draw(dc);
    }
    bool read = false;
    {
        std::ifstream file(temporary.fn_str(), std::ios::binary);
        std::ostringstream content;
        content << file.rdbuf();
        read = !file.bad();
        svg = content.str();
    }
    wxRemoveFile(temporary);
    return read && !svg.empty();
}

// What lies inside the root element of an SVG text; clip-path ids get
// `prefix`, so that two bodies can share one document.
bool svgBody(const std::string& svg, const std::string& prefix, std::string& body) {
    const std::size_t root = svg.find("<svg");
    const std::size_t start = root == std::string::npos ? root : svg.find('>', root);
    const std::size_t end = svg.rfind("</svg>");
    if (start == std::string::npos || end == std::string::npos || end < start) return false;
    body = svg.substr(start + 1, end - start - 1);
    for (const std::string& from : {std::string("id=\"clip"), std::string("url(#clip")}) {
        const std::string to = from.substr(0, from.size() - 4) + prefix + "clip";
        for (std::size_t at = body.find(from); at != std::string::npos; at = body.find(from, at + to.size()))
            body.replace(at, from.size(), to);
    }
    return true;
}

// The picture as SVG text. The SVG DC places clipping rectangles correctly
// only when no origin is set, so the strip and the view are each drawn in
// their own trace pixels and placed by nested SVG viewports.
bool drawSvg(ownTracesWindow& view, const wxRect& area, int width, int height, std::string& bytes) {
    const int above = view.stripHeight();
    std::string stripSvg, viewSvg, stripBody, viewBody;
    if (above > 0 &&
        !(svgOf(area.GetRight() + 1, above,
                [&](wxDC& dc) { view.baseWindow->draw(dc, wxRect(area.x, 0, area.width, above)); }, stripSvg) &&
          svgBody(stripSvg, "strip-", stripBody)))
        return false;
    if (!svgOf(area.GetRight() + 1, area.GetBottom() + 1, [&](wxDC& dc) { view.draw(dc, area); }, viewSvg) ||
        !svgBody(viewSvg, "view-", viewBody))
        return false;
    const auto viewport = [](int y, int w, int h, int fromX, int fromY) {
        return "<svg x=\"0\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(w) + "\" height=\"" +
               std::to_string(h) + "\" viewBox=\"" + std::to_string(fromX) + " " + std::to_string(fromY) + " " +
               std::to_string(w) + " " + std::to_string(h) + "\">";
    };
    bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" +
            std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
            std::to_string(width) + " " + std::to_string(height) + "\">\n<title>Chromatogram</title>\n";
    if (above > 0) bytes += viewport(0, area.width, above, area.x, 0) + stripBody + "</svg>\n";
    bytes += viewport(above, area.width, area.height, area.x, area.y) + viewBody + "</svg>\n</svg>\n";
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

bool writeViewImage(ownTracesWindow& view, const wxRect& area, ViewImageFormat format,
                    const std::string& path, std::string& error) {
    const int width = area.width;
    const int height = view.stripHeight() + area.height;
    if (width < 1 || height < 1 || width > kMaxViewImageSide || height > kMaxViewImageSide) {
        error = "cannot draw a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels (each side 1 to " + std::to_string(kMaxViewImageSide) + ")";
        return false;
    }
    std::string bytes;
    const bool drawn = format == ViewImageFormat::Png ? drawPng(view, area, width, height, bytes)
                                                      : drawSvg(view, area, width, height, bytes);
    if (!drawn) {
        error = "cannot draw the picture";
        return false;
    }
    int err = 0;
    if (!saveFileAtomically(path.c_str(), bytes.data(), bytes.size(), &err)) {
        error = cannotWriteText(err);
        return false;
    }
    return true;
}
