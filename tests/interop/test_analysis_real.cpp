// The read analysis on real traces, against figures computed apart from it
// (independent_figures.py: Biopython's parser, the plain definitions in
// exact decimal arithmetic) and against Biopython's own ABI trimming.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/readAnalysis.h"
#include "formats/read.h"
#include "independentFigures.h"
#include "interop_support.h"

namespace {

using nlohmann::json;

void expectOptional(const std::optional<double>& ours, const json& theirs, const char* what) {
    if (theirs.is_null()) {
        EXPECT_FALSE(ours) << what;
    } else {
        ASSERT_TRUE(ours) << what;
        EXPECT_NEAR(*ours, theirs.get<double>(), 1e-9) << what;
    }
}

void expectOptional(const std::optional<int>& ours, const json& theirs, const char* what) {
    if (theirs.is_null()) {
        EXPECT_FALSE(ours) << what;
    } else {
        ASSERT_TRUE(ours) << what;
        EXPECT_EQ(*ours, theirs.get<int>()) << what;
    }
}

// Every figure of every real trace at the defaults and at other settings.
TEST(RealTraceAnalysis, FiguresMatchAnIndependentComputation) {
    std::string why;
    const std::vector<std::string> files = interop::analysisTraces(&why);
    INTEROP_REQUIRE(!files.empty(), why);
    const struct {
        double cutoff, ratio;
        const char* cutoffText;
        const char* ratioText;
    } settings[] = {{0.05, 0.25, "0.05", "0.25"}, {0.01, 0.5, "0.01", "0.5"},
                    {0.2, 0.1, "0.2", "0.1"}};
    for (const auto& s : settings) {
        const std::vector<json> expected =
            interop::independentFigures(files, s.cutoffText, s.ratioText, &why);
        INTEROP_REQUIRE(!expected.empty(), why);
        for (std::size_t f = 0; f < files.size(); ++f) {
            SCOPED_TRACE(files[f] + " cutoff " + s.cutoffText + " ratio " + s.ratioText);
            const json& e = expected[f];
            class read container;
            ASSERT_EQ(container.transformFile(files[f].c_str()), 1);
            const analysis::Trace trace = analysis::traceOf(container.calcRead);
            const analysis::ReadMetrics m = analysis::readMetrics(trace, s.cutoff, s.ratio);

            EXPECT_EQ(m.bases, e["bases"].get<int>());
            if (e["qv20"].is_null()) EXPECT_TRUE(trace.qualities.empty());
            else EXPECT_EQ(trace.qualities, e["qualities"].get<std::vector<int>>());
            const analysis::ClearRange clear = analysis::clearRange(trace.qualities, s.cutoff);
            EXPECT_EQ(clear, m.clear);
            if (e["clear"].is_null()) {
                EXPECT_TRUE(m.clear.empty());
            } else {
                EXPECT_EQ(m.clear.start, e["clear"][0].get<int>());
                EXPECT_EQ(m.clear.end, e["clear"][1].get<int>());
            }
            expectOptional(m.qv20, e["qv20"], "qv20");
            expectOptional(m.meanQuality, e["mean_quality"], "mean quality");
            expectOptional(m.traceScore, e["trace_score"], "trace score");
            expectOptional(m.crl, e["crl"], "crl");
            EXPECT_EQ(m.mixed, e["mixed"].get<int>());
            EXPECT_EQ(analysis::mixedSequence(analysis::mixedCalls(trace, s.ratio)),
                      e["codes"].get<std::string>());
            for (int k = 0; k < 4; ++k) expectOptional(m.signal[k], e["signal"][k], "signal");
        }
    }
}

// Biopython's ABI trimming runs the same modified Mott sums with three
// differences: it leaves the first base's score out (its sums start at the
// second base), it ends its slice before the top base instead of at it,
// and it starts at the first base where the sum rises above zero, also when
// the sum falls back to zero before the top. So it keeps one base less at
// the end, and the same start or an earlier one.
TEST(RealTraceAnalysis, ClearRangeAgreesWithBiopythonsTrimmingUpToItsDifferences) {
    std::string why;
    const std::vector<std::string> files = interop::analysisTraces(&why);
    INTEROP_REQUIRE(!files.empty(), why);
    const std::vector<json> expected = interop::independentFigures(files, "0.05", "0.25", &why);
    INTEROP_REQUIRE(!expected.empty(), why);
    int sameStart = 0;
    for (std::size_t f = 0; f < files.size(); ++f) {
        SCOPED_TRACE(files[f]);
        class read container;
        ASSERT_EQ(container.transformFile(files[f].c_str()), 1);
        const analysis::Trace trace = analysis::traceOf(container.calcRead);
        const analysis::ClearRange ours = analysis::clearRange(trace.qualities);
        const json& theirs = expected[f]["biopython_trim"];
        if (ours.empty()) {
            EXPECT_TRUE(theirs.is_null());
            continue;
        }
        ASSERT_FALSE(theirs.is_null());
        // In these reads the sum falls to 0 after the first base, before
        // the top: from there on both sums are the same, so leaving the
        // first base out moves neither the top nor the last zero before it.
        ASSERT_GT(ours.start, 1);
        EXPECT_EQ(theirs[1].get<int>(), ours.end - 1);
        EXPECT_LE(theirs[0].get<int>(), ours.start);
        if (theirs[0].get<int>() == ours.start) ++sameStart;
        else {
            // Where the starts differ, the sum fell to 0 in between: the
            // range from Biopython's start is not one stretch above zero.
            const std::vector<int> from(trace.qualities.begin() + theirs[0].get<int>() - 1,
                                        trace.qualities.begin() + ours.end);
            EXPECT_GT(analysis::clearRange(from).start, 1);
        }
    }
    // The first stretch is the top one in some of the reads.
    EXPECT_GT(sameStart, 0);
}

}  // namespace
