// The read analysis: clear range, mixed-base calls, contiguous read length
// and the read metrics, on hand-made quality arrays and synthetic traces.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "analysis/copyText.h"
#include "analysis/exportForm.h"
#include "analysis/readAnalysis.h"
#include "fixtures.h"
#include "formats/quality.h"
#include "formats/read.h"

namespace analysis {
// Failure messages show a range as start-end.
void PrintTo(const ClearRange& r, std::ostream* os) { *os << r.start << "-" << r.end; }
}  // namespace analysis

namespace {

using analysis::Channels;
using analysis::ClearRange;
using analysis::MixedCall;

std::vector<int> repeat(int value, int count) { return std::vector<int>(count, value); }

std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Scores at the default cutoff 0.05: Q40 +0.0499, Q30 +0.049, Q20 +0.04,
// Q15 +0.018, Q10 -0.05, Q5 -0.266, Q0 -0.95.
TEST(ClearRange, ModifiedMottOverQualityTables) {
    const struct Case {
        const char* what;
        std::vector<int> qualities;
        double cutoff;
        ClearRange expected;
    } cases[] = {
        {"no values", {}, 0.05, {0, 0}},
        {"all zero (a read without values)", repeat(0, 20), 0.05, {0, 0}},
        {"all bad", repeat(5, 30), 0.05, {0, 0}},
        {"all good", repeat(30, 25), 0.05, {1, 25}},
        {"one good base", {40}, 0.05, {1, 1}},
        {"good middle", join({repeat(5, 4), repeat(30, 6), repeat(5, 3)}), 0.05, {5, 10}},
        // A shallow dip does not bring S to 0: the stretches on both sides
        // and the dip form one range.
        {"shallow dip inside the good part", join({repeat(5, 2), repeat(40, 10), {5},
                                                   repeat(40, 10), repeat(0, 2)}),
         0.05, {3, 23}},
        // A deep dip resets S; the larger stretch after it wins.
        {"deep dip splits", join({repeat(40, 3), {0}, repeat(40, 10), {0}}), 0.05, {5, 14}},
        // Two equal stretches tie: the first one is taken.
        {"equal stretches", join({repeat(30, 4), {0}, repeat(30, 4)}), 0.05, {1, 4}},
        // 15 x (+0.04) then 12 x (-0.05) brings S back to exactly 0; the
        // same height again later is a tie, not a win (summed in floating
        // point, S would stay a hair above 0 and the second top would win
        // as 1-42).
        {"tie after an exact return to zero",
         join({repeat(20, 15), repeat(10, 12), repeat(20, 15)}), 0.05, {1, 15}},
        // At cutoff 0.1, Q10 scores exactly 0: zero-score bases before a
        // stretch keep S at 0 (s moves past them), after its top they keep
        // S level (m stays at the first top).
        {"zero scores around the top", {10, 10, 20, 20, 10, 10}, 0.1, {3, 4}},
        {"cutoff decides Q15 (kept)", repeat(15, 10), 0.05, {1, 10}},
        {"cutoff decides Q15 (cut)", repeat(15, 10), 0.02, {0, 0}},
        // Out of range cutoffs are the nearest end: at 0.5 a Q3 base scores
        // -0.001 (at 5 it would score +4.5); at 0.001 Q40 scores +0.0009 and
        // Q29 a little below 0 (at 0 both would be below 0).
        {"cutoff above the range", repeat(3, 5), 5.0, {0, 0}},
        {"cutoff below the range", join({repeat(40, 3), {29}}), 0.0, {1, 3}},
        {"NaN cutoff is the default", join({repeat(5, 2), repeat(30, 3)}),
         std::numeric_limits<double>::quiet_NaN(), {3, 5}},
        {"negative values count 0", join({{-40}, repeat(30, 3)}), 0.05, {2, 4}},
        {"values above the usual scale", join({{255, 1000}, repeat(0, 2)}), 0.05, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ClearRange r = analysis::clearRange(c.qualities, c.cutoff);
        EXPECT_EQ(r, c.expected);
        EXPECT_EQ(r.empty(), c.expected.start == 0);
        EXPECT_EQ(r.length(), c.expected.start == 0 ? 0 : c.expected.end - c.expected.start + 1);
    }
}

// A trace of `samples` points, each channel flat at 0, with the values at
// chosen samples planted by the test.
struct Planted {
    ShownSamples g, a, t, c;
    explicit Planted(int samples) : g(samples), a(samples), t(samples), c(samples) {}
    // Sets G, A, T, C at one sample.
    void at(int sample, int gv, int av, int tv, int cv) {
        g[sample] = shownSample(gv);
        a[sample] = shownSample(av);
        t[sample] = shownSample(tv);
        c[sample] = shownSample(cv);
    }
    Channels channels() const { return Channels{g, a, t, c}; }
};

TEST(MixedCalls, SecondaryPeaksAtTheRatioAndIupacCodes) {
    const struct Case {
        const char* what;
        char called;
        int g, a, t, c;  // values at the peak
        double ratio;
        char code, secondary;
    } cases[] = {
        {"just under the ratio", 'A', 99, 400, 0, 0, 0.25, 'A', 0},
        {"at the ratio", 'A', 100, 400, 0, 0, 0.25, 'R', 'G'},
        {"just over the ratio", 'A', 101, 400, 0, 0, 0.25, 'R', 'G'},
        {"a decimal ratio, at it", 'C', 0, 0, 300, 1000, 0.3, 'Y', 'T'},
        {"a decimal ratio, under it", 'C', 0, 0, 299, 1000, 0.3, 'C', 0},
        {"high ratio, under", 'G', 1000, 949, 0, 0, 0.95, 'G', 0},
        {"high ratio, at", 'G', 1000, 950, 0, 0, 0.95, 'R', 'A'},
        {"A+G", 'G', 800, 300, 10, 10, 0.25, 'R', 'A'},
        {"C+T", 'T', 10, 10, 800, 300, 0.25, 'Y', 'C'},
        {"A+C", 'A', 10, 800, 10, 300, 0.25, 'M', 'C'},
        {"G+T", 'T', 300, 10, 800, 10, 0.25, 'K', 'G'},
        {"C+G", 'C', 300, 10, 10, 800, 0.25, 'S', 'G'},
        {"A+T", 'A', 10, 800, 300, 10, 0.25, 'W', 'T'},
        {"three: not A", 'C', 300, 10, 250, 800, 0.25, 'B', 'G'},
        {"three: not C", 'A', 250, 800, 300, 10, 0.25, 'D', 'T'},
        {"three: not G", 'T', 10, 250, 800, 300, 0.25, 'H', 'C'},
        {"three: not T", 'G', 800, 300, 10, 250, 0.25, 'V', 'A'},
        {"all four", 'A', 200, 800, 400, 300, 0.25, 'N', 'T'},
        {"another channel above the called one", 'A', 900, 300, 0, 0, 0.25, 'R', 'G'},
        {"equal others: the first in G, A, T, C", 'C', 0, 300, 300, 800, 0.25, 'H', 'A'},
        {"called channel 0 at its peak", 'A', 0, 0, 0, 0, 0.25, 'A', 0},
        {"called channel 0, others not", 'T', 50, 0, 0, 0, 0.25, 'T', 0},
        {"N keeps its letter", 'N', 800, 800, 800, 800, 0.25, 'N', 0},
        {"an IUPAC call keeps its letter", 'R', 800, 800, 0, 0, 0.25, 'R', 0},
        {"a gap keeps its letter", '-', 800, 800, 0, 0, 0.25, '-', 0},
        {"lower case", 'a', 200, 800, 0, 0, 0.25, 'r', 'g'},
        {"lower case, three", 't', 10, 250, 800, 300, 0.25, 'h', 'c'},
        // Out of range ratios are the nearest end (0.05): 49 of 1000 is not
        // mixed, 50 is.
        {"ratio 0 is 0.05, under", 'A', 49, 1000, 0, 0, 0.0, 'A', 0},
        {"ratio 0 is 0.05, at", 'A', 50, 1000, 0, 0, 0.0, 'R', 'G'},
        {"ratio 2 is 0.95", 'A', 960, 1000, 0, 0, 2.0, 'R', 'G'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The base's peak at sample 5; neighbouring samples hold other
        // values, so the call must read the peak sample itself.
        Planted trace(12);
        trace.at(4, 5000, 5000, 5000, 5000);
        trace.at(5, c.g, c.a, c.t, c.c);
        trace.at(6, 5000, 5000, 5000, 5000);
        const auto calls =
            analysis::mixedCalls(trace.channels(), std::string(1, c.called), {5}, c.ratio);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].code, c.code);
        EXPECT_EQ(calls[0].secondary, c.secondary);
        EXPECT_EQ(calls[0].mixed(), c.secondary != 0);
    }
}

TEST(MixedCalls, BasesWithoutAUsablePeakAreNotMixed) {
    Planted trace(10);
    for (int s = 0; s < 10; ++s) trace.at(s, 500, 500, 0, 0);
    // Base 1's peak is past the channels, base 2's is negative, base 3 has
    // no peak at all; base 0 is an ordinary mixed call.
    const auto calls = analysis::mixedCalls(trace.channels(), "GGGG", {3, 10, -1});
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(analysis::mixedSequence(calls), "RGGG");
    EXPECT_EQ(calls[0].secondary, 'A');
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(calls[i].mixed()) << i;

    // One channel shorter than the others: its value is missing at the peak.
    ShownSamples g(10, 500), a(10, 500), t(4, 0), c(10, 0);
    EXPECT_EQ(analysis::mixedSequence(analysis::mixedCalls(Channels{g, a, t, c}, "GG", {2, 6})),
              "RG");
}

TEST(MixedCalls, IupacCodeOfEverySet) {
    // Bits 1 A, 2 C, 4 G, 8 T.
    EXPECT_EQ(std::string("-ACMGRSVTWYHKDBN"), [] {
        std::string codes;
        for (unsigned bits = 0; bits < 16; ++bits) {
            const char code = analysis::iupacCode(bits);
            codes += code ? code : '-';
        }
        return codes;
    }());
}

TEST(ContiguousReadLength, CentredMovingMeanOver21Bases) {
    const struct Case {
        const char* what;
        std::vector<int> qualities;
        int expected;
    } cases[] = {
        {"no values", {}, 0},
        {"all good", repeat(30, 50), 50},
        {"all at 20", repeat(20, 7), 7},
        {"all bad", repeat(19, 50), 0},
        // 30 bases of 60, then 0s: a full window at base i (0-based) holds
        // 40 - i good bases, mean 60 (40 - i) / 21 >= 20 up to i = 33.
        {"the window reaches past a good stretch", join({repeat(60, 30), repeat(0, 30)}), 34},
        // At the end the window holds fewer bases: at base 30 it covers
        // 20..34, 5 good of 15, mean exactly 20; at base 29, 5 of 16.
        {"the read's end shortens the window", join({repeat(0, 30), repeat(60, 5)}), 5},
        // Two runs: the longer counts, not their sum. Quality 40 is twice
        // the bar, so a window needs 11 good bases of 21: the moving means
        // are good exactly over the good stretches (30 and 60 bases).
        {"longest of two runs",
         join({repeat(40, 30), repeat(0, 40), repeat(40, 60), repeat(0, 30)}), 60},
        {"isolated good bases among bad ones", join({repeat(0, 10), {90}, repeat(0, 10)}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(analysis::contiguousReadLength(c.qualities), c.expected);
    }
}

// A read of 40 bases G, A, T, C, G, ... with a peak every 10 samples: at
// each peak the called channel holds 1000 and the others 10. Bases 1-5 and
// 36-40 have quality 5, the others 40, so the clear range is 6-35.
struct SmallRead {
    Planted trace{400};
    std::string bases;
    std::vector<int> peaks;
    std::vector<int> qualities;
    SmallRead() {
        for (int i = 0; i < 40; ++i) {
            bases += "GATC"[i % 4];
            peaks.push_back(5 + 10 * i);
            qualities.push_back(i < 5 || i >= 35 ? 5 : 40);
            trace.at(peaks.back(), 10, 10, 10, 10);
            plant(i, i % 4, 1000);
        }
    }
    // Sets channel k (G, A, T, C) at the peak of base i (0-based).
    void plant(int i, int k, int value) {
        ShownSamples* all[4] = {&trace.g, &trace.a, &trace.t, &trace.c};
        (*all[k])[peaks[i]] = shownSample(value);
    }
};

TEST(ReadMetrics, FiguresOfASyntheticRead) {
    SmallRead r;
    r.plant(2, 1, 600);   // base 3 (G) gets A: mixed, outside the clear range
    r.plant(9, 2, 300);   // base 10 (A) gets T: mixed, inside
    r.plant(30, 3, 249);  // base 31 (T) gets C just under: not mixed
    r.plant(33, 0, 400);  // base 34 (A) gets G: mixed, inside
    const analysis::ReadMetrics m =
        analysis::readMetrics(r.trace.channels(), r.bases, r.peaks, r.qualities);
    EXPECT_EQ(m.bases, 40);
    EXPECT_TRUE(m.hasQualities);
    EXPECT_EQ(m.qv20, 30);
    ASSERT_TRUE(m.meanQuality);
    EXPECT_DOUBLE_EQ(*m.meanQuality, (30 * 40 + 10 * 5) / 40.0);
    ASSERT_TRUE(m.traceScore);
    EXPECT_DOUBLE_EQ(*m.traceScore, 40.0);
    EXPECT_EQ(m.clear, (ClearRange{6, 35}));
    // No window of 21 bases holds more than five of quality 5.
    EXPECT_EQ(m.crl, 40);
    EXPECT_EQ(m.mixed, 2);
    // Signal: each channel holds 1000 under its 10 called bases and 10
    // under the 30 others, but for the planted values (G: +390 under base
    // 34; A: +590 under base 3; T: +290 under base 10; C: +239 under 31).
    const double expected[4] = {(10 * 1000 + 30 * 10 + 390) / 40.0, (10 * 1000 + 30 * 10 + 590) / 40.0,
                                (10 * 1000 + 30 * 10 + 290) / 40.0, (10 * 1000 + 30 * 10 + 239) / 40.0};
    for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(m.signal[k]) << k;
        EXPECT_DOUBLE_EQ(*m.signal[k], expected[k]) << k;
    }
}

TEST(ReadMetrics, ReadWithoutQualitiesCountsMixedInTheWholeRead) {
    SmallRead r;
    r.plant(2, 1, 600);
    r.plant(9, 2, 300);
    r.plant(39, 0, 400);
    const analysis::ReadMetrics m =
        analysis::readMetrics(r.trace.channels(), r.bases, r.peaks, {});
    EXPECT_FALSE(m.hasQualities);
    EXPECT_FALSE(m.qv20);
    EXPECT_FALSE(m.meanQuality);
    EXPECT_FALSE(m.traceScore);
    EXPECT_FALSE(m.crl);
    EXPECT_TRUE(m.clear.empty());
    EXPECT_EQ(m.mixed, 3);
    EXPECT_TRUE(m.signal[3]);
}

TEST(ReadMetrics, AllBadReadHasNoTraceScoreAndNoMixedBases) {
    SmallRead r;
    r.qualities.assign(40, 4);
    r.plant(9, 2, 300);
    const analysis::ReadMetrics m =
        analysis::readMetrics(r.trace.channels(), r.bases, r.peaks, r.qualities);
    EXPECT_TRUE(m.hasQualities);
    EXPECT_EQ(m.qv20, 0);
    EXPECT_DOUBLE_EQ(m.meanQuality.value_or(-1), 4.0);
    EXPECT_TRUE(m.clear.empty());
    EXPECT_FALSE(m.traceScore);
    EXPECT_EQ(m.crl, 0);
    EXPECT_EQ(m.mixed, 0);
}

TEST(ReadMetrics, EmptyReadAndShortQualityArrays) {
    const ShownSamples none;
    const analysis::ReadMetrics empty = analysis::readMetrics(Channels{none, none, none, none}, "", {}, {});
    EXPECT_EQ(empty.bases, 0);
    EXPECT_FALSE(empty.meanQuality);
    for (const auto& s : empty.signal) EXPECT_FALSE(s);

    // Qualities for only the first two of four bases: the others count 0.
    Planted trace(40);
    const analysis::ReadMetrics shortQ =
        analysis::readMetrics(trace.channels(), "ACGT", {5, 15, 25, 35}, {40, 40});
    EXPECT_DOUBLE_EQ(shortQ.meanQuality.value_or(-1), 20.0);
    EXPECT_EQ(shortQ.clear, (ClearRange{1, 2}));
    EXPECT_EQ(shortQ.qv20, 2);
}

// The figures of a loaded record: one-byte SCF samples, a peak past the
// last sample (taken at the last one), no quality values.
TEST(ReadMetrics, OfALoadedRecordWithoutQualityValues) {
    fixtures::ScfBuilder scf;
    scf.sampleSize = 1;
    scf.A = {1, 2, 3, 4};
    scf.C = {5, 6, 7, 8};
    scf.G = {9, 10, 11, 12};
    scf.T = {13, 14, 15, 200};
    scf.bases = {{1, 0, 0, 0, 0, 'A', 0, 0, 0}, {9, 0, 0, 0, 0, 'T', 0, 0, 0}};
    const fixtures::Bytes bytes = scf.build();
    TraceStream s;
    s.assign(bytes.data(), bytes.size());
    class read container;
    container.transformFile(&s);
    ASSERT_TRUE(container.isScf);
    const analysis::ReadMetrics m = analysis::readMetrics(analysis::processedRead(container.calcRead));
    EXPECT_EQ(m.bases, 2);
    EXPECT_FALSE(m.hasQualities);
    EXPECT_TRUE(m.clear.empty());
    // T at samples 1 and 3 (the peak 9 held to the last sample).
    EXPECT_DOUBLE_EQ(m.signal[2].value_or(-1), (14 + 200) / 2.0);
    EXPECT_DOUBLE_EQ(m.signal[1].value_or(-1), (2 + 4) / 2.0);
}

}  // namespace

namespace {

// The export forms replace the record's arrays with fresh ones: copies of
// the record that share the old blocks (the container's reader, the shown
// read) keep the called letters.
TEST(ExportForm, TrimsAndCodesFreshArraysOnly) {
    Read record;
    record.samples = 60;
    record.samples_size = 2;
    for (Array<uint_2>* channel : {&record.sample_G, &record.sample_A, &record.sample_T,
                                   &record.sample_C})
        *channel = Array<uint_2>(60);
    const std::string letters = "GATCGa";
    record.bases = 6;
    record.base = Array<uint_1>(6);
    record.quality = Array<uint_1>(6);
    record.peak_Index = Array<uint_4>(6);
    const int qualities[6] = {2, 30, 30, 30, 30, 3};
    for (int i = 0; i < 6; ++i) {
        record.base[i] = static_cast<uint_1>(letters[i]);
        record.quality[i] = static_cast<uint_1>(qualities[i]);
        record.peak_Index[i] = static_cast<uint_4>(5 + 10 * i);
    }
    // Base 2 (A) has a G under it, base 6 (a) a C: both mixed at 0.25.
    record.sample_A[15] = 800;
    record.sample_G[15] = 400;
    record.sample_A[55] = 800;
    record.sample_C[55] = 400;
    const Read before = record;

    const struct Case {
        bool trim, mixed;
        const char* bases;
        std::vector<int> qualities, peaks;
        int mixedBases;
    } cases[] = {
        {false, false, "GATCGa", {2, 30, 30, 30, 30, 3}, {5, 15, 25, 35, 45, 55}, 0},
        {true, false, "ATCG", {30, 30, 30, 30}, {15, 25, 35, 45}, 0},
        {false, true, "GRTCGm", {2, 30, 30, 30, 30, 3}, {5, 15, 25, 35, 45, 55}, 2},
        {true, true, "RTCG", {30, 30, 30, 30}, {15, 25, 35, 45}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.trim ? "trim " : "") + (c.mixed ? "mixed" : ""));
        Read copy = before;
        analysis::ExportForm form;
        form.trim = c.trim;
        form.mixed = c.mixed;
        const analysis::ExportOutcome outcome = analysis::applyExportForm(copy, form);
        EXPECT_EQ(outcome.mixedBases, c.mixedBases);
        if (c.trim) {
            EXPECT_EQ(outcome.clear, (ClearRange{2, 5}));
        }
        ASSERT_EQ(copy.bases, std::strlen(c.bases));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy.base.data()), copy.bases), c.bases);
        EXPECT_EQ(baseQualities(copy), c.qualities);
        EXPECT_EQ(std::vector<int>(copy.peak_Index.data(), copy.peak_Index.data() + copy.peak_Index.size()),
                  c.peaks);
        // The original's blocks are untouched.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.base.data()), 6), letters);
        EXPECT_EQ(record.quality[5], 3);
        EXPECT_EQ(record.peak_Index.size(), 6u);
    }

    // Trimming a read without a clear range keeps no base.
    Read bad = before;
    bad.quality = Array<uint_1>(6);
    analysis::ExportForm trim;
    trim.trim = true;
    EXPECT_TRUE(analysis::applyExportForm(bad, trim).noClearRange());
    EXPECT_EQ(bad.bases, 0u);
    EXPECT_EQ(bad.base.size(), 0u);
}

}  // namespace

