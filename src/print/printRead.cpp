#include "print/printRead.h"

#include <algorithm>

#include "model/ranger.h"
#include "print/printLayout.h"

namespace {

struct OwnedPrintRead {
    std::vector<int> channels[4];
    std::string bases;
    std::vector<int> peaks;
    std::vector<int> order;
};

template <typename A>
void copySamples(const A& g, const A& a, const A& t, const A& c, std::size_t n, OwnedPrintRead& read) {
    const A* const arrays[4] = {&g, &a, &t, &c};
    for (int ch = 0; ch < 4; ++ch) {
        read.channels[ch].resize(n);
        for (std::size_t i = 0; i < n; ++i) read.channels[ch][i] = (*arrays[ch])[i];
    }
}

}  // namespace

PrintSource printSourceOf(const Read& calc) {
    auto read = std::make_shared<OwnedPrintRead>();
    const bool oneByte = calc.samples_size == 1;
    std::size_t n = calc.samples;
    if (oneByte) {
        for (const auto* a : {&calc.sample1_G, &calc.sample1_A, &calc.sample1_T, &calc.sample1_C})
            n = std::min(n, a->size());
        copySamples(calc.sample1_G, calc.sample1_A, calc.sample1_T, calc.sample1_C, n, *read);
    } else {
        for (const auto* a : {&calc.sample_G, &calc.sample_A, &calc.sample_T, &calc.sample_C})
            n = std::min(n, a->size());
        copySamples(calc.sample_G, calc.sample_A, calc.sample_T, calc.sample_C, n, *read);
    }
    const std::size_t bases = std::min<std::size_t>({calc.bases, calc.base.size(), calc.peak_Index.size()});
    read->bases.assign(reinterpret_cast<const char*>(calc.base.data()), bases);
    read->peaks.resize(bases);
    const long long last = n > 0 ? static_cast<long long>(n) - 1 : 0;
    for (std::size_t i = 0; i < bases; ++i)
        read->peaks[i] = static_cast<int>(std::clamp<long long>(calc.peak_Index[i], 0, last));
    read->order = printPeakOrder(read->peaks);

    PrintSource source;
    for (int ch = 0; ch < 4; ++ch) source.channels[ch] = &read->channels[ch];
    source.samples = static_cast<int>(n);
    source.maxValue = static_cast<int>(calc.maxSampleVal);
    source.bases = &read->bases;
    source.peaks = &read->peaks;
    source.peakOrder = &read->order;
    source.owner = read;
    return source;
}
