// The processed read as the printout draws it: borrowed, never copied, from
// whoever holds the read for the shown trace.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct Read;

// The read a printout page draws. The arrays belong to `owner` (when set),
// which the printouts share, so a preview still open when the next trace is
// loaded keeps drawing the read it was made for. Peaks lie inside
// [0, samples - 1].
struct PrintSource {
    const std::vector<int>* channels[4] = {nullptr, nullptr, nullptr, nullptr};  // G, A, T, C
    int samples = 0;
    int maxValue = 0;
    const std::string* bases = nullptr;
    const std::vector<int>* peaks = nullptr;      // one per base
    const std::vector<int>* peakOrder = nullptr;  // the bases sorted by peak
    std::shared_ptr<const void> owner;
};

// The processed record of `calc` as a printout source that owns its arrays:
// the sample values of the four channels (as many as all four hold), the
// called bases with their peaks clamped into the samples, and the bases in
// order of their peaks.
PrintSource printSourceOf(const Read& calc);
