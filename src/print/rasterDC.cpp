#include "print/rasterDC.h"

#include <cairo.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>
#include <wx/region.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

// ------------------------------------------------------------- text ----

struct Extent {
    wxCoord width = 0, height = 0, descent = 0, leading = 0;
};

// One character of one font at one scale and sub-pixel position: how much
// of each pixel its ink covers (0 .. 255), the mask's first pixel `left`,
// `top` pixels from the pixel in which the character's top left corner lies.
struct GlyphMask {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> coverage;
};

// A glyph is drawn at the nearest of kPhases x kPhases positions inside a
// pixel: a letter lands within an eighth of a pixel of where it belongs.
constexpr int kPhases = 4;
// Room round a character's box for ink that reaches past it.
constexpr int kPad = 2;
// Past these counts a font's caches start afresh (a picture of many
// different numbers cannot grow them without bound).
constexpr std::size_t kMaxExtents = 4096, kMaxGlyphs = 4096;

// A character drawn as a full-size picture draws it, on an alpha
// surface at full size, its top left corner on the whole pixel (atX,
// atY) that the last phase puts it on: what each phase's mask is shrunk
// from, drawn once for all of them (a letter drawn a whole pixel further
// on is the same pixels moved).
struct FullGlyph {
    int width = 0, height = 0;  // the masks' size
    int fullWidth = 0, fullHeight = 0, stride = 0;
    double atX = 0, atY = 0;
    std::vector<unsigned char> alpha;  // empty: not drawn
};

struct FontText {
    wxFont font;
    std::unordered_map<std::wstring, Extent> extents;
    std::unordered_map<uint32_t, double> advances;   // by character, full size
    std::unordered_map<uint64_t, GlyphMask> glyphs;  // by character, scale, phases
    std::unordered_map<uint64_t, FullGlyph> fullGlyphs;  // by character, scale
};

struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextFree {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// The fonts, measured text and glyph masks of the process. Text is
// measured on a graphics DC over a cairo image surface, as a full-size
// picture measures it, so both lay out the same.
class TextStore {
public:
    static TextStore& instance() {
        static TextStore store;
        return store;
    }

    std::mutex lock;

    // The number of `font` in the store (added when new); -1 for a font
    // that is not set up.
    int fontIndex(const wxFont& font) {
        if (!font.IsOk()) return -1;
        const wxString key = font.GetNativeFontInfoDesc() + (font.GetUnderlined() ? "|u" : "") +
                             (font.GetStrikethrough() ? "|s" : "");
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == key) return static_cast<int>(i);
        keys.push_back(key);
        fonts.push_back(std::make_unique<FontText>());
        fonts.back()->font = font;
        return static_cast<int>(fonts.size() - 1);
    }
    FontText& font(int index) { return *fonts[static_cast<std::size_t>(index)]; }

    // The number of the scale (scaleX, scaleY) in the store.
    int scaleIndex(double scaleX, double scaleY) {
        for (std::size_t i = 0; i < scales.size(); ++i)
            if (scales[i].first == scaleX && scales[i].second == scaleY) return static_cast<int>(i);
        if (scales.size() >= 256) {  // glyphs are keyed by 8 bits of scale
            scales.clear();
            for (auto& f : fonts) {
                f->glyphs.clear();
                f->fullGlyphs.clear();
            }
        }
        scales.emplace_back(scaleX, scaleY);
        return static_cast<int>(scales.size() - 1);
    }

    Extent extentOf(FontText& f, const wxString& text) {
        const std::wstring key = text.ToStdWstring();
        const auto known = f.extents.find(key);
        if (known != f.extents.end()) return known->second;
        Extent e;
        if (wxGCDC* dc = measuringDC()) {
            dc->SetFont(f.font);
            dc->GetTextExtent(text, &e.width, &e.height, &e.descent, &e.leading);
        }
        if (f.extents.size() >= kMaxExtents) f.extents.clear();
        f.extents.emplace(key, e);
        return e;
    }

    // How far a character moves the pen, in full-size pixels.
    double advanceOf(FontText& f, wxUniChar c) {
        const auto known = f.advances.find(c.GetValue());
        if (known != f.advances.end()) return known->second;
        double width = 0, height = 0;
        if (wxGCDC* dc = measuringDC()) {
            dc->SetFont(f.font);
            dc->GetGraphicsContext()->GetTextExtent(wxString(c), &width, &height);
        }
        if (f.advances.size() >= kMaxExtents) f.advances.clear();
        f.advances.emplace(c.GetValue(), width);
        return width;
    }

    const GlyphMask& glyphOf(FontText& f, wxUniChar c, int scale, int phaseX, int phaseY) {
        const uint64_t key = static_cast<uint64_t>(c.GetValue()) << 24 | static_cast<uint64_t>(scale) << 8 |
                             static_cast<uint64_t>(phaseX) << 4 | static_cast<uint64_t>(phaseY);
        const auto known = f.glyphs.find(key);
        if (known != f.glyphs.end()) return known->second;
        GlyphMask mask = render(f, c, scale, phaseX, phaseY);
        if (f.glyphs.size() >= kMaxGlyphs) f.glyphs.clear();
        return f.glyphs.emplace(key, std::move(mask)).first->second;
    }

private:
    TextStore() = default;

    wxGCDC* measuringDC() {
        if (dc) return dc.get();
        surface.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 16, 16));
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
        context.reset(cairo_create(surface.get()));
        if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
        wxGraphicsContext* gc =
            wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(context.get());
        if (!gc) return nullptr;
        dc = std::make_unique<wxGCDC>(gc);  // owns gc
        return dc.get();
    }

    FullGlyph drawFull(FontText& f, wxUniChar c, std::pair<double, double> scale) {
        FullGlyph g;
        const wxString text(c);
        const Extent e = extentOf(f, text);
        const double advance = advanceOf(f, c);
        const double sx = scale.first, sy = scale.second;
        if (!(sx > 0 && sy > 0)) return g;
        g.width = static_cast<int>(std::ceil(std::max<double>(advance, e.width) * sx)) + 2 * kPad + 1;
        g.height = static_cast<int>(std::ceil(e.height * sy)) + 2 * kPad + 1;
        // The character at whole full-size pixels, as a full-size picture
        // places it, where the last phase's offset puts it; the first
        // phase's lies at most a pixel and the offset's step before.
        const double lastX = (kPad + static_cast<double>(kPhases - 1) / kPhases) / sx;
        const double lastY = (kPad + static_cast<double>(kPhases - 1) / kPhases) / sy;
        g.atX = std::ceil(lastX);
        g.atY = std::ceil(lastY);
        const double firstX = std::ceil(kPad / sx), firstY = std::ceil(kPad / sy);
        g.fullWidth = static_cast<int>(std::ceil(g.width / sx)) + 2 + static_cast<int>(g.atX - firstX);
        g.fullHeight = static_cast<int>(std::ceil(g.height / sy)) + 2 + static_cast<int>(g.atY - firstY);
        if (g.fullWidth > 4096 || g.fullHeight > 4096) return g;  // no real letter is this large
        std::unique_ptr<cairo_surface_t, SurfaceFree> alpha(
            cairo_image_surface_create(CAIRO_FORMAT_A8, g.fullWidth, g.fullHeight));
        if (cairo_surface_status(alpha.get()) != CAIRO_STATUS_SUCCESS) return g;
        {
            std::unique_ptr<cairo_t, ContextFree> cr(cairo_create(alpha.get()));
            if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return g;
            wxGraphicsContext* gc = wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr.get());
            if (!gc) return g;
            wxGCDC glyphDC(gc);  // owns gc
            glyphDC.SetFont(f.font);
            glyphDC.SetTextForeground(*wxBLACK);
            gc->DrawText(text, g.atX, g.atY);
            gc->Flush();
        }
        cairo_surface_flush(alpha.get());
        g.stride = cairo_image_surface_get_stride(alpha.get());
        const unsigned char* data = cairo_image_surface_get_data(alpha.get());
        g.alpha.assign(data, data + static_cast<std::size_t>(g.stride) * g.fullHeight);
        return g;
    }
    const FullGlyph& fullGlyphOf(FontText& f, wxUniChar c, int scale) {
        const uint64_t key = static_cast<uint64_t>(c.GetValue()) << 8 | static_cast<uint64_t>(scale);
        const auto known = f.fullGlyphs.find(key);
        if (known != f.fullGlyphs.end()) return known->second;
        FullGlyph drawn = drawFull(f, c, scales[static_cast<std::size_t>(scale)]);
        if (f.fullGlyphs.size() >= kMaxGlyphs) f.fullGlyphs.clear();
        return f.fullGlyphs.emplace(key, std::move(drawn)).first->second;
    }

    // The character's full-size drawing shrunk to the mask by the mean of
    // each area, the mask's pixel (kPad, kPad) holding the corner where the
    // phase puts it: the letters look as they do in a full-size picture
    // shrunk. Only the rows and columns with ink are kept.
    GlyphMask render(FontText& f, wxUniChar c, int scaleNumber, int phaseX, int phaseY) {
        GlyphMask mask;
        const std::pair<double, double> scale = scales[static_cast<std::size_t>(scaleNumber)];
        const FullGlyph& g = fullGlyphOf(f, c, scaleNumber);
        if (g.alpha.empty()) return mask;
        const double sx = scale.first, sy = scale.second;
        const int width = g.width, height = g.height, fullWidth = g.fullWidth, fullHeight = g.fullHeight;
        const int stride = g.stride;
        const unsigned char* data = g.alpha.data();
        // The mask's pixels sampled from where the phase puts them around
        // the character.
        const double offsetX = (kPad + static_cast<double>(phaseX) / kPhases) / sx;
        const double offsetY = (kPad + static_cast<double>(phaseY) / kPhases) / sy;
        const double atX = g.atX, atY = g.atY;
        // Mask pixel (x, y) is the mean of the full-size pixels it covers,
        // each weighed by the part of it inside.
        const auto weights = [](int n, double step, double shift, int full) {
            std::vector<std::vector<std::pair<int, double>>> taps(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) {
                const double from = i / step + shift, to = (i + 1) / step + shift;
                for (int k = static_cast<int>(std::floor(from)); k < to && k < full; ++k) {
                    const double part = std::min(to, k + 1.0) - std::max(from, double(k));
                    if (part > 0) taps[static_cast<std::size_t>(i)].emplace_back(k, part * step);
                }
            }
            return taps;
        };
        const auto columns = weights(width, sx, atX - offsetX, fullWidth);
        const auto rows = weights(height, sy, atY - offsetY, fullHeight);
        std::vector<uint8_t> shrunk(static_cast<std::size_t>(width) * height);
        int left = width, right = -1, top = height, bottom = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                double sum = 0;
                for (const auto& [row, rowWeight] : rows[static_cast<std::size_t>(y)])
                    for (const auto& [column, columnWeight] : columns[static_cast<std::size_t>(x)])
                        sum += rowWeight * columnWeight * data[static_cast<std::size_t>(row) * stride + column];
                const auto ink = static_cast<uint8_t>(std::min(255L, std::lround(sum)));
                shrunk[static_cast<std::size_t>(y) * width + x] = ink;
                if (!ink) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        if (right < 0) return mask;  // a space
        mask.left = left - kPad;
        mask.top = top - kPad;
        mask.width = right - left + 1;
        mask.height = bottom - top + 1;
        mask.coverage.resize(static_cast<std::size_t>(mask.width) * mask.height);
        for (int y = 0; y < mask.height; ++y)
            std::copy_n(&shrunk[static_cast<std::size_t>(top + y) * width + left], mask.width,
                        &mask.coverage[static_cast<std::size_t>(y) * mask.width]);
        return mask;
    }

    std::vector<wxString> keys;
    std::vector<std::unique_ptr<FontText>> fonts;
    std::vector<std::pair<double, double>> scales;
    std::unique_ptr<cairo_surface_t, SurfaceFree> surface;
    std::unique_ptr<cairo_t, ContextFree> context;
    std::unique_ptr<wxGCDC> dc;
};

// ---------------------------------------------------------- drawing ----

bool visible(const wxPen& pen) { return pen.IsOk() && pen.GetStyle() != wxPENSTYLE_TRANSPARENT; }
bool visible(const wxBrush& brush) { return brush.IsOk() && brush.GetStyle() != wxBRUSHSTYLE_TRANSPARENT; }

// A rectangle of device coordinates, right and bottom edges outside.
struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
};

