/*
 * Turns the records of a loaded trace into the plain vectors that get drawn: the processed record
 * for each container, the raw one just for ABI files. Each conversion first settles how many
 * samples all four channels hold, then copies the channels, and copies the bases last because
 * their peaks are clamped to that count. The peak order is stored beside the peaks so that
 * peaksWithin can bisect it later.
 */
#include "formats/shownRead.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <type_traits>

#include "formats/quality.h"
#include "formats/read.h"

namespace {

// Samples every one of the four arrays really holds, at most `samples`.
template <typename A>
std::size_t usableSamples(uint_4 samples, const A& g, const A& a, const A& t, const A& c) {
    std::size_t n = samples;
    // The shortest array wins, so copyChannels cannot read past an end: a count of 100 with one
    // array of 90 gives 90.
    for (const A* array : {&g, &a, &t, &c}) n = std::min(n, array->size());
    // Sample indexes and pixel positions are ints.
    return std::min<std::size_t>(n, static_cast<std::size_t>(std::numeric_limits<int>::max()));
}

template <typename A>
void copyChannels(ShownSamples (&out)[4], std::size_t n, const A& g, const A& a, const A& t,
                  const A& c, int shift) {
    const A* const in[4] = {&g, &a, &t, &c};
    for (int ch = 0; ch < 4; ++ch) {
        out[ch].resize(n);
        const auto* values = in[ch]->data();
        // The shift is added as int and clamped afterwards, so -20 with a shift of 50 becomes 30
        // without wrapping.
        for (std::size_t i = 0; i < n; ++i) out[ch][i] = shownSample(static_cast<int>(values[i]) + shift);
    }
}

// Bases the record holds with a letter and a peak each, and their peaks
// held to the samples.
void copyBases(const Read& r, int samples, std::string& bases, std::vector<int>& peaks,
               std::vector<int>& order) {
    const std::size_t n = std::min<std::size_t>({r.bases, r.base.size(), r.peak_Index.size()});
    bases.assign(reinterpret_cast<const char*>(r.base.data()), n);
    peaks.resize(n);
    // With 100 samples a peak of 250 becomes 99. Comparing as long long keeps a peak beyond the
    // int range from turning negative before it is clamped.
    const long long last = std::max(0, samples - 1);
    for (std::size_t i = 0; i < n; ++i)
        peaks[i] = static_cast<int>(std::min<long long>(r.peak_Index[i], last));
    // Must follow the clamping, since peaksWithin compares the clamped peaks through this order.
    order = orderOfPeaks(peaks);
}

// The fifth dye of a record whose type carries one (a size standard).
template <typename R, typename = void>
struct HasSizeStandard : std::false_type {};
template <typename R>
struct HasSizeStandard<R, std::void_t<decltype(std::declval<const R&>().sampleRaw_S)>> : std::true_type {};

template <typename R>
void copySizeStandard(ShownRead& shown, const R& raw) {
    // Decided at compile time, so a record type without sampleRaw_S still compiles. Reads
    // rawSamples and rawShift, which the caller must set first.
    if constexpr (HasSizeStandard<R>::value) {
        const std::size_t n = std::min<std::size_t>(raw.sampleRaw_S.size(), shown.rawSamples);
        shown.rawSizeStandard.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            shown.rawSizeStandard[i] = shownSample(static_cast<int>(raw.sampleRaw_S[i]) + shown.rawShift);
    } else {
        shown.rawSizeStandard.clear();
    }
}

}  // namespace

// Peaks 30, 10, 20 give the order 1, 2, 0.
std::vector<int> orderOfPeaks(const std::vector<int>& peaks) {
    std::vector<int> order(peaks.size());
    std::iota(order.begin(), order.end(), 0);
    // Peaks that rise (every real file) need no sorting.
    if (!std::is_sorted(peaks.begin(), peaks.end()))
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return peaks[x] < peaks[y]; });
    return order;
}

std::pair<std::size_t, std::size_t> peaksWithin(const std::vector<int>& peaks,
                                                const std::vector<int>& order, double fromSample,
                                                double toSample) {
    const auto first = std::lower_bound(order.begin(), order.end(), fromSample,
                                        [&](int base, double v) { return peaks[base] < v; });
    // Searching from `first` keeps the range from inverting: a toSample below fromSample gives an
    // empty one. For peaks 10, 20, 20, 40 the stretch 15 to 20 gives [1, 3).
    const auto last = std::upper_bound(first, order.end(), toSample,
                                       [&](double v, int base) { return v < peaks[base]; });
    return {static_cast<std::size_t>(first - order.begin()), static_cast<std::size_t>(last - order.begin())};
}

void fillProcessed(ShownRead& shown, const Read& calc) {
    std::size_t n = 0;
    if (calc.samples_size == 1) {
        n = usableSamples(calc.samples, calc.sample1_G, calc.sample1_A, calc.sample1_T, calc.sample1_C);
        copyChannels(shown.channels, n, calc.sample1_G, calc.sample1_A, calc.sample1_T, calc.sample1_C, 0);
    } else {
        n = usableSamples(calc.samples, calc.sample_G, calc.sample_A, calc.sample_T, calc.sample_C);
        copyChannels(shown.channels, n, calc.sample_G, calc.sample_A, calc.sample_T, calc.sample_C, 0);
    }
    shown.samples = static_cast<int>(n);
    shown.maxValue = calc.maxSampleVal;
    copyBases(calc, shown.samples, shown.bases, shown.peaks, shown.peakOrder);
    shown.qualities = baseQualities(calc);
    // Pads or cuts to one quality per copied base, so the same index serves both vectors.
    shown.qualities.resize(shown.bases.size(), 0);
    if (!summariseQualities(shown.qualities).hasValues) shown.qualities.clear();
}

void fillRaw(ShownRead& shown, const Read& raw) {
    const std::size_t n =
        usableSamples(raw.samples, raw.sampleRaw_G, raw.sampleRaw_A, raw.sampleRaw_T, raw.sampleRaw_C);
    // minRawVal is 0 or negative: the shift lifts every raw value to 0 or more.
    shown.rawShift = -std::min<int>(0, raw.minRawVal);
    // Needs rawShift from the line above; the size standard later gets the same shift, so all five
    // curves share one zero line.
    copyChannels(shown.rawChannels, n, raw.sampleRaw_G, raw.sampleRaw_A, raw.sampleRaw_T, raw.sampleRaw_C,
                 shown.rawShift);
    shown.rawSamples = static_cast<int>(n);
    shown.rawMaxValue = raw.maxSampleVal;
    copyBases(raw, shown.rawSamples, shown.rawBases, shown.rawPeaks, shown.rawPeakOrder);
    copySizeStandard(shown, raw);
    shown.hasRaw = true;
}

ShownRead shownReadOf(const class read& container) {
    ShownRead shown;
    fillProcessed(shown, container.calcRead);
    if (container.isAbi) fillRaw(shown, container.rawRead);
    return shown;
}
