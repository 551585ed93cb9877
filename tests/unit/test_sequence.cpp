#include <gtest/gtest.h>

#include "sequence/sequence.h"

#include <string>
#include <vector>

TEST(ReverseComplement, ExchangesBasesAndAmbiguityCodesKeepingCase) {
    struct Case {
        const char* bases;
        const char* reverseComplement;
    };
    const Case cases[] = {
        {"GATTACA", "TGTAATC"},
        {"ACGTNn-R", "Y-nNACGT"},
        {"", ""},
        {"RYKMBVDH", "DHBVKMRY"},  // each two-base and three-base code and its partner
        {"SWN-", "-NWS"},          // codes that are their own complement
        {"acgtrykmbvdhswn", "nwsdhbvkmryacgt"},  // lower case stays lower case
        {"AcGt", "aCgT"},
        {"X*1 ", " 1*X"},          // not a base code: kept as it is
        {"\xE9\x80", "\x80\xE9"},  // bytes above ASCII are no letters here
    };
    for (const Case& c : cases)
        EXPECT_EQ(reverseComplementOf(c.bases), c.reverseComplement) << "bases " << c.bases;
    // Twice is the identity for every byte.
    std::string everyByte;
    for (int b = 1; b < 256; ++b) everyByte += static_cast<char>(b);
    EXPECT_EQ(reverseComplementOf(reverseComplementOf(everyByte)), everyByte);
}

