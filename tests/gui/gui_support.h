// Helpers shared by the GUI tests.
#pragma once

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <chrono>
#include <functional>

namespace guitest {

// Yields to the toolkit until `done` holds or `seconds` pass; true when it held.
inline bool waitFor(const std::function<bool()>& done, double seconds = 3.0) {
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        wxYield();
        wxMilliSleep(2);
    }
    return true;
}

// Lets pending events, size changes and paints run for a short while.
inline void settle(int rounds = 20) {
    for (int i = 0; i < rounds; ++i) {
        wxYield();
        wxMilliSleep(1);
    }
}

// Draws through `draw` into a fresh 24-bit bitmap of the given size, cleared
// to `background`, and returns the picture (the bitmap is deselected first).
wxImage drawToImage(int width, int height, const std::function<void(wxDC&)>& draw,
                    const wxColour& background = *wxWHITE);

inline wxColour pixel(const wxImage& img, int x, int y) {
    return wxColour(img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y));
}

}  // namespace guitest
