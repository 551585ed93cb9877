#include <gtest/gtest.h>

#include "tools/sequence.h"

TEST(ReverseComplement, ExchangesBasesAndKeepsOthers) {
    EXPECT_EQ(reverseComplementOf("GATTACA"), "TGTAATC");
    EXPECT_EQ(reverseComplementOf("ACGTNn-R"), "R-nNACGT");
    EXPECT_EQ(reverseComplementOf(""), "");
    EXPECT_EQ(reverseComplementOf(reverseComplementOf("AACGTTNG")), "AACGTTNG");
}
