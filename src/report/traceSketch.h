// A small SVG picture of a stretch of a read for the run report: the four
// processed curves in the viewer's default colours and the called letters
// above them, a few kilobytes for a hundred bases.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace report {

// The processed channels in the order G, A, T, C (one value per sample),
// the called bases and the peak sample of each base.
struct SketchRead {
    std::array<std::vector<int>, 4> channels;
    std::string bases;
    std::vector<int> peaks;
};

// The bases `first` (0-based) to `first + count - 1`, cut to the read, from
// halfway between the peak before and the first peak to halfway between the
// last peak and the next. Empty when the stretch holds no base or the read
// no sample.
std::string traceSketchSvg(const SketchRead& read, std::size_t first, std::size_t count);

}  // namespace report
