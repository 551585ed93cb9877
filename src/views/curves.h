// Drawing of sampled signals: a value index for wide stretches and the
// routine that strokes one channel over the visible columns.
#pragma once

#include <wx/dc.h>
#include <wx/gdicmn.h>

#include <cstddef>
#include <functional>
#include <vector>

#include "formats/shownRead.h"

namespace lumtraviews {

// Smallest and largest value of any stretch of a signal in time that does
// not grow with the stretch: minima and maxima of aligned blocks of 64, 128,
// 256, ... samples (about a sixteenth of the signal's own size in all).
class MinMaxIndex {
public:
    void build(const ShownSamples& values);
    // Smallest and largest of values[from..to] (inclusive, from <= to,
    // both inside the signal the index was built on).
    void range(std::size_t from, std::size_t to, int& least, int& most) const;

private:
    static constexpr std::size_t kFirstBlock = 64;
    const ShownSamples* signal = nullptr;
    // levels[k] holds pairs (min, max) of blocks of kFirstBlock << k samples.
    std::vector<std::vector<std::pair<int, int>>> levels;
};

// How one channel is placed: sample i (in the direction shown) at
// x = i * xScale, its value through `yOf`.
struct ChannelPlacement {
    const ShownSamples* values = nullptr;
    const MinMaxIndex* index = nullptr;  // optional; used when samples crowd
    bool reversed = false;               // sample i shows values[n - 1 - i]
    double xScale = 1.0;
    std::function<double(int)> yOf;      // must not rise with the value... any monotonic map
};

// The position of sample i in trace pixels.
double sampleY(const ChannelPlacement& c, std::size_t i);

// Strokes the channel 5 pixels above its positions, moved by `shift`, over
// the trace pixel columns [left, right]. While samples lie at least half a
// pixel apart it strokes the polyline through them in pieces of 256
// segments that start at fixed sample indexes; where they crowd closer it
// draws each column once, as the stretch from the lowest to the highest
// sample in it and the last sample of the column before (so the curve stays
// joined), so that a frame costs the same whatever the signal's length. With
// a solid pen on pixels that stretch is filled as a box covering what a
// vertical stroke of the pen would; other pens, and vector drawings, get a
// polyline through each column's first, lowest, highest and last sample. Any repainted part comes
// out as a full repaint draws it there.
void strokeChannel(wxDC& dc, const ChannelPlacement& c, int left, int right, const wxPoint& shift,
                   std::vector<wxPoint>& scratch);

}  // namespace lumtraviews
