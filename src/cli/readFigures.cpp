/*
 * Turns a loaded trace into plain figures, and separately reads one text label from a trace file.
 * readFigures first copies signals, letters and peaks, cut to lengths that all their source arrays
 * have, so the later loops can index them without checks. The quality values then give the clear
 * range, which bounds the trace score and the count of mixed bases, while the mean signals use all
 * bases. Channels keep the order G, A, T, C.
 */
#include "cli/readFigures.h"

#include <algorithm>
#include <cmath>

#include "formats/abi.h"
#include "formats/quality.h"
#include "formats/read.h"

namespace {

// The clear range by the modified Mott algorithm: each base scores
// cutoff - 10^(-Q/10); the running sum, floored at 0, is largest first at
// base m; the range runs from after the last 0 before m to m.
void clearRangeOf(const std::vector<int>& qualities, double cutoff, int& start, int& end) {
    // The range is 1-based and inclusive, and 0, 0 means none. With cutoff 0.05, qualities 10, 20,
    // 20, 5 give the sums 0, 0.04, 0.08, 0, so the range is 2 to 3.
    start = end = 0;
    double sum = 0, best = 0;
    std::size_t bestAt = 0, lastZero = 0, zeroBeforeBest = 0;
    for (std::size_t i = 1; i <= qualities.size(); ++i) {
        sum = std::max(0.0, sum + cutoff - std::pow(10.0, -qualities[i - 1] / 10.0));
        if (sum > best) {
            best = sum;
            bestAt = i;
            // The zero is saved with each new best, because lastZero moves on when the sum later
            // drops to 0 again.
            zeroBeforeBest = lastZero;
        }
        if (sum == 0) lastZero = i;
    }
    if (best <= 0) return;
    start = static_cast<int>(zeroBeforeBest + 1);
    end = static_cast<int>(bestAt);
}

// The longest run of bases whose centred mean quality over 21 bases (fewer
// at the ends) is 20 or more.
int contiguousReadLength(const std::vector<int>& qualities) {
    const long n = static_cast<long>(qualities.size());
    // prefix[i] is the sum of the first i qualities, so each window's sum takes one subtraction.
    std::vector<long> prefix(qualities.size() + 1, 0);
    for (long i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + qualities[i];
    int longest = 0, run = 0;
    for (long i = 0; i < n; ++i) {
        const long from = std::max(0L, i - 10), to = std::min(n - 1, i + 10);
        const double mean = double(prefix[to + 1] - prefix[from]) / double(to - from + 1);
        run = mean >= 20.0 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// The numbers must match the order of `sources` in readFigures. Other letters, such as N, give -1
// and are not counted as mixed.
int channelOfLetter(char letter) {
    switch (letter) {
    case 'G': return 0;
    case 'A': return 1;
    case 'T': return 2;
    case 'C': return 3;
    default: return -1;
    }
}

}  // namespace

ReadFigures readFigures(const read& container, double cutoff, double ratio) {
    ReadFigures f;
    const Read& r = container.calcRead;
    const bool oneByte = r.samples_size == 1;
    std::size_t samples = r.samples;
    if (oneByte) {
        for (const auto* a : {&r.sample1_G, &r.sample1_A, &r.sample1_T, &r.sample1_C})
            samples = std::min(samples, a->size());
        const Array<uint_1>* sources[4] = {&r.sample1_G, &r.sample1_A, &r.sample1_T, &r.sample1_C};
        for (int c = 0; c < 4; ++c) f.channels[c].assign(sources[c]->data(), sources[c]->data() + samples);
    } else {
        for (const auto* a : {&r.sample_G, &r.sample_A, &r.sample_T, &r.sample_C})
            samples = std::min(samples, a->size());
        const Array<uint_2>* sources[4] = {&r.sample_G, &r.sample_A, &r.sample_T, &r.sample_C};
        for (int c = 0; c < 4; ++c) f.channels[c].assign(sources[c]->data(), sources[c]->data() + samples);
    }
    const std::size_t bases = std::min<std::size_t>({r.bases, r.base.size(), r.peak_Index.size()});
    f.bases.assign(reinterpret_cast<const char*>(r.base.data()), bases);
    f.peaks.resize(bases);
    // A peak past the last sample is moved onto it, so it can index all four channels.
    for (std::size_t b = 0; b < bases; ++b)
        f.peaks[b] = samples ? static_cast<int>(std::min<std::size_t>(r.peak_Index[b], samples - 1)) : 0;
    f.baseCount = static_cast<int>(bases);

    std::vector<int> qualities = baseQualities(r);
    // One value per base: missing ones become 0, extra ones are dropped.
    qualities.resize(bases, 0);
    const QualitySummary summary = summariseQualities(qualities);
    f.qv20 = summary.atLeast20;
    if (summary.hasValues) {
        clearRangeOf(qualities, cutoff, f.clearStart, f.clearEnd);
        f.contiguousReadLength = contiguousReadLength(qualities);
    }
    if (f.clearStart > 0) {
        double sum = 0;
        for (int b = f.clearStart; b <= f.clearEnd; ++b) sum += qualities[b - 1];
        f.traceScore = sum / (f.clearEnd - f.clearStart + 1);
    }

    // Mixed bases inside the clear range (the whole read without values):
    // another channel at its peak at least `ratio` times the called one.
    const std::size_t from = f.clearStart > 0 ? f.clearStart - 1 : 0;
    // A clear range of 2 to 3 becomes the 0-based half-open range 1 to 3. With quality values but
    // no clear range the loop is empty.
    const std::size_t to = f.clearStart > 0 ? f.clearEnd : (summary.hasValues ? 0 : bases);
    if (samples) {
        for (std::size_t b = from; b < to; ++b) {
            const int called = channelOfLetter(f.bases[b]);
            if (called < 0) continue;
            const int peak = f.peaks[b];
            const double own = f.channels[called][peak];
            // Without this, a called signal of 0 would make the threshold 0, and the base would
            // count as mixed whatever the other channels hold.
            if (own <= 0) continue;
            for (int c = 0; c < 4; ++c)
                if (c != called && f.channels[c][peak] >= ratio * own) {
                    // A base counts once, even when several channels reach the threshold. At ratio
                    // 0.5 and a called signal of 800, 400 is enough.
                    ++f.mixed;
                    break;
                }
        }
        for (int c = 0; c < 4; ++c) {
            double sum = 0;
            for (std::size_t b = 0; b < bases; ++b) sum += f.channels[c][f.peaks[b]];
            f.signal[c] = bases ? sum / double(bases) : 0.0;
        }
    }
    return f;
}

std::string plateWell(const std::string& path) {
    TraceStream stream;
    if (!stream.open(path.c_str())) return "";
    abi reader;
    uint_4 directory = 0;
    reader.setABIOffset(&stream, &directory);
    // The label is packed with its first letter in the highest byte, giving 0x54554245.
    constexpr uint_4 kTube = uint_4('T') << 24 | uint_4('U') << 16 | uint_4('B') << 8 | uint_4('E');
    char text[256 + 1] = {0};
    if (reader.getStringAtIndexedLabel(&stream, static_cast<long>(directory), kTube, 1, text) <= 0) return "";
    return text;
}