class RasterDCImpl : public wxDCImpl {
public:
    RasterDCImpl(wxDC* owner, RasterPicture& picture, double scaleX, double scaleY)
        : wxDCImpl(owner), picture(picture) {
        // The coverage the last DC of this thread left (all 0) when it is
        // large enough: picture after picture takes no fresh block.
        const std::size_t pixels = static_cast<std::size_t>(picture.width) * picture.height;
        if (sparedCoverage().size() >= pixels) coverage.swap(sparedCoverage());
        else coverage.assign(pixels, 0.0f);
        m_ok = true;
        m_pen = *wxBLACK_PEN;
        m_brush = *wxWHITE_BRUSH;
        m_backgroundBrush = *wxWHITE_BRUSH;
        SetUserScale(scaleX, scaleY);
        clip = whole();
    }
    ~RasterDCImpl() override {
        for (const std::size_t index : covered) coverage[index] = 0;  // a shape cut short
        if (coverage.size() <= kLargestSpared) sparedCoverage().swap(coverage);
    }

    // --- what the DC is
    bool CanDrawBitmap() const override { return false; }
    bool CanGetTextExtent() const override { return true; }
    void DoGetSize(int* width, int* height) const override {
        if (width) *width = picture.width;
        if (height) *height = picture.height;
    }
    void DoGetSizeMM(int* width, int* height) const override {
        if (width) *width = static_cast<int>(std::lround(picture.width * 25.4 / 96));
        if (height) *height = static_cast<int>(std::lround(picture.height * 25.4 / 96));
    }
    int GetDepth() const override { return 24; }
    wxSize GetPPI() const override { return wxSize(96, 96); }

    // --- state
    void SetFont(const wxFont& font) override {
        m_font = font;
        TextStore& store = TextStore::instance();
        const std::lock_guard<std::mutex> hold(store.lock);
        fontNumber = store.fontIndex(font);
    }
    void SetPen(const wxPen& pen) override { m_pen = pen; }
    void SetBrush(const wxBrush& brush) override { m_brush = brush; }
    void SetBackground(const wxBrush& brush) override { m_backgroundBrush = brush; }
    void SetBackgroundMode(int mode) override { m_backgroundMode = mode; }
    void SetPalette(const wxPalette&) override {}
    void SetLogicalFunction(wxRasterOperationMode function) override { m_logicalFunction = function; }

    // --- text measured as the full-size fonts measure it
    wxCoord GetCharHeight() const override { return measure("x", nullptr).height; }
    wxCoord GetCharWidth() const override { return measure("x", nullptr).width; }
    void DoGetTextExtent(const wxString& string, wxCoord* x, wxCoord* y, wxCoord* descent = nullptr,
                         wxCoord* externalLeading = nullptr, const wxFont* theFont = nullptr) const override {
        const Extent e = measure(string, theFont);
        if (x) *x = e.width;
        if (y) *y = e.height;
        if (descent) *descent = e.descent;
        if (externalLeading) *externalLeading = e.leading;
    }

    // --- clipping, in logical coordinates as any DC takes it
    void DoSetClippingRegion(wxCoord x, wxCoord y, wxCoord w, wxCoord h) override {
        const bool already = m_clipping;
        wxDCImpl::DoSetClippingRegion(x, y, w, h);
        Box box = deviceBox(x, y, w, h);
        if (already) box = intersect(box, clip);
        clip = intersect(box, whole());
    }
    void DoSetDeviceClippingRegion(const wxRegion& region) override {
        const wxRect r = region.GetBox();
        const bool already = m_clipping;
        m_clipping = true;
        Box box{double(r.x), double(r.y), double(r.x + r.width), double(r.y + r.height)};
        if (already) box = intersect(box, clip);
        clip = intersect(box, whole());
    }
    void DestroyClippingRegion() override {
        wxDCImpl::DestroyClippingRegion();
        clip = whole();
    }

