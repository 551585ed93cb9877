// The fixture builder's files as the readers see them, and the demo trace.
#include <gtest/gtest.h>

#include "fixtures.h"
#include "formats/read.h"

namespace {

using fixtures::Bytes;

void load(class read& rd, const Bytes& bytes) {
    TraceStream s;
    s.assign(bytes.data(), bytes.size());
    rd.transformFile(&s);
}

// The same trace stored as version 2 and as version 3 (second differences,
// columns) reads back identically, for both sample sizes.
TEST(Fixtures, ScfVersionsOfOneTraceReadTheSame) {
    for (uint32_t size : {1u, 2u}) {
        SCOPED_TRACE(size);
        fixtures::ScfBuilder v3 = fixtures::smallScfTrace("3.00", size, "ACGTNAC");
        fixtures::ScfBuilder v2 = v3;
        v2.version = "2.00";
        class read a, b;
        load(a, v2.build());
        load(b, v3.build());
        const Read &x = a.calcRead, &y = b.calcRead;
        ASSERT_EQ(x.samples, v3.A.size());
        ASSERT_EQ(y.samples, x.samples);
        for (std::size_t i = 0; i < x.samples; ++i) {
            const unsigned expected = size == 1 ? (v3.G[i] & 0xFF) : v3.G[i];
            ASSERT_EQ(size == 1 ? y.sample1_G[i] : y.sample_G[i], expected) << i;
            ASSERT_EQ(size == 1 ? x.sample1_G[i] : x.sample_G[i], expected) << i;
            ASSERT_EQ(size == 1 ? y.sample1_C[i] : y.sample_C[i],
                      size == 1 ? x.sample1_C[i] : x.sample_C[i]);
        }
        for (std::size_t i = 0; i < x.bases; ++i) {
            EXPECT_EQ(x.base[i], y.base[i]);
            EXPECT_EQ(x.peak_Index[i], y.peak_Index[i]);
            EXPECT_EQ(x.prob_ins[i], y.prob_ins[i]);
        }
        EXPECT_EQ(x.maxSampleVal, y.maxSampleVal);
        EXPECT_GT(x.maxSampleVal, 100);
    }
}

// `make run` opens the demo trace: a read of a few hundred bases with raw
// data below zero and every run-information item present.
TEST(Fixtures, DemoTraceIsACompleteRead) {
    class read rd;
    load(rd, fixtures::demoTrace());
    ASSERT_TRUE(rd.isAbi);
    const Read& r = rd.calcRead;
    EXPECT_GE(r.bases, 300u);
    EXPECT_GE(r.samples, r.bases * 10);
    EXPECT_LT(rd.rawRead.minRawVal, 0);
    EXPECT_GT(rd.rawRead.maxSampleVal, 300);
    EXPECT_GT(r.maxSampleVal, 1000);
    for (std::size_t i = 1; i < r.bases; ++i) ASSERT_GT(r.peak_Index[i], r.peak_Index[i - 1]);
    EXPECT_LT(r.peak_Index[r.bases - 1], r.samples);
    int qualities = 0;
    for (std::size_t i = 0; i < r.bases; ++i)
        qualities += (r.prob_A[i] | r.prob_C[i] | r.prob_G[i] | r.prob_T[i]) != 0;
    EXPECT_GE(qualities, static_cast<int>(r.bases) - 10);
    for (const std::string* s :
         {&r.comCOMM, &r.comNAME, &r.comLANE, &r.comG, &r.comA, &r.comT, &r.comC, &r.comPRIM,
          &r.comSTRD, &r.comSTOD, &r.comSTRT, &r.comSTOT, &r.comDYEP, &r.comMACH, &r.comMODL,
          &r.comMTXF, &r.comBCAL, &r.comANAV, &r.comCOLV, &r.comGELN, &r.comASPt, &r.comAEPt}) {
        EXPECT_NE(*s, "-");
        EXPECT_FALSE(s->empty());
    }
    EXPECT_EQ(r.comMODL, "3730");
}

}  // namespace
