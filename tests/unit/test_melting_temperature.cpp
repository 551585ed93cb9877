// G+C share and nearest-neighbour melting temperature of primers.
#include <gtest/gtest.h>

#include "sequence/meltingTemperature.h"

namespace {

// Expected values computed apart from this code by a separate script that
// reads SantaLucia's unified nearest-neighbour table (1998) in its printed
// top/bottom-strand notation: dH and dS summed over the pairs, initiation
// +0.1/-2.8 for a terminal G.C and +2.3/+4.1 for a terminal A.T, -1.4 entropy
// for a self-complementary duplex, 0.368 (N - 1) ln[Na+] added to dS, and
// Tm = dH / (dS + R ln(C/4)) - 273.15 with R = 1.9872, [Na+] = 0.05 M,
// C = 250 nM (C instead of C/4 for a self-complementary primer).
// By hand for ACGTTAGCATCAGTACAG: dH = -138.2 kcal/mol, dS = -397.141 cal/(K mol).
TEST(MeltingTemperature, MatchesTheNearestNeighbourModel) {
    struct Case {
        const char* primer;
        double tm;
        double gc;
    } cases[] = {
        {"ACGTTAGCATCAGTACAG", 48.1668, 44.4444},
        {"CGAAAGGTTGTAAGTAGC", 47.3148, 44.4444},
        {"GCTACTTACAACCTTTCG", 47.3148, 44.4444},  // the reverse complement: same duplex
        {"ATCAGTCAGTAGTATGCG", 47.5656, 44.4444},
        {"ACGTTAGCGTCAGTACAGG", 53.5491, 52.6316},
        {"ACGTTAGTATCAGTCAG", 43.8486, 41.1765},
        {"CGCGAATTCGCG", 46.9656, 66.6667},  // self-complementary
        {"AAAAAAAAAAAAAAAAAAAA", 38.0733, 0.0},
        {"GGGGGGGGGGGGGGGGGGGC", 74.2748, 100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.primer);
        const std::optional<double> tm = meltingTemperature(c.primer);
        ASSERT_TRUE(tm.has_value());
        EXPECT_NEAR(*tm, c.tm, 0.001);
        EXPECT_NEAR(gcPercent(c.primer), c.gc, 0.001);
    }
}

TEST(MeltingTemperature, OnlyForTwoOrMoreBasesOfACGT) {
    for (const char* text : {"", "A", "ACGTNACGT", "ACGTRACGT", "acgtacgt", "ACGT-ACGT"})
        EXPECT_FALSE(meltingTemperature(text).has_value()) << text;
    EXPECT_DOUBLE_EQ(gcPercent(""), 0.0);
    EXPECT_DOUBLE_EQ(gcPercent("gcGC"), 50.0);  // lower case is not counted
}

}  // namespace