    // --- drawing
    void Clear() override {
        const wxColour ground = m_backgroundBrush.IsOk() ? m_backgroundBrush.GetColour() : *wxWHITE;
        std::fill(picture.pixels.begin(), picture.pixels.end(), rgbOf(ground));
    }
    bool DoFloodFill(wxCoord, wxCoord, const wxColour&, wxFloodFillStyle) override { return false; }
    bool DoGetPixel(wxCoord x, wxCoord y, wxColour* col) const override {
        const double dx = std::floor(deviceX(x)), dy = std::floor(deviceY(y));
        if (!col || !(dx >= 0 && dy >= 0 && dx < picture.width && dy < picture.height)) return false;
        const int px = static_cast<int>(dx), py = static_cast<int>(dy);
        const uint32_t p = picture.pixels[static_cast<std::size_t>(py) * picture.width + px];
        col->Set((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        return true;
    }
    void DoDrawPoint(wxCoord x, wxCoord y) override {
        if (visible(m_pen)) fillBox(deviceBox(x, y, 1, 1), m_pen.GetColour());
    }
    void DoDrawLine(wxCoord x1, wxCoord y1, wxCoord x2, wxCoord y2) override {
        const wxPoint points[2] = {wxPoint(x1, y1), wxPoint(x2, y2)};
        DoDrawLines(2, points, 0, 0);
    }
    void DoDrawLines(int n, const wxPoint points[], wxCoord xoffset, wxCoord yoffset) override {
        if (n < 2 || !visible(m_pen)) return;
        const int width = std::max(1, m_pen.GetWidth());
        beginStroke();
        for (int i = 1; i < n; ++i)
            strokeSegment(double(points[i - 1].x) + xoffset, double(points[i - 1].y) + yoffset,
                          double(points[i].x) + xoffset, double(points[i].y) + yoffset, width);
        endStroke(m_pen.GetColour());
    }
    void DoDrawRectangle(wxCoord x, wxCoord y, wxCoord width, wxCoord height) override {
        if (width < 0) {
            x += width;
            width = -width;
        }
        if (height < 0) {
            y += height;
            height = -height;
        }
        if (width == 0 || height == 0) return;
        if (visible(m_brush)) fillBox(deviceBox(x, y, width, height), m_brush.GetColour());
        if (!visible(m_pen)) return;
        // The outline straddles the rectangle's edges, half the pen inside
        // (an odd pen on the whole pixels above and left of each edge).
        const int penWidth = std::max(1, m_pen.GetWidth());
        const double half = penWidth / 2.0, shift = penShift(penWidth);
        const double outerLeft = x - half + shift, outerTop = y - half + shift;
        const double outerRight = x + width + half + shift, outerBottom = y + height + half + shift;
        const wxColour& ink = m_pen.GetColour();
        if (width <= 2 * half || height <= 2 * half) {
            fillBox(deviceBox(outerLeft, outerTop, outerRight, outerBottom), ink);
            return;
        }
        const double innerTop = outerTop + penWidth, innerBottom = outerBottom - penWidth;
        fillBox(deviceBox(outerLeft, outerTop, outerRight, innerTop), ink);
        fillBox(deviceBox(outerLeft, innerBottom, outerRight, outerBottom), ink);
        fillBox(deviceBox(outerLeft, innerTop, outerLeft + penWidth, innerBottom), ink);
        fillBox(deviceBox(outerRight - penWidth, innerTop, outerRight, innerBottom), ink);
    }
    void DoDrawRoundedRectangle(wxCoord x, wxCoord y, wxCoord width, wxCoord height, double) override {
        DoDrawRectangle(x, y, width, height);
    }
    void DoDrawEllipse(wxCoord x, wxCoord y, wxCoord width, wxCoord height) override {
        constexpr int kCorners = 48;
        std::vector<wxPoint> around;
        for (int i = 0; i < kCorners; ++i) {
            const double angle = 2 * M_PI * i / kCorners;
            around.emplace_back(static_cast<int>(std::lround(x + width / 2.0 * (1 + std::cos(angle)))),
                                static_cast<int>(std::lround(y + height / 2.0 * (1 + std::sin(angle)))));
        }
        DoDrawPolygon(kCorners, around.data(), 0, 0, wxODDEVEN_RULE);
    }
    // Arcs, icons, bitmaps and rotated text are not drawn: no picture drawn
    // on this DC uses them.
    void DoDrawArc(wxCoord, wxCoord, wxCoord, wxCoord, wxCoord, wxCoord) override {}
    void DoDrawEllipticArc(wxCoord, wxCoord, wxCoord, wxCoord, double, double) override {}
    void DoCrossHair(wxCoord x, wxCoord y) override {
        const wxCoord far = 1 << 20;
        DoDrawLine(-far, y, far, y);
        DoDrawLine(x, -far, x, far);
    }
    void DoDrawIcon(const wxIcon&, wxCoord, wxCoord) override {}
    void DoDrawBitmap(const wxBitmap&, wxCoord, wxCoord, bool) override {}
    bool DoBlit(wxCoord, wxCoord, wxCoord, wxCoord, wxDC*, wxCoord, wxCoord, wxRasterOperationMode, bool, wxCoord,
                wxCoord) override {
        return false;
    }
    void DoDrawRotatedText(const wxString& text, wxCoord x, wxCoord y, double angle) override {
        if (angle == 0) DoDrawText(text, x, y);
    }
    void DoDrawPolygon(int n, const wxPoint points[], wxCoord xoffset, wxCoord yoffset,
                       wxPolygonFillMode fillStyle) override {
        const int counts[1] = {n};
        DoDrawPolyPolygon(1, counts, points, xoffset, yoffset, fillStyle);
    }
    void DoDrawPolyPolygon(int n, const int count[], const wxPoint points[], wxCoord xoffset, wxCoord yoffset,
                           wxPolygonFillMode fillStyle) override {
        if (n < 1) return;
        if (visible(m_brush)) {
            edges.clear();
            const wxPoint* ring = points;
            for (int r = 0; r < n; ++r) {
                for (int i = 0; i < count[r]; ++i) {
                    const wxPoint& a = ring[i];
                    const wxPoint& b = ring[(i + 1) % count[r]];
                    addEdge(deviceX(a.x + xoffset), deviceY(a.y + yoffset), deviceX(b.x + xoffset),
                            deviceY(b.y + yoffset));
                }
                ring += std::max(0, count[r]);
            }
            fillEdges(fillStyle == wxWINDING_RULE);
            blendCoverage(m_brush.GetColour());
        }
        if (visible(m_pen)) {
            const wxPoint* ring = points;
            const int width = std::max(1, m_pen.GetWidth());
            beginStroke();
            for (int r = 0; r < n; ++r) {
                for (int i = 0; i < count[r]; ++i) {
                    const wxPoint& a = ring[i];
                    const wxPoint& b = ring[(i + 1) % count[r]];
                    strokeSegment(double(a.x) + xoffset, double(a.y) + yoffset, double(b.x) + xoffset,
                                  double(b.y) + yoffset, width);
                }
                ring += std::max(0, count[r]);
            }
            endStroke(m_pen.GetColour());
        }
    }

    // Each character from its glyph mask, the next one where the font's
    // advance puts it.
    void DoDrawText(const wxString& text, wxCoord x, wxCoord y) override {
        if (text.empty() || fontNumber < 0) return;
        TextStore& store = TextStore::instance();
        const std::lock_guard<std::mutex> hold(store.lock);
        FontText& font = store.font(fontNumber);
        if (m_backgroundMode == wxBRUSHSTYLE_SOLID && m_textBackgroundColour.IsOk()) {
            const Extent e = store.extentOf(font, text);
            fillBox(deviceBox(x, y, e.width, e.height), m_textBackgroundColour);
        }
        const int glyphScale = store.scaleIndex(std::fabs(m_scaleX), std::fabs(m_scaleY));
        const wxColour ink = m_textForegroundColour.IsOk() ? m_textForegroundColour : *wxBLACK;
        const double top = deviceY(y);
        int row = static_cast<int>(std::floor(top));
        int phaseY = static_cast<int>(std::lround((top - row) * kPhases));
        if (phaseY == kPhases) {
            ++row;
            phaseY = 0;
        }
        double pen = x;
        for (const wxUniChar c : text) {
            const double left = deviceX(pen);
            if (!(std::fabs(left) < 1e9)) break;  // far outside any picture
            int column = static_cast<int>(std::floor(left));
            int phaseX = static_cast<int>(std::lround((left - column) * kPhases));
            if (phaseX == kPhases) {
                ++column;
                phaseX = 0;
            }
            const GlyphMask& mask = store.glyphOf(font, c, glyphScale, phaseX, phaseY);
            blendMask(mask, column + mask.left, row + mask.top, ink);
            pen += store.advanceOf(font, c);
        }
    }

private:
    // Coverage of up to this many pixels (a megabyte) is kept for the next
    // DC of the thread.
    static constexpr std::size_t kLargestSpared = 1 << 18;
    static std::vector<float>& sparedCoverage() {
        static thread_local std::vector<float> spared;
        return spared;
    }

    RasterPicture& picture;
    // What the shape being drawn covers of each pixel (0 where it does not),
    // and the pixels it covers: filled in full, then blended once, so that a
    // shape's own pieces do not darken where they meet.
    std::vector<float> coverage;
    std::vector<std::size_t> covered;
    Box clip;
    int fontNumber = -1;
    struct Edge {
        double x0, y0, x1, y1;  // y0 < y1
        int direction;
    };
    std::vector<Edge> edges;
    std::vector<std::pair<double, int>> crossings;

    Extent measure(const wxString& text, const wxFont* theFont) const {
        TextStore& store = TextStore::instance();
        const std::lock_guard<std::mutex> hold(store.lock);
        const int number = theFont ? store.fontIndex(*theFont) : fontNumber;
        if (number < 0) return Extent();
        return store.extentOf(store.font(number), text);
    }

    // Where a pen's stroke is centred, from the line's coordinates: a pen
    // of odd width covers whole pixels, those above and left of a line on
    // pixel edges (as a graphics context with its offset off does).
    static double penShift(int width) { return width % 2 == 1 ? -0.5 : 0.0; }

    double deviceX(double x) const {
        return (x - m_logicalOriginX) * m_scaleX * m_signX + m_deviceOriginX + m_deviceLocalOriginX;
    }
    double deviceY(double y) const {
        return (y - m_logicalOriginY) * m_scaleY * m_signY + m_deviceOriginY + m_deviceLocalOriginY;
    }
    Box deviceBox(double left, double top, double right, double bottom) const {
        const double x0 = deviceX(left), x1 = deviceX(right), y0 = deviceY(top), y1 = deviceY(bottom);
        return Box{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    }
    Box deviceBox(wxCoord x, wxCoord y, wxCoord w, wxCoord h) const {
        return deviceBox(double(x), double(y), double(x) + w, double(y) + h);
    }
    Box whole() const { return Box{0, 0, double(picture.width), double(picture.height)}; }
    static Box intersect(const Box& a, const Box& b) {
        Box r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
        if (r.right < r.left) r.right = r.left;
        if (r.bottom < r.top) r.bottom = r.top;
        return r;
    }
    static uint32_t rgbOf(const wxColour& c) {
        return static_cast<uint32_t>(c.Red()) << 16 | static_cast<uint32_t>(c.Green()) << 8 | c.Blue();
    }
    // The part of pixel column x (row y) inside the clipping box.
    static double inside(int pixel, double from, double to) {
        return std::max(0.0, std::min(pixel + 1.0, to) - std::max(double(pixel), from));
    }
    // Pixel `index` moved towards `colour` by `amount` (0 .. 1).
    void blend(std::size_t index, uint32_t colour, double amount) {
        const auto weight = static_cast<uint32_t>(std::min(1.0, amount) * 256 + 0.5);
        if (weight == 0) return;
        uint32_t& pixel = picture.pixels[index];
        if (weight >= 256) {
            pixel = colour;
            return;
        }
        // Red and blue together, green alone: each channel's sum stays
        // below 2^16, so neither reaches into the other.
        const uint32_t keep = 256 - weight;
        const uint32_t redBlue = ((pixel & 0xFF00FFu) * keep + (colour & 0xFF00FFu) * weight + 0x800080u) >> 8;
        const uint32_t green = ((pixel & 0xFF00u) * keep + (colour & 0xFF00u) * weight + 0x8000u) >> 8;
        pixel = (redBlue & 0xFF00FFu) | (green & 0xFF00u);
    }

    // The box in `colour`, edge pixels by the part of them inside.
    void fillBox(const Box& box, const wxColour& colour) {
        const Box b = intersect(box, clip);
        if (b.right <= b.left || b.bottom <= b.top) return;
        const uint32_t rgb = rgbOf(colour);
        const double alpha = colour.Alpha() / 255.0;
        const int x0 = static_cast<int>(std::floor(b.left)), x1 = static_cast<int>(std::ceil(b.right));
        const int y0 = static_cast<int>(std::floor(b.top)), y1 = static_cast<int>(std::ceil(b.bottom));
        for (int y = y0; y < y1; ++y) {
            const double rowPart = inside(y, b.top, b.bottom) * alpha;
            const std::size_t line = static_cast<std::size_t>(y) * picture.width;
            if (rowPart >= 1.0 && x1 - x0 > 2) {
                // A whole row of the box: its inner pixels take the colour.
                std::fill(picture.pixels.begin() + static_cast<std::ptrdiff_t>(line + x0 + 1),
                          picture.pixels.begin() + static_cast<std::ptrdiff_t>(line + x1 - 1), rgb);
                blend(line + x0, rgb, inside(x0, b.left, b.right));
                blend(line + x1 - 1, rgb, inside(x1 - 1, b.left, b.right));
                continue;
            }
            for (int x = x0; x < x1; ++x) {
                const bool whole = x > x0 && x + 1 < x1;
                const double part = whole ? rowPart : rowPart * inside(x, b.left, b.right);
                if (part >= 1.0) picture.pixels[line + x] = rgb;
                else blend(line + x, rgb, part);
            }
        }
    }

    void cover(int x, int y, double amount) { add(static_cast<std::size_t>(y) * picture.width + x, float(amount)); }
    void add(std::size_t index, float amount) {
        float& c = coverage[index];
        if (c == 0) covered.push_back(index);
        c += amount;
    }

    // Lines are laid on the drawing's own (full-size) pixels the way a
    // graphics context strokes them with anti-aliasing off: each drawing
    // pixel whose centre lies inside the band the pen sweeps along a
    // segment (edges on the left and top inside, on the right and bottom
    // outside) is the line's, once however many segments of the stroke
    // cover it. Each such pixel then gives each picture pixel the area of
    // it that falls there, which is what shrinking a full-size drawing by
    // the mean of each area makes of it.
    //
    // The drawing pixels of the stroke, a bit each, over the drawing pixels
    // whose centres lie in the clipping box, each row of them in whole
    // words; the words set, to lay their pixels on the picture once the
    // stroke is complete (a pixel that several segments cover is laid
    // once) and clear them.
    std::vector<uint64_t> strokeBits;
    std::vector<std::size_t> strokeWords;
    std::size_t rowWords = 0;
    long long fineLeft = 0, fineTop = 0, fineRight = 0, fineBottom = 0;  // right, bottom outside

    double logicalX(double x) const {
        return (x - m_deviceOriginX - m_deviceLocalOriginX) / (m_scaleX * m_signX) + m_logicalOriginX;
    }
    double logicalY(double y) const {
        return (y - m_deviceOriginY - m_deviceLocalOriginY) / (m_scaleY * m_signY) + m_logicalOriginY;
    }
    // The drawing pixels whose centres map into [from, to) of the device.
    static void centresWithin(double from, double to, long long& first, long long& end) {
        const double low = std::min(from, to), high = std::max(from, to);
        first = ceilOf(low - 0.5);
        end = ceilOf(high - 0.5);
    }
    // The smallest whole number not below `v`, held within +-1e15 (NaN: 0).
    // Without SSE4.1 std::ceil is a library call; this is a few
    // instructions, and the strokes take it twice a row.
    static long long ceilOf(double v) {
        constexpr double kLimit = 1e15;
        if (!(v > -kLimit)) return v != v ? 0 : -static_cast<long long>(kLimit);
        if (!(v < kLimit)) return static_cast<long long>(kLimit);
        const auto whole = static_cast<long long>(v);  // towards zero
        return whole + (static_cast<double>(whole) < v ? 1 : 0);
    }
    void beginStroke() {
        fineLeft = fineRight = fineTop = fineBottom = 0;
        rowWords = 0;
        if (m_scaleX == 0 || m_scaleY == 0) return;
        long long left = 0, right = 0, top = 0, bottom = 0;
        centresWithin(logicalX(clip.left), logicalX(clip.right), left, right);
        centresWithin(logicalY(clip.top), logicalY(clip.bottom), top, bottom);
        // The clipping box lies inside the picture, so the drawing pixels
        // are the picture's over the scale squared; a scale so far below
        // one that they would not fit in memory draws no lines.
        const double words = std::ceil(double(right - left) / 64) * double(bottom - top);
        if (right <= left || bottom <= top || words > 1e10 / 64) return;
        fineLeft = left;
        fineRight = right;
        fineTop = top;
        fineBottom = bottom;
        rowWords = static_cast<std::size_t>((right - left + 63) / 64);
        const std::size_t used = rowWords * static_cast<std::size_t>(bottom - top);
        if (strokeBits.size() < used) strokeBits.resize(used, 0);
        spreadFits = prepareSpread() && fineLeft > spreadLeft && fineTop > spreadTop &&
                     fineRight - spreadLeft <= static_cast<long long>(columnSpread.size()) &&
                     fineBottom - spreadTop <= static_cast<long long>(rowSpread.size());
    }
    // Where each drawing column (row) of the picture falls: the first
    // picture column (row) it reaches and the parts of it in that one and
    // the next; first -1 where it falls outside. Kept while the scale and
    // the origins stay; only for scales up to 1 (a drawing pixel reaches
    // at most two picture pixels each way).
    struct Spread {
        int first = -1;
        float part0 = 0, part1 = 0;
    };
    std::vector<Spread> columnSpread, rowSpread;
    long long spreadLeft = 0, spreadTop = 0;
    double spreadKey[6] = {0, 0, 0, 0, 0, 0};
    bool spreadReady = false;

    Spread spreadOf(double a, double b, int size) const {
        Spread spread;
        const double low = std::max(0.0, std::min(a, b)), high = std::min<double>(size, std::max(a, b));
        if (!(high > low)) return spread;
        spread.first = static_cast<int>(low);
        spread.part0 = static_cast<float>(std::min(high, spread.first + 1.0) - low);
        spread.part1 = static_cast<float>(std::max(0.0, high - (spread.first + 1.0)));
        return spread;
    }
    bool prepareSpread() {
        const double key[6] = {m_scaleX * m_signX, m_scaleY * m_signY, double(m_deviceOriginX + m_deviceLocalOriginX),
                               double(m_deviceOriginY + m_deviceLocalOriginY), double(m_logicalOriginX),
                               double(m_logicalOriginY)};
        if (spreadReady && std::equal(key, key + 6, spreadKey)) return !columnSpread.empty();
        std::copy(key, key + 6, spreadKey);
        spreadReady = true;
        columnSpread.clear();
        rowSpread.clear();
        if (std::fabs(m_scaleX) > 1 || std::fabs(m_scaleY) > 1) return false;
        long long right = 0, bottom = 0;
        centresWithin(logicalX(0), logicalX(picture.width), spreadLeft, right);
        centresWithin(logicalY(0), logicalY(picture.height), spreadTop, bottom);
        --spreadLeft;
        --spreadTop;
        ++right;
        ++bottom;
        if (right - spreadLeft > (1 << 24) || bottom - spreadTop > (1 << 24)) return false;
        for (long long i = spreadLeft; i < right; ++i)
            columnSpread.push_back(spreadOf(deviceX(double(i)), deviceX(double(i) + 1), picture.width));
        for (long long j = spreadTop; j < bottom; ++j)
            rowSpread.push_back(spreadOf(deviceY(double(j)), deviceY(double(j) + 1), picture.height));
        return true;
    }
    bool spreadFits = false;  // the tables hold every drawing pixel of the stroke under way

    void mark(std::size_t index, uint64_t bits) {
        uint64_t& word = strokeBits[index];
        if (word == 0) strokeWords.push_back(index);
        word |= bits;
    }
    // The drawing pixels from .. end - 1 (inside the box) of the row whose
    // first word is `row`, a word at a time.
    template <typename Mark>
    void forWordsOf(long long from, long long end, Mark markWord) const {
        auto first = static_cast<std::size_t>(from - fineLeft);
        const auto stop = static_cast<std::size_t>(end - fineLeft);
        while (first < stop) {
            const auto shift = static_cast<unsigned>(first % 64);
            const std::size_t count = std::min<std::size_t>(stop - first, 64 - shift);
            const uint64_t span = count >= 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
            markWord(first / 64, span << shift);
            first += count;
        }
    }
    void markRow(long long j, long long from, long long end) {
        const std::size_t row = static_cast<std::size_t>(j - fineTop) * rowWords;
        if (end == from + 1) {  // the usual row of a thin steep line
            const auto bit = static_cast<std::size_t>(from - fineLeft);
            mark(row + bit / 64, uint64_t{1} << (bit % 64));
            return;
        }
        forWordsOf(from, end, [&](std::size_t word, uint64_t bits) { mark(row + word, bits); });
    }
    // The pixels of the band `width` wide along the segment from (ax, ay)
    // to (bx, by), drawing coordinates, square at its ends.
    void strokeSegment(double ax, double ay, double bx, double by, double width) {
        if (rowWords == 0 || !std::isfinite(ax + ay + bx + by)) return;
        const double half = width / 2;
        constexpr double kTie = 1e-9;  // a centre on an edge: inside on the left and top only
        long long rowFrom = 0, rowEnd = 0;
        if (ax == bx || ay == by) {
            // Upright or level: the same drawing pixels in each row it
            // covers, the rows exactly those whose centres it reaches.
            if (ax == bx && ay == by) return;
            const bool upright = ax == bx;
            if (upright) centresWithin(std::min(ay, by) - kTie, std::max(ay, by) - kTie, rowFrom, rowEnd);
            else centresWithin(ay - half - kTie, ay + half - kTie, rowFrom, rowEnd);
            rowFrom = std::max(rowFrom, fineTop);
            rowEnd = std::min(rowEnd, fineBottom);
            if (rowEnd <= rowFrom) return;
            const double low = upright ? ax - half : std::min(ax, bx);
            const double high = upright ? ax + half : std::max(ax, bx);
            const long long from = std::max(ceilOf(low - kTie - 0.5), fineLeft);
            const long long end = std::min(ceilOf(high - kTie - 0.5), fineRight);
            if (end <= from) return;
            const std::size_t first = static_cast<std::size_t>(rowFrom - fineTop) * rowWords;
            const std::size_t stop = static_cast<std::size_t>(rowEnd - fineTop) * rowWords;
            forWordsOf(from, end, [&](std::size_t word, uint64_t bits) {
                for (std::size_t index = first + word; index < stop; index += rowWords) mark(index, bits);
            });
            return;
        }
        const double length = std::sqrt((bx - ax) * (bx - ax) + (by - ay) * (by - ay));
        if (!(length > 0) || !std::isfinite(length)) return;
        const double dx = (bx - ax) / length, dy = (by - ay) / length;
        // Rows whose centres the band can reach.
        centresWithin(std::min(ay, by) - half * std::fabs(dx) - kTie, std::max(ay, by) + half * std::fabs(dx) - kTie,
                      rowFrom, rowEnd);
        rowFrom = std::max(rowFrom, fineTop);
        rowEnd = std::min(rowEnd, fineBottom);
        if (rowEnd <= rowFrom) return;
        // Across the band, |(-dy, dx) . (p - a)| <= half, holds for x within
        // half / |dy| of the line's x at the row; along it, 0 <= d . (p - a)
        // <= length, between the perpendiculars through its ends.
        // The four edges' x at a row's centres, moved by the tie and by half
        // a pixel (the pixels from ceil(left) to ceil(right) - 1 have their
        // centres inside), then a row further each time, afresh every
        // kRowsSummed rows: the sums stray from the products by far less
        // than the tie.
        constexpr long long kRowsSummed = 16;
        const double acrossSlope = dx / dy, acrossHalf = half / std::fabs(dy);
        const double alongSlope = -dy / dx, alongLength = length / dx;
        const double alongNear = std::min(0.0, alongLength), alongFar = std::max(0.0, alongLength);
        for (long long block = rowFrom; block < rowEnd; block += kRowsSummed) {
            const double rise = double(block) + 0.5 - ay;
            const double centre = ax + acrossSlope * rise - kTie - 0.5, p = ax + alongSlope * rise - kTie - 0.5;
            double acrossLeft = centre - acrossHalf, acrossRight = centre + acrossHalf;
            double alongLeft = p + alongNear, alongRight = p + alongFar;
            for (long long j = block; j < std::min(rowEnd, block + kRowsSummed); ++j) {
                const long long from = std::max(ceilOf(std::max(acrossLeft, alongLeft)), fineLeft);
                const long long end = std::min(ceilOf(std::min(acrossRight, alongRight)), fineRight);
                if (from < end) markRow(j, from, end);
                acrossLeft += acrossSlope;
                acrossRight += acrossSlope;
                alongLeft += alongSlope;
                alongRight += alongSlope;
            }
        }
    }
    // Each drawing pixel of the stroke gives each picture pixel the area of
    // it that falls there; then the stroke is blended in its colour.
    void endStroke(const wxColour& colour) {
        for (const std::size_t index : strokeWords) {
            uint64_t bits = strokeBits[index];
            strokeBits[index] = 0;
            const long long j = fineTop + static_cast<long long>(index / rowWords);
            const long long i0 = fineLeft + static_cast<long long>(index % rowWords) * 64;
            if (spreadFits) {
                layBits(j, i0, bits);
                continue;
            }
            for (; bits; bits &= bits - 1) coverFine(i0 + __builtin_ctzll(bits), j);
        }
        strokeWords.clear();
        blendCoverage(colour, false);
    }
    // The drawing pixels i0 + k of row j for the bits k set in `bits`,
    // through the tables.
    void layBits(long long j, long long i0, uint64_t bits) {
        const Spread& down = rowSpread[static_cast<std::size_t>(j - spreadTop)];
        if (down.first < 0) return;
        const std::size_t line = static_cast<std::size_t>(down.first) * picture.width;
        const std::size_t next = line + picture.width;
        const Spread* across0 = &columnSpread[static_cast<std::size_t>(i0 - spreadLeft)];
        for (; bits; bits &= bits - 1) {
            const Spread& across = across0[__builtin_ctzll(bits)];
            if (across.first < 0) continue;
            const auto column = static_cast<std::size_t>(across.first);
            add(line + column, across.part0 * down.part0);
            if (across.part1 > 0) add(line + column + 1, across.part1 * down.part0);
            if (down.part1 > 0) {
                add(next + column, across.part0 * down.part1);
                if (across.part1 > 0) add(next + column + 1, across.part1 * down.part1);
            }
        }
    }
    // Drawing pixel (i, j) laid on the picture pixels it overlaps.
    void coverFine(long long i, long long j) {
        const double x0 = deviceX(double(i)), x1 = deviceX(double(i) + 1);
        const double y0 = deviceY(double(j)), y1 = deviceY(double(j) + 1);
        const double left = std::max(0.0, std::min(x0, x1)), right = std::min<double>(picture.width, std::max(x0, x1));
        const double top = std::max(0.0, std::min(y0, y1)), bottom = std::min<double>(picture.height, std::max(y0, y1));
        for (int r = static_cast<int>(std::floor(top)); r < bottom; ++r) {
            const double rowPart = std::min(bottom, r + 1.0) - std::max(top, double(r));
            for (int c = static_cast<int>(std::floor(left)); c < right; ++c) {
                const double part = (std::min(right, c + 1.0) - std::max(left, double(c))) * rowPart;
                if (part > 0) cover(c, r, part);
            }
        }
    }

    void addEdge(double x0, double y0, double x1, double y1) {
        if (y0 == y1 || !std::isfinite(x0 + y0 + x1 + y1)) return;
        if (y0 < y1) edges.push_back({x0, y0, x1, y1, 1});
        else edges.push_back({x1, y1, x0, y0, -1});
    }

    // The polygon of `edges` filled by the winding or the even-odd rule:
    // kSubRows lines through each pixel row, each adding a share of the
    // exact horizontal extent inside.
    void fillEdges(bool winding) {
        constexpr int kSubRows = 4;
        if (edges.empty()) return;
        double top = edges[0].y0, bottom = edges[0].y1;
        for (const Edge& e : edges) {
            top = std::min(top, e.y0);
            bottom = std::max(bottom, e.y1);
        }
        top = std::max(top, std::floor(clip.top));
        bottom = std::min(bottom, std::ceil(clip.bottom));
        const double left = std::floor(clip.left), right = std::ceil(clip.right);
        for (int row = static_cast<int>(std::floor(top)); row < bottom; ++row) {
            for (int k = 0; k < kSubRows; ++k) {
                const double y = row + (k + 0.5) / kSubRows;
                crossings.clear();
                for (const Edge& e : edges)
                    if (e.y0 <= y && y < e.y1)
                        crossings.emplace_back(e.x0 + (y - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.direction);
                std::sort(crossings.begin(), crossings.end());
                int count = 0;
                for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
                    count += winding ? crossings[i].second : 1;
                    const bool in = winding ? count != 0 : (count & 1) != 0;
                    if (!in) continue;
                    const double a = std::max(crossings[i].first, left);
                    const double b = std::min(crossings[i + 1].first, right);
                    for (int x = static_cast<int>(std::floor(a)); x < b; ++x) {
                        const double part = std::min(b, x + 1.0) - std::max(a, double(x));
                        if (part > 0) cover(x, row, part / kSubRows);
                    }
                }
            }
        }
    }

    // The shape just covered, in `colour`: each pixel by the part of it the
    // shape covers (at most all of it) and the part inside the clipping box.
    void blendCoverage(const wxColour& colour, bool clipEdges = true) {
        const uint32_t rgb = rgbOf(colour);
        const double alpha = colour.Alpha() / 255.0;
        const int clipX0 = static_cast<int>(std::ceil(clip.left)), clipX1 = static_cast<int>(std::floor(clip.right));
        const int clipY0 = static_cast<int>(std::ceil(clip.top)), clipY1 = static_cast<int>(std::floor(clip.bottom));
        for (const std::size_t index : covered) {
            const double amount = std::min(1.0f, coverage[index]) * alpha;
            coverage[index] = 0;
            const int x = static_cast<int>(index % picture.width), y = static_cast<int>(index / picture.width);
            const bool whole = !clipEdges || (x >= clipX0 && x < clipX1 && y >= clipY0 && y < clipY1);
            blend(index, rgb,
                  whole ? amount : amount * inside(x, clip.left, clip.right) * inside(y, clip.top, clip.bottom));
        }
        covered.clear();
    }

    void blendMask(const GlyphMask& mask, int left, int top, const wxColour& colour) {
        const uint32_t rgb = rgbOf(colour);
        const double alpha = colour.Alpha() / 255.0 / 255.0;
        for (int y = 0; y < mask.height; ++y) {
            const int py = top + y;
            if (py < 0 || py >= picture.height) continue;
            const double rowPart = inside(py, clip.top, clip.bottom) * alpha;
            if (rowPart <= 0) continue;
            for (int x = 0; x < mask.width; ++x) {
                const int px = left + x;
                const uint8_t ink = mask.coverage[static_cast<std::size_t>(y) * mask.width + x];
                if (!ink || px < 0 || px >= picture.width) continue;
                blend(static_cast<std::size_t>(py) * picture.width + px, rgb,
                      ink * rowPart * inside(px, clip.left, clip.right));
            }
        }
    }
};

}  // namespace

namespace {

// The picture with as many pixels as its size asks (white where it had
// none), so that the DC can trust the size.
RasterPicture& sized(RasterPicture& picture) {
    picture.width = std::max(0, picture.width);
    picture.height = std::max(0, picture.height);
    const std::size_t pixels = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    if (picture.pixels.size() != pixels) picture.pixels.assign(pixels, 0xFFFFFFu);
    return picture;
}

}  // namespace

RasterDC::RasterDC(RasterPicture& picture, double scaleX, double scaleY)
    : wxDC(new RasterDCImpl(this, sized(picture), scaleX, scaleY)) {}

void prepareRasterText(const std::vector<wxFont>& fonts, const wxString& text, double scaleX, double scaleY) {
    TextStore& store = TextStore::instance();
    const std::lock_guard<std::mutex> hold(store.lock);
    const int scale = store.scaleIndex(std::fabs(scaleX), std::fabs(scaleY));
    for (const wxFont& font : fonts) {
        const int number = store.fontIndex(font);
        if (number < 0) continue;
        FontText& f = store.font(number);
        for (const wxUniChar c : text) {
            store.extentOf(f, wxString(c));
            store.advanceOf(f, c);
            for (int phaseX = 0; phaseX < kPhases; ++phaseX)
                for (int phaseY = 0; phaseY < kPhases; ++phaseY) store.glyphOf(f, c, scale, phaseX, phaseY);
        }
    }
}
