// What a read tells beyond its curves: the clear range of good quality
// (modified Mott trimming), mixed bases called from the processed channels,
// and the quality figures a sequencing facility reports for a run.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "formats/shownRead.h"

struct Read;

namespace analysis {

// Bases s..e of a read, 1-based and inclusive; {0, 0} when there is none.
struct ClearRange {
    int start = 0;
    int end = 0;
    bool empty() const { return start == 0; }
    int length() const { return empty() ? 0 : end - start + 1; }
    bool operator==(const ClearRange& other) const {
        return start == other.start && end == other.end;
    }
    bool operator!=(const ClearRange& other) const { return !(*this == other); }
};

// The cutoff and ratio a user may set, and their defaults.
constexpr double kDefaultCutoff = 0.05;
constexpr double kMinCutoff = 0.001;
constexpr double kMaxCutoff = 0.5;
constexpr double kDefaultRatio = 0.25;
constexpr double kMinRatio = 0.05;
constexpr double kMaxRatio = 0.95;

// Modified Mott trimming over per-base quality values Q1..Qn: base i scores
// cutoff - 10^(-Qi/10); S0 = 0, Si = max(0, Si-1 + score i); m is the first i
// where S is largest and s the last j < m with Sj = 0; the clear range is
// s+1..m. Empty when there are no values or no S rises above 0. A cutoff
// outside the settable range is taken as the nearest end of it (NaN as the
// default); a negative quality counts as 0.
ClearRange clearRange(const std::vector<int>& qualities, double cutoff = kDefaultCutoff);

// The stretch of samples a clear range covers, for shading what lies
// outside it: from halfway between the peak before its first base and that
// base's peak to halfway between its last base's peak and the next one; a
// range that reaches an end of the read reaches the end of the samples
// (-0.5 and samples - 0.5). An empty range covers nothing (`any` false).
struct ClearSamples {
    bool any = false;
    double from = 0.0;
    double to = 0.0;
};
ClearSamples clearSamples(const std::vector<int>& peaks, const ClearRange& range, int samples);

// The processed signal the mixed calls and the metrics read: the four
// channels' sample values, in the channel order G, A, T, C.
struct Channels {
    const ShownSamples& g;
    const ShownSamples& a;
    const ShownSamples& t;
    const ShownSamples& c;
};

// One base's letter as the mixed calls write it. `code` is the called letter
// when the base is not mixed, else the IUPAC code of the called base and the
// bases of every other channel whose value at the base's peak is at least
// `ratio` times the called channel's: R (A+G), Y (C+T), M (A+C), K (G+T),
// S (C+G), W (A+T); B (not A), D (not C), H (not G), V (not T) for three;
// N for all four. `secondary` is the letter of the largest of those other
// channels (a tie goes to the first in the order G, A, T, C), 0 when the
// base is not mixed. A base called in lower case gets its code in lower case.
struct MixedCall {
    char code;
    char secondary;
    bool mixed() const { return secondary != 0; }
};

// The mixed call of every base (bases.size() entries). Only bases called A,
// C, G or T (either case) can be mixed; others keep their letter. A base
// whose peak lies outside the channels, or whose called channel is 0 at its
// peak, is not mixed; so are the bases past the end of `peaks`. The ratio is
// taken as the nearest end of the settable range when outside it.
std::vector<MixedCall> mixedCalls(const Channels& channels, const std::string& bases,
                                  const std::vector<int>& peaks, double ratio = kDefaultRatio);

// The bases as written with mixed calls: every base's code.
std::string mixedSequence(const std::vector<MixedCall>& calls);

// The two-, three- or four-base IUPAC code of a set of bases given as bits
// (1 A, 2 C, 4 G, 8 T); a single base gives its letter, the empty set 0.
char iupacCode(unsigned baseBits);

// The longest run of bases whose centred moving mean quality over 21 bases
// (fewer where the read's ends cut the window) is 20 or more.
int contiguousReadLength(const std::vector<int>& qualities);

// The quality figures of one read.
struct ReadMetrics {
    int bases = 0;                       // called bases
    bool hasQualities = false;           // the read holds quality values
    // Quality figures; unset when the read holds no quality values (and the
    // trace score also when the clear range is empty).
    std::optional<int> qv20;             // bases of quality 20 or more
    std::optional<double> meanQuality;   // over all bases
    std::optional<double> traceScore;    // mean quality inside the clear range
    std::optional<int> crl;              // contiguousReadLength
    ClearRange clear;
    // Mixed bases inside the clear range, or in the whole read when it holds
    // no quality values.
    int mixed = 0;
    // Mean over all called bases of each channel's value at the base's peak,
    // G, A, T, C; unset without bases or samples.
    std::array<std::optional<double>, 4> signal;
};

// The figures from the channels, bases, peaks and qualities (empty when the
// read holds none; else one per base, missing ones counting 0).
ReadMetrics readMetrics(const Channels& channels, const std::string& bases,
                        const std::vector<int>& peaks, const std::vector<int>& qualities,
                        double cutoff = kDefaultCutoff, double ratio = kDefaultRatio);

// The processed part of a record as the views draw it (formats/shownRead.h):
// the channels, the bases with a letter and a peak, the peaks held to the
// samples, the qualities (empty when no base has a value above 0).
ShownRead processedRead(const Read& record);
Channels channelsOf(const ShownRead& shown);

ReadMetrics readMetrics(const ShownRead& shown, double cutoff = kDefaultCutoff,
                        double ratio = kDefaultRatio);
std::vector<MixedCall> mixedCalls(const ShownRead& shown, double ratio = kDefaultRatio);

}  // namespace analysis