namespace {

TEST(CopyText, FastaOfAStretchInTheDirectionShown) {
    const std::string bases = "AACGTTGCAN";
    EXPECT_EQ(analysis::fastaText("s1", bases, 1, 10, false), ">s1 1-10\nAACGTTGCAN\n");
    EXPECT_EQ(analysis::fastaText("s1", bases, 2, 4, false), ">s1 2-4\nACG\n");
    // Reversed: the stretch's reverse complement; the numbers stay the
    // file's.
    EXPECT_EQ(analysis::fastaText("s1", bases, 1, 4, true), ">s1 1-4 reverse complement\nCGTT\n");
    EXPECT_EQ(analysis::fastaText("s1", bases, 7, 10, true), ">s1 7-10 reverse complement\nNTGC\n");
    // Held to the read; nothing for an empty stretch.
    EXPECT_EQ(analysis::fastaText("s1", bases, -3, 2, false), ">s1 1-2\nAA\n");
    EXPECT_EQ(analysis::fastaText("s1", bases, 9, 400, false), ">s1 9-10\nAN\n");
    EXPECT_EQ(analysis::fastaText("s1", bases, 0, 0, false), "");
    EXPECT_EQ(analysis::fastaText("s1", bases, 6, 5, false), "");
    EXPECT_EQ(analysis::fastaText("s1", "", 1, 1, false), "");
    // Lines of 60 bases.
    const std::string longRead(130, 'G');
    EXPECT_EQ(analysis::fastaText("r", longRead, 1, 130, false),
              ">r 1-130\n" + std::string(60, 'G') + "\n" + std::string(60, 'G') + "\n" +
                  std::string(10, 'G') + "\n");
}

}  // namespace
