// A device context that draws straight into a small RGB picture. The
// pictures draw on it in their usual (full-size) coordinates; the DC's user
// scale maps them down, and every shape is laid on the small pixels with
// the part of each pixel it covers: a one-pixel line drawn at a third of its
// size comes out as a faint thin line, the way shrinking a full-size
// drawing by the mean of each area shows it, at a small part of the cost.
// Text is measured with the full-size fonts (so the pictures lay out as
// they do on any other DC) and drawn from glyph masks rendered once per
// process at the scaled size.
#pragma once

#include <wx/dc.h>
#include <wx/font.h>

#include <cstdint>
#include <vector>

// Pixels 0xRRGGBB, row after row, `width` a row.
struct RasterPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

class RasterDC : public wxDC {
public:
    // Draws on `picture` (its size fixed; pixels it lacks for that size
    // are made white); drawing coordinates are multiplied by `scaleX` and
    // `scaleY`. The picture must outlive the DC.
    RasterDC(RasterPicture& picture, double scaleX, double scaleY);
};

// Renders the masks of the characters of `text` in each of `fonts` for
// drawing at the given scale, so that later pictures (in this process or in
// processes forked from it) find them ready.
void prepareRasterText(const std::vector<wxFont>& fonts, const wxString& text, double scaleX, double scaleY);
