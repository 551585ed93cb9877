// The processed read as the printout draws it: borrowed, never copied, from
// the record of what is drawn of the shown trace.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "formats/shownRead.h"

// The read a printout page draws. The arrays belong to `owner` (when set),
// which the printouts share, so a preview still open when the next trace is
// loaded keeps drawing the read it was made for. Peaks lie inside
// [0, samples - 1]; `peakOrder` lists the bases by rising peak.
struct PrintSource {
    const ShownSamples* channels[4] = {nullptr, nullptr, nullptr, nullptr};  // G, A, T, C
    int samples = 0;
    int maxValue = 0;
    const std::string* bases = nullptr;
    const std::vector<int>* peaks = nullptr;      // one per base
    const std::vector<int>* peakOrder = nullptr;  // the bases sorted by peak
    std::shared_ptr<const void> owner;
};

// The processed read of `shown`, which the source keeps alive.
PrintSource printSourceOf(std::shared_ptr<const ShownRead> shown);
