// Letters set as runs of positioned glyphs on the cairo context under a
// wx graphics context: one run per colour for a whole row instead of one
// text layout per letter, which is most of the cost of a page's text (in a
// PDF, every layout is a text object of its own).
#pragma once

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/font.h>

#include <memory>
#include <string>

class GlyphRuns {
public:
    // Glyphs of `font` for the characters of `characters`, drawn on `dc`
    // as its DrawText would draw them. Not usable when the DC draws through
    // no cairo context or the font does not give every character one glyph
    // of one face.
    GlyphRuns(wxDC& dc, const wxFont& font, const std::string& characters);
    ~GlyphRuns();
    GlyphRuns(const GlyphRuns&) = delete;
    GlyphRuns& operator=(const GlyphRuns&) = delete;

    bool usable() const;
    // Whether `c` can be set (a character given to the constructor).
    bool has(char c) const;
    // Adds the text `text` (of characters it has) with its top left corner at
    // (x, y), as DrawText places it, in `colour`.
    void add(const std::string& text, double x, double y, const wxColour& colour);
    // The width of `text` (of characters it has) as the glyphs advance.
    double widthOf(const std::string& text) const;
    // Draws what was added, one run per colour, and starts anew.
    void flush();

private:
    struct State;
    std::unique_ptr<State> state;
};
