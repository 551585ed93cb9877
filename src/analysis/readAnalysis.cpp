#include "analysis/readAnalysis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "formats/quality.h"
#include "model/ranger.h"

namespace analysis {

namespace {

double clampedOr(double value, double low, double high, double fallback) {
    if (std::isnan(value)) return fallback;
    return std::min(high, std::max(low, value));
}

// Scores are summed in billionths, as integers: sums then do not depend on
// the order of the additions, so two stretches of equal scores tie exactly
// (a rise after a dip that the exact sums bring back to the same height
// stays a tie instead of winning by a rounding error). A billionth is finer
// than the difference between the scores of any two quality values up to 80,
// and the sum of 2^32 bases' scores (each at most 1 in size) fits 64 bits.
constexpr double kScoreUnit = 1e9;

// The score of each quality value 0..kTopQuality; higher values score as the
// top one (their error probability is below a billionth either way).
constexpr int kTopQuality = 120;

std::array<int64_t, kTopQuality + 1> scoreTable(double cutoff) {
    std::array<int64_t, kTopQuality + 1> scores{};
    for (int q = 0; q <= kTopQuality; ++q)
        scores[q] = std::llround((cutoff - std::pow(10.0, -q / 10.0)) * kScoreUnit);
    return scores;
}

// The channel letter of each channel index (G, A, T, C) and its IUPAC bit.
constexpr char kChannelLetter[4] = {'G', 'A', 'T', 'C'};
constexpr unsigned kChannelBit[4] = {4, 1, 8, 2};

// The channel index of a called base, -1 for any letter but A, C, G, T.
int channelOf(char letter) {
    switch (letter) {
    case 'G': case 'g': return 0;
    case 'A': case 'a': return 1;
    case 'T': case 't': return 2;
    case 'C': case 'c': return 3;
    default: return -1;
    }
}

bool isLower(char letter) { return letter >= 'a' && letter <= 'z'; }
// The lower-case form of an upper-case letter.
char lowered(char upper) { return static_cast<char>(upper - 'A' + 'a'); }

// The four channels' values at a sample; false when a channel lacks it.
bool valuesAt(const Channels& channels, int sample, std::array<int, 4>& values) {
    const ShownSamples* all[4] = {&channels.g, &channels.a, &channels.t, &channels.c};
    if (sample < 0) return false;
    for (int k = 0; k < 4; ++k) {
        if (static_cast<std::size_t>(sample) >= all[k]->size()) return false;
        values[k] = (*all[k])[sample];
    }
    return true;
}

}  // namespace

ClearRange clearRange(const std::vector<int>& qualities, double cutoff) {
    const auto scores = scoreTable(clampedOr(cutoff, kMinCutoff, kMaxCutoff, kDefaultCutoff));
    int64_t sum = 0;       // S_i
    int64_t best = 0;      // the largest S so far
    std::size_t lastZero = 0;  // the last j with S_j = 0 (S_0 = 0)
    ClearRange range;
    for (std::size_t i = 1; i <= qualities.size(); ++i) {
        const int q = std::min(kTopQuality, std::max(0, qualities[i - 1]));
        sum = std::max<int64_t>(0, sum + scores[q]);
        if (sum > best) {
            // The first i reaching a new height; the stretch it ends began
            // after the last zero before it.
            best = sum;
            range.start = static_cast<int>(lastZero + 1);
            range.end = static_cast<int>(i);
        }
        if (sum == 0) lastZero = i;
    }
    return range;
}

ClearSamples clearSamples(const std::vector<int>& peaks, const ClearRange& range, int samples) {
    ClearSamples span;
    const int count = static_cast<int>(peaks.size());
    if (range.empty() || range.start > count || samples <= 0) return span;
    const int first = range.start - 1;               // 0-based
    const int last = std::min(range.end, count) - 1;
    span.any = true;
    auto halfway = [&peaks](int i) { return (double(peaks[i]) + double(peaks[i + 1])) / 2.0; };
    span.from = first == 0 ? -0.5 : halfway(first - 1);
    span.to = last == count - 1 ? samples - 0.5 : halfway(last);
    if (span.from > span.to) std::swap(span.from, span.to);
    return span;
}

char iupacCode(unsigned baseBits) {
    // Index: the bits 1 A, 2 C, 4 G, 8 T.
    static const char codes[16] = {0,   'A', 'C', 'M', 'G', 'R', 'S', 'V',
                                   'T', 'W', 'Y', 'H', 'K', 'D', 'B', 'N'};
    return codes[baseBits & 15];
}

std::vector<MixedCall> mixedCalls(const Channels& channels, const std::string& bases,
                                  const std::vector<int>& peaks, double ratio) {
    ratio = clampedOr(ratio, kMinRatio, kMaxRatio, kDefaultRatio);
    // A ratio typed as a decimal (0.3) is a binary fraction a hair away from
    // it; the allowance keeps "at least 0.3 of 1000" true for 300. It is a
    // billionth of the threshold, far below 1 for any sample value, so a
    // whole number under the threshold stays under it.
    const double allowance = 1e-9;
    std::vector<MixedCall> calls(bases.size());
    for (std::size_t i = 0; i < bases.size(); ++i) {
        const char letter = bases[i];
        calls[i] = MixedCall{letter, 0};
        const int called = channelOf(letter);
        std::array<int, 4> values{};
        if (called < 0 || i >= peaks.size() || !valuesAt(channels, peaks[i], values)) continue;
        const double calledValue = values[called];
        if (calledValue <= 0) continue;
        const double threshold = ratio * calledValue * (1 - allowance);
        unsigned bits = kChannelBit[called];
        int secondary = -1;
        for (int k = 0; k < 4; ++k) {
            if (k == called || values[k] < threshold) continue;
            bits |= kChannelBit[k];
            if (secondary < 0 || values[k] > values[secondary]) secondary = k;
        }
        if (secondary < 0) continue;
        const char code = iupacCode(bits);
        const char second = kChannelLetter[secondary];
        calls[i].code = isLower(letter) ? lowered(code) : code;
        calls[i].secondary = isLower(letter) ? lowered(second) : second;
    }
    return calls;
}

std::string mixedSequence(const std::vector<MixedCall>& calls) {
    std::string out(calls.size(), ' ');
    for (std::size_t i = 0; i < calls.size(); ++i) out[i] = calls[i].code;
    return out;
}

int contiguousReadLength(const std::vector<int>& qualities) {
    const std::size_t n = qualities.size();
    constexpr std::size_t kHalfWindow = 10;
    // prefix[i] = sum of the first i qualities; the mean of a window is then
    // compared as whole numbers: sum >= 20 * count.
    std::vector<int64_t> prefix(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + std::max(0, qualities[i]);
    int longest = 0, run = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t first = i >= kHalfWindow ? i - kHalfWindow : 0;
        const std::size_t last = std::min(n - 1, i + kHalfWindow);
        const int64_t count = static_cast<int64_t>(last - first + 1);
        const bool good = prefix[last + 1] - prefix[first] >= 20 * count;
        run = good ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

ReadMetrics readMetrics(const Channels& channels, const std::string& bases,
                        const std::vector<int>& peaks, const std::vector<int>& qualities,
                        double cutoff, double ratio) {
    ReadMetrics m;
    m.bases = static_cast<int>(bases.size());
    m.hasQualities = !qualities.empty();
    // One quality per base; a missing one counts 0, extra ones are no base's.
    std::vector<int> perBase;
    if (m.hasQualities) {
        perBase.assign(bases.size(), 0);
        std::copy_n(qualities.begin(), std::min(qualities.size(), bases.size()), perBase.begin());
        const QualitySummary summary = summariseQualities(perBase);
        m.qv20 = summary.atLeast20;
        if (!perBase.empty()) m.meanQuality = summary.mean;
        m.crl = contiguousReadLength(perBase);
        m.clear = clearRange(perBase, cutoff);
        if (!m.clear.empty()) {
            int64_t sum = 0;
            for (int i = m.clear.start; i <= m.clear.end; ++i) sum += perBase[i - 1];
            m.traceScore = double(sum) / m.clear.length();
        }
    }

    const std::vector<MixedCall> calls = mixedCalls(channels, bases, peaks, ratio);
    std::size_t from = 0, to = calls.size();
    if (m.hasQualities) {
        from = m.clear.empty() ? 0 : std::size_t(m.clear.start - 1);
        to = m.clear.empty() ? 0 : std::size_t(m.clear.end);
    }
    for (std::size_t i = from; i < to; ++i) m.mixed += calls[i].mixed() ? 1 : 0;

    std::array<int64_t, 4> sums{};
    std::size_t counted = 0;
    for (std::size_t i = 0; i < bases.size() && i < peaks.size(); ++i) {
        std::array<int, 4> values{};
        if (!valuesAt(channels, peaks[i], values)) continue;
        for (int k = 0; k < 4; ++k) sums[k] += values[k];
        ++counted;
    }
    if (counted > 0)
        for (int k = 0; k < 4; ++k) m.signal[k] = double(sums[k]) / double(counted);
    return m;
}

ShownRead processedRead(const Read& record) {
    ShownRead shown;
    fillProcessed(shown, record);
    return shown;
}

Channels channelsOf(const ShownRead& shown) {
    return Channels{shown.channels[0], shown.channels[1], shown.channels[2], shown.channels[3]};
}

ReadMetrics readMetrics(const ShownRead& shown, double cutoff, double ratio) {
    return readMetrics(channelsOf(shown), shown.bases, shown.peaks, shown.qualities, cutoff, ratio);
}

std::vector<MixedCall> mixedCalls(const ShownRead& shown, double ratio) {
    return mixedCalls(channelsOf(shown), shown.bases, shown.peaks, ratio);
}

}  // namespace analysis