TEST(SequenceSearch, FindsEveryOverlappingHitIgnoringCase) {
    struct Case {
        const char* bases;
        const char* query;
        std::vector<int> hits;
    };
    const Case cases[] = {
        {"GAATTC", "aatt", {1}},
        {"AAAAA", "AA", {0, 1, 2, 3}},
        {"AAAA", "AA", {0, 1, 2}},
        {"CANNA", "AN", {1}},       // N is matched literally
        {"CANNA", "an", {1}},
        {"CGTT", "CG", {0}},        // AACG shown reverse complemented
        {"AACG", "CG", {2}},        // the same read shown forward
        {"acgt", "ACGT", {0}},      // weak calls written in lower case
        {"aCgTACGT", "acgt", {0, 4}},
        {"ACgtAC", "GTa", {2}},
        {"ACGT", "", {}},           // an empty query finds nothing
        {"", "A", {}},
        {"AC", "ACG", {}},          // query longer than the sequence
        {"ACGTACGT", "ACGT", {0, 4}},
        {"ACGTACGT", "ACGTACGT", {0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findSequenceHits(c.bases, c.query), c.hits)
            << "bases " << c.bases << ", query '" << c.query << "'";
}

TEST(PrimerRules, AcceptsAndRejectsByTheFiveRules) {
    struct Case {
        const char* prim;
        int primLen;
        bool accepted;
        const char* why;
    };
    const Case cases[] = {
        {"ACGTTAGCATCAGTACAG", 18, true, "G+C 8 of 18"},
        {"ACGTTAGTATCAGTACAG", 18, false, "G+C 7 is too few for 18"},
        {"ACGTTAGTATCAGTCAG", 17, true, "G+C 7 is enough for 17"},
        {"ACGTTAGCGTCAGTACAGG", 19, true, "G+C 10 of 19"},
        {"ACGTTAGCGTCGGTACAG", 18, false, "G+C 10 is too many for 18"},
        {"ACGTTAGCANCAGTACAG", 18, false, "holds an N"},
        {"ACGTTAGCA-CAGTACAG", 18, false, "holds a gap"},
        {"TGAARTTCGAGGGCGACAC", 19, false, "holds the ambiguity code R"},
        {"ACGTTAGCAYCAGTACAG", 18, false, "holds the ambiguity code Y"},
        {"ACGTTAGCAtCAGTACAG", 18, false, "holds a lower-case t"},
        {"ACGTTAGCA CAGTACAG", 18, false, "holds a blank"},
        {"ACGCAGAAGACAGCAGG", 17, false, "no T"},
        {"CCGCCGCCGCCGCCGCC", 17, false, "no A"},
        {"ACGTTAGCATCAGTACGA", 18, false, "3' end A"},
        {"ACGTCAAAAGCAGCTCAG", 18, false, "run AAAA"},
        {"ATTAGTCAGTAGTACGCG", 18, false, "last four CGCG"},
        {"ATCAGTCAGTAGTATGCG", 18, true, "fourth base from the end is T"},
        {"ACGTTAGCATCAGTACAg", 18, false, "lower-case g at the 3' end"},
        {"ACGTTAGCATCAGTACAG", 16, false, "no G+C limits for length 16"},
        {"ACGTTAGCATCAGTACAG", 20, false, "no G+C limits for length 20"},
        {"", 18, false, "empty"},
        {"GATC", 18, false, "too few G+C for the length"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkIfPrimer(c.prim, c.primLen), c.accepted) << c.prim << " (" << c.why << ")";
}

TEST(PrimerScan, JumpsFourteenBasesAfterEachPrimer) {
    const PrimerScan scan = scanForPrimers("ACGTTAGCATCAGTACAGACGTTAGCATCAGTACAG", 18);
    EXPECT_EQ(scan.basenFunde, 2);
    EXPECT_EQ(scan.fundOrte, (std::vector<int>{0, 16}));
    EXPECT_EQ(scan.primer,
              (std::vector<std::string>{"ACGTTAGCATCAGTACAG", "AGACGTTAGCATCAGTAC"}));
    // The candidates at 14 and 15 are tried and fail.
    EXPECT_FALSE(checkIfPrimer("ACAGACGTTAGCATCAGT", 18));
    EXPECT_FALSE(checkIfPrimer("CAGACGTTAGCATCAGTA", 18));
}

TEST(PrimerScan, SkipsPrimersInsideTheJumpAndFindsTheOneRightAfterIt) {
    // Candidates at 0, 9, 12 and 14 all pass; 9 and 12 lie inside the jump.
    const std::string read = "AGAAGGCTGCAACTCATCGACTCTATGTAGTG";
    for (int at : {0, 9, 12, 14}) ASSERT_TRUE(checkIfPrimer(read.substr(at, 18), 18)) << at;
    const PrimerScan scan = scanForPrimers(read, 18);
    EXPECT_EQ(scan.fundOrte, (std::vector<int>{0, 14}));
    EXPECT_EQ(scan.primer, (std::vector<std::string>{read.substr(0, 18), read.substr(14, 18)}));
}

TEST(PrimerScan, FindsNothingInShortOrEmptyInput) {
    for (int primLen : {17, 18, 19}) {
        EXPECT_EQ(scanForPrimers("", primLen).basenFunde, 0);
        EXPECT_TRUE(scanForPrimers("", primLen).fundOrte.empty());
        // One base short of a primer that would pass at full length.
        EXPECT_EQ(scanForPrimers(std::string("ACGTTAGCGTCAGTACAGG").substr(0, primLen - 1), primLen)
                      .basenFunde,
                  0);
    }
    EXPECT_EQ(scanForPrimers("ACGTTAGCATCAGTACAG", 0).basenFunde, 0);
    EXPECT_EQ(scanForPrimers("ACGTTAGCATCAGTACAG", -3).basenFunde, 0);
}

TEST(PrimerScan, PrimersFoundAreInOrderAndPassTheRules) {
    // A longer read: every reported primer sits where it says, passes the
    // rules, and follows its predecessor by at least 14 bases.
    const std::string read =
        "TTGACCGATTAGCATCAGTACAGACGTTAGCATCAGTACAGCGAAAGGTTGTAAGTAGCNNACGTTAGCGTCAGTACAGG"
        "ATCAGTCAGTAGTATGCGAAACGTTAGTATCAGTCAGTT";
    for (int primLen : {17, 18, 19}) {
        const PrimerScan scan = scanForPrimers(read, primLen);
        ASSERT_EQ(scan.fundOrte.size(), static_cast<std::size_t>(scan.basenFunde));
        ASSERT_EQ(scan.primer.size(), static_cast<std::size_t>(scan.basenFunde));
        EXPECT_GT(scan.basenFunde, 0) << primLen;
        for (int i = 0; i < scan.basenFunde; ++i) {
            EXPECT_EQ(read.substr(scan.fundOrte[i], primLen), scan.primer[i]);
            EXPECT_TRUE(checkIfPrimer(scan.primer[i], primLen));
            if (i > 0) {
                EXPECT_GE(scan.fundOrte[i] - scan.fundOrte[i - 1], 14);
            }
        }
    }
}
