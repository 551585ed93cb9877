/*
 * Lays out a set of characters once with Pango, keeps each one's glyph and metrics in a table, and
 * draws later texts from that table through cairo. The constructor either fills the table
 * completely or leaves the object unusable, in which case adding and flushing do nothing. Adding
 * text only collects positioned glyphs by colour; nothing reaches the page until flush, which
 * draws one batch per colour and empties the batches.
 */
#include "print/glyphRuns.h"

#include <cairo.h>
#include <pango/pangocairo.h>
#include <wx/fontutil.h>
#include <wx/graphics.h>

#include <array>
#include <vector>

struct GlyphRuns::State {
    // Borrowed without a reference, so the device context must outlive the last flush. Non-null
    // also marks the object as usable.
    cairo_t* cr = nullptr;
    PangoLayout* layout = nullptr;
    cairo_scaled_font_t* font = nullptr;  // owned by the layout's font
    double baseline = 0;
    struct Glyph {
        bool known = false;
        unsigned long index = 0;
        double dx = 0, dy = 0, advance = 0;
    };
    // Indexed by the character's byte value as unsigned char, since a plain char may be negative.
    std::array<Glyph, 256> glyphs;
    // The glyphs added, per colour, in the order of their first use.
    std::vector<std::pair<wxColour, std::vector<cairo_glyph_t>>> runs;

    ~State() {
        if (layout) g_object_unref(layout);
    }
};

GlyphRuns::GlyphRuns(wxDC& dc, const wxFont& font, const std::string& characters) : state(new State) {
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    // The native context can be cast to cairo_t only when the Cairo renderer made it.
    if (!gc || gc->GetRenderer() != wxGraphicsRenderer::GetCairoRenderer() || !font.IsOk() || characters.empty())
        return;
    const wxNativeFontInfo* info = font.GetNativeFontInfo();
    if (!info || !info->description) return;
    cairo_t* cr = static_cast<cairo_t*>(gc->GetNativeContext());
    if (!cr || cairo_status(cr) != CAIRO_STATUS_SUCCESS) return;

    // The characters laid out once, as the context lays out each text: the
    // same font description on a layout of the same cairo context.
    state->layout = pango_cairo_create_layout(cr);
    pango_layout_set_font_description(state->layout, info->description);
    pango_layout_set_text(state->layout, characters.data(), static_cast<int>(characters.size()));
    if (pango_layout_get_line_count(state->layout) != 1) return;
    PangoLayoutLine* line = pango_layout_get_line_readonly(state->layout, 0);
    if (!line || !line->runs || line->runs->next) return;  // one run: one face
    auto* run = static_cast<PangoGlyphItem*>(line->runs->data);
    const PangoGlyphString* glyphs = run->glyphs;
    // The size counts bytes, so a multi-byte UTF-8 character or a ligature makes the numbers
    // differ and ends the setup here.
    if (glyphs->num_glyphs != static_cast<int>(characters.size())) return;
    for (int i = 0; i < glyphs->num_glyphs; ++i) {
        const PangoGlyphInfo& g = glyphs->glyphs[i];
        // One glyph per character, in order, each a real glyph of the face.
        if (glyphs->log_clusters[i] != i || (g.glyph & PANGO_GLYPH_UNKNOWN_FLAG) || g.glyph == PANGO_GLYPH_EMPTY)
            return;
    }
    state->font = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(run->item->analysis.font));
    if (!state->font || cairo_scaled_font_status(state->font) != CAIRO_STATUS_SUCCESS) {
        state->font = nullptr;
        return;
    }
    for (int i = 0; i < glyphs->num_glyphs; ++i) {
        const PangoGlyphInfo& g = glyphs->glyphs[i];
        State::Glyph& glyph = state->glyphs[static_cast<unsigned char>(characters[static_cast<std::size_t>(i)])];
        glyph.known = true;
        glyph.index = g.glyph;
        // Pango measures in units of 1/PANGO_SCALE: with its scale of 1024, a width of 6144
        // becomes an advance of 6.0.
        glyph.dx = static_cast<double>(g.geometry.x_offset) / PANGO_SCALE;
        glyph.dy = static_cast<double>(g.geometry.y_offset) / PANGO_SCALE;
        glyph.advance = static_cast<double>(g.geometry.width) / PANGO_SCALE;
    }
    state->baseline = static_cast<double>(pango_layout_get_baseline(state->layout)) / PANGO_SCALE;
    // Set last, so every early return above leaves the object unusable.
    state->cr = cr;
}

GlyphRuns::~GlyphRuns() = default;

bool GlyphRuns::usable() const { return state->cr != nullptr; }

bool GlyphRuns::has(char c) const { return usable() && state->glyphs[static_cast<unsigned char>(c)].known; }

void GlyphRuns::add(const std::string& text, double x, double y, const wxColour& colour) {
    if (!usable()) return;
    auto run = state->runs.begin();
    while (run != state->runs.end() && run->first != colour) ++run;
    if (run == state->runs.end()) {
        state->runs.emplace_back(colour, std::vector<cairo_glyph_t>());
        run = state->runs.end() - 1;
    }
    for (char c : text) {
        const State::Glyph& glyph = state->glyphs[static_cast<unsigned char>(c)];
        // A character outside the table is dropped and takes no width, which matches the zero
        // advance widthOf adds for it.
        if (!glyph.known) continue;
        // y is the top of the text, while cairo wants the baseline: with y 100 and baseline 12, a
        // glyph without offset goes to 112.
        run->second.push_back({glyph.index, x + glyph.dx, y + state->baseline + glyph.dy});
        x += glyph.advance;
    }
}

double GlyphRuns::widthOf(const std::string& text) const {
    double width = 0;
    for (char c : text) width += state->glyphs[static_cast<unsigned char>(c)].advance;
    return width;
}

void GlyphRuns::flush() {
    if (!usable()) return;
    cairo_t* cr = state->cr;
    // Keeps the font and colour set below from leaking into later drawing on the same context.
    cairo_save(cr);
    cairo_set_scaled_font(cr, state->font);
    for (const auto& [colour, glyphs] : state->runs) {
        if (glyphs.empty()) continue;
        cairo_set_source_rgba(cr, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0,
                              colour.Alpha() / 255.0);
        cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
    }
    cairo_restore(cr);
    state->runs.clear();
}
