// What the views, the printout and the command line draw of a loaded trace:
// made once per load from the container's records, then shared read-only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class read;
struct Read;

// One channel's sample values as drawn: 16 bits each, which holds every
// processed value (unsigned 16-bit in the files) and every raw value once
// shifted up by the smallest one (signed 16-bit in the files). Half the
// size of ints: a long trace's channels are most of the viewer's memory.
using ShownSamples = std::vector<std::uint16_t>;

// A value held to what a shown sample holds.
inline std::uint16_t shownSample(int value) {
    return static_cast<std::uint16_t>(value < 0 ? 0 : value > 0xffff ? 0xffff : value);
}

struct ShownRead {
    // Processed signal, one value per sample, channels in the order G, A, T, C.
    ShownSamples channels[4];
    int samples = 0;   // samples every processed channel holds
    int maxValue = 0;  // the record's largest processed value

    // Called bases (one byte each, as the file gives them), the sample of
    // each base's peak held to [0, samples - 1] (0 without samples), and
    // each base's quality (empty when no base has a value above 0).
    std::string bases;
    std::vector<int> peaks;
    std::vector<int> qualities;
    // Base indexes ordered by their peak (ties by index): the bases around
    // a stretch of samples are found by bisection whatever the peaks' order.
    std::vector<int> peakOrder;

    // Raw signal (ABIF only; empty otherwise), shifted up by the smallest
    // raw value so that every value is 0 or more: rawValue + rawShift.
    bool hasRaw = false;
    ShownSamples rawChannels[4];
    // The fifth dye (size standard), shifted like the others; empty when
    // the file holds none. Its values below the smallest of the four
    // channels' are held at 0.
    ShownSamples rawSizeStandard;
    int rawSamples = 0;
    int rawMaxValue = 0;  // the largest raw value, before the shift
    int rawShift = 0;     // minus the smallest raw value (0 or more)
    std::string rawBases;
    std::vector<int> rawPeaks;  // held to [0, rawSamples - 1]
    std::vector<int> rawPeakOrder;

    int baseCount() const { return static_cast<int>(bases.size()); }
};

// The record drawn for the container's processed and raw reads.
ShownRead shownReadOf(const class read& container);

// The parts of one record (exposed for the tests and the fuzzer).
void fillProcessed(ShownRead& shown, const Read& calc);
void fillRaw(ShownRead& shown, const Read& raw);

// Base indexes ordered by peak, ties by index.
std::vector<int> orderOfPeaks(const std::vector<int>& peaks);

// The bases whose peak lies in [fromSample, toSample], as a range
// [first, last) of positions in `order` (an orderOfPeaks of `peaks`).
std::pair<std::size_t, std::size_t> peaksWithin(const std::vector<int>& peaks,
                                                const std::vector<int>& order, double fromSample,
                                                double toSample);
