// Reading SCF files of versions 1 to 3.
#include <gtest/gtest.h>

#include <string>

#include "fixtures.h"
#include "formats/scf.h"

namespace {

using fixtures::Bytes;
using fixtures::ScfBase;
using fixtures::ScfBuilder;

// Reads `bytes` with the reader object `s` as the container would.
void load(scf& s, const Bytes& bytes) {
    TraceStream stream;
    stream.assign(bytes.data(), bytes.size());
    s.scf2Read(&stream);
    s.firstTime = false;
}

Read loaded(const Bytes& bytes) {
    scf s;
    load(s, bytes);
    return s.calcRead;
}

std::vector<unsigned> values(const Array<uint_2>& a, std::size_t n) {
    return std::vector<unsigned>(a.data(), a.data() + n);
}
std::vector<unsigned> values(const Array<uint_1>& a, std::size_t n) {
    return std::vector<unsigned>(a.data(), a.data() + n);
}

ScfBuilder twoPoints(const std::string& version, uint32_t sampleSize) {
    ScfBuilder b;
    b.version = version;
    b.sampleSize = sampleSize;
    b.A = {1, 2};
    b.C = {3, 4};
    b.G = {5, 250};
    b.T = {7, 8};
    // peak, probabilities A C G T, letter, the three spare bytes
    ScfBase x{1, 10, 11, 12, 13, 'A', 14, 15, 16};
    ScfBase y = x;
    y.peak = 0x01020304;
    y.base = 'n';
    b.bases = {x, y};
    b.comments = "NAME=x\nMACH=y\n";
    b.privateData = "secret";
    b.leftClip = 3;
    b.rightClip = 9;
    return b;
}

// Every version and sample size fills the same record from the same trace.
TEST(ScfReader, ReadsAllVersionsAndSampleSizes) {
    for (const char* version : {"1.00", "2.00", "2.10", "3.00"}) {
        for (uint32_t size : {1u, 2u}) {
            SCOPED_TRACE(testing::Message() << version << " size " << size);
            const ScfBuilder b = twoPoints(version, size);
            const Read r = loaded(b.build());
            EXPECT_EQ(r.format, 0x2E736366u);
            EXPECT_EQ(std::string(r.version, 4), version);
            EXPECT_EQ(r.samples, 2u);
            EXPECT_EQ(r.samples_size, size);
            EXPECT_EQ(r.bases, 2u);
            EXPECT_EQ(r.bases_left_clip, 3u);
            EXPECT_EQ(r.bases_right_clipPos, 9u);
            EXPECT_EQ(r.maxSampleVal, 250);
            if (size == 2) {
                EXPECT_EQ(values(r.sample_A, 2), (std::vector<unsigned>{1, 2}));
                EXPECT_EQ(values(r.sample_C, 2), (std::vector<unsigned>{3, 4}));
                EXPECT_EQ(values(r.sample_G, 2), (std::vector<unsigned>{5, 250}));
                EXPECT_EQ(values(r.sample_T, 2), (std::vector<unsigned>{7, 8}));
                EXPECT_TRUE(r.sample1_G.empty());
            } else {
                // One-byte samples fill only the 8-bit arrays.
                EXPECT_EQ(values(r.sample1_A, 2), (std::vector<unsigned>{1, 2}));
                EXPECT_EQ(values(r.sample1_C, 2), (std::vector<unsigned>{3, 4}));
                EXPECT_EQ(values(r.sample1_G, 2), (std::vector<unsigned>{5, 250}));
                EXPECT_EQ(values(r.sample1_T, 2), (std::vector<unsigned>{7, 8}));
                EXPECT_TRUE(r.sample_G.empty());
            }
            // Nothing is read into the arrays of raw data.
            EXPECT_TRUE(r.sampleRaw_G.empty() && r.sampleRaw_C.empty() && r.sampleRaw_S.empty());
            EXPECT_EQ(r.peak_Index[0], 1u);
            EXPECT_EQ(r.peak_Index[1], 0x01020304u);
            EXPECT_EQ(r.base[0], 'A');
            EXPECT_EQ(r.base[1], 'n');
            EXPECT_EQ(r.prob_A[1], 10);
            EXPECT_EQ(r.prob_C[1], 11);
            EXPECT_EQ(r.prob_G[1], 12);
            EXPECT_EQ(r.prob_T[1], 13);
            EXPECT_EQ(r.prob_sub[1], 14);
            EXPECT_EQ(r.prob_ins[1], 15);
            EXPECT_EQ(r.prob_del[1], 16);
            EXPECT_EQ(infoText(r), "NAME=x\nMACH=y\n");
            ASSERT_EQ(r.pData.size(), 7u);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.pData.data())), "secret");
            EXPECT_TRUE(r.comNAME.empty());
            EXPECT_EQ(r.minRawVal, 0);
        }
    }
}

// Version 3 stores second-order differences; two running sums decode them,
// wrapping at the value width.
TEST(ScfReader, Version3DecodesDeltasWithWrapAround) {
    struct Case {
        const char* name;
        uint32_t sampleSize;
        std::vector<int> stored;  // A channel; the other three stay 0
        std::vector<unsigned> decoded;
    };
    const Case cases[] = {
        {"two-byte 1,0,0", 2, {1, 0, 0}, {1, 2, 3}},
        {"one-byte wraps at 256", 1, {200, 100}, {200, 244}},
        {"two-byte wraps at 65536", 2, {65535, 2}, {65535, 0}},
        {"one-byte falling", 1, {10, 246, 0}, {10, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScfBuilder b;
        b.version = "3.00";
        b.sampleSize = c.sampleSize;
        b.A.assign(c.stored.size(), 0);  // sets the sample count
        Bytes section;
        for (int ch = 0; ch < 4; ++ch)
            for (int v : c.stored) {
                const int value = ch == 0 ? v : 0;
                if (c.sampleSize == 1) fixtures::putU8(section, static_cast<uint8_t>(value));
                else fixtures::putU16(section, static_cast<uint16_t>(value));
            }
        b.rawSampleSection = section;
        const Read r = loaded(b.build());
        const std::size_t n = c.decoded.size();
        EXPECT_EQ(c.sampleSize == 1 ? values(r.sample1_A, n) : values(r.sample_A, n), c.decoded);
        EXPECT_EQ(r.maxSampleVal, *std::max_element(c.decoded.begin(), c.decoded.end()));
    }
}

TEST(ScfReader, DeltaSamplesRaiseTheMaximum) {
    scf s;
    s.calcRead.maxSampleVal = 5;
    uint_2 v2[3] = {1, 0, 0};
    s.delta_samples2(v2, 3, 0);
    EXPECT_EQ(v2[2], 3);
    EXPECT_EQ(s.calcRead.maxSampleVal, 5);
    uint_1 v1[2] = {200, 100};
    s.delta_samples1(v1, 2, 0);
    EXPECT_EQ(v1[1], 244);
    EXPECT_EQ(s.calcRead.maxSampleVal, 244);
}

TEST(ScfReader, AllZeroSamplesGiveMaximumZero) {
    ScfBuilder b;
    b.A = b.C = b.G = b.T = {0, 0, 0};
    EXPECT_EQ(loaded(b.build()).maxSampleVal, 0);
}

// A version the reader does not know leaves the record as it was.
TEST(ScfReader, UnknownVersionLeavesTheRecord) {
    scf s;
    load(s, twoPoints("4.00", 2).build());
    EXPECT_EQ(s.calcRead.samples, 0u);
    EXPECT_EQ(s.calcRead.format, 0u);

    load(s, twoPoints("2.00", 2).build());
    load(s, twoPoints("4.00", 2).build());
    EXPECT_EQ(s.calcRead.samples, 2u);
    EXPECT_EQ(std::string(s.calcRead.version, 4), "2.00");
}

TEST(ScfReader, UnusableSampleSizeReadsNoSamples) {
    ScfBuilder b = twoPoints("2.00", 2);
    Bytes bytes = b.build();
    fixtures::setU32(bytes, fixtures::scfhdr::SampleSize, 3);
    const Read r = loaded(bytes);
    EXPECT_EQ(r.samples_size, 3u);
    EXPECT_EQ(r.samples, 2u);
    EXPECT_EQ(values(r.sample_G, 2), (std::vector<unsigned>{0, 0}));
    EXPECT_EQ(r.maxSampleVal, 0);
    EXPECT_EQ(r.base[0], 'A');  // the bases are read all the same
}

TEST(ScfReader, CommentBlockWithoutNulIsTerminated) {
    ScfBuilder b = twoPoints("3.00", 2);
    b.comments = "KEY=VALUE";  // no NUL, and the private block follows directly
    const Read r = loaded(b.build());
    ASSERT_EQ(r.info.size(), 10u);
    EXPECT_EQ(r.info[9], 0);
    EXPECT_EQ(infoText(r), "KEY=VALUE");
}

// No comment block means no comment text, also when the same reader read a
// file with comments before.
TEST(ScfReader, NoCommentsGiveEmptyTextAfterAFileWithComments) {
    scf s;
    load(s, twoPoints("2.00", 2).build());
    ASSERT_EQ(infoText(s.calcRead), "NAME=x\nMACH=y\n");
    ScfBuilder b = twoPoints("2.00", 2);
    b.comments.clear();
    b.privateData.clear();
    load(s, b.build());
    EXPECT_EQ(infoText(s.calcRead), "");
    EXPECT_EQ(s.calcRead.pData[0], 0);
}

// The reader re-sizes its comment block: a record copied earlier sees the
// current text, not freed memory.
TEST(ScfReader, LaterReadsReplaceArraysAndKeepCommentBlock) {
    scf s;
    load(s, twoPoints("2.00", 2).build());
    const Read before = s.calcRead;
    ScfBuilder b = twoPoints("3.00", 1);
    b.comments = "NEW=1\n";
    load(s, b.build());
    EXPECT_FALSE(before.sample_A.sharesWith(s.calcRead.sample_A));
    EXPECT_EQ(before.sample_A[1], 2);  // the old block is still alive
    EXPECT_TRUE(before.info.sharesWith(s.calcRead.info));
    EXPECT_EQ(infoText(s.calcRead), "NEW=1\n");
}

// A file cut short holds the points and bases that lie wholly in it:
// values past its end are not data. In version 3 each channel and each base
// field is a column of the header's length, so a point or base counts only
// when every column holds it.
TEST(ScfReader, ACutFileEndsWhereItsDataEnds) {
    const Bytes v2 = twoPoints("2.00", 2).build();  // samples at 128, bases at 144, comments at 168
    const Bytes v3 = twoPoints("3.00", 2).build();  // columns A C G T of 2 x 2 bytes from 128
    const Bytes v3bytes = twoPoints("3.00", 1).build();
    const struct {
        const char* name;
        const Bytes& whole;
        std::size_t cut;
        uint32_t samples, bases;
        const char* comment;
    } cases[] = {
        {"v2 within the header", v2, 127, 0, 0, ""},
        {"v2 inside the second point", v2, 128 + 8 + 3, 1, 0, ""},
        {"v2 inside the second base", v2, 144 + 12 + 5, 2, 1, ""},
        {"v2 inside the comments", v2, 168 + 5, 2, 2, "NAME="},
        {"v3 inside the T column", v3, 128 + 12 + 3, 1, 0, ""},
        {"v3 before the T column", v3, 128 + 12, 0, 0, ""},
        {"v3 inside the last base column", v3, 144 + 8 + 7 * 2 + 1, 2, 1, ""},
        {"v3 of bytes inside the T column", v3bytes, 128 + 6 + 1, 1, 0, ""},
        {"v3 whole", v3, v3.size(), 2, 2, "NAME=x\nMACH=y\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LE(c.cut, c.whole.size());
        const Bytes bytes(c.whole.begin(), c.whole.begin() + c.cut);
        TraceStream stream;
        stream.assign(bytes.data(), bytes.size());
        scf s;
        s.scf2Read(&stream);
        const Read& r = s.calcRead;
        EXPECT_EQ(stream.damaged(), c.cut < c.whole.size());
        EXPECT_EQ(r.samples, c.samples);
        EXPECT_EQ(r.bases, c.bases);
        EXPECT_EQ(infoText(r), c.comment);
        const bool bytesOnly = r.samples_size == 1;
        const std::vector<unsigned> a = bytesOnly ? values(r.sample1_A, r.samples) : values(r.sample_A, r.samples);
        const std::vector<unsigned> t = bytesOnly ? values(r.sample1_T, r.samples) : values(r.sample_T, r.samples);
        const std::vector<unsigned> firstA{1, 2}, firstT{7, 8};
        EXPECT_EQ(a, std::vector<unsigned>(firstA.begin(), firstA.begin() + r.samples));
        EXPECT_EQ(t, std::vector<unsigned>(firstT.begin(), firstT.begin() + r.samples));
        // Only values from the file: the largest is that of the points read.
        EXPECT_EQ(r.maxSampleVal, r.samples == 0 ? 0 : r.samples == 1 ? 7 : 250);
        if (r.bases > 0) {
            EXPECT_EQ(r.peak_Index[0], 1u);
            EXPECT_EQ(r.base[0], 'A');
            EXPECT_EQ(r.prob_del[0], 16);
        }
    }
}

// Header counts are cut to what the file holds from their section's
// offset on, so a damaged header cannot make the reader allocate gigabytes.
// A sample size the reader cannot use reads no samples; its count is capped
// by the file's size.
TEST(ScfReader, CountsAreCappedByTheFileSize) {
    for (uint32_t size : {1u, 2u, 7u}) {
        SCOPED_TRACE(size);
        Bytes bytes = twoPoints("2.00", 2).build();
        fixtures::setU32(bytes, fixtures::scfhdr::SampleSize, size);
        fixtures::setU32(bytes, fixtures::scfhdr::Samples, 0xFFFFFFFFu);
        fixtures::setU32(bytes, fixtures::scfhdr::Bases, 0xFFFFFFFFu);
        fixtures::setU32(bytes, fixtures::scfhdr::CommentsSize, 0xFFFFFFFFu);
        fixtures::setU32(bytes, fixtures::scfhdr::PrivateSize, 0xFFFFFFFFu);
        const Read r = loaded(bytes);
        const std::size_t basesAt = 128 + 2 * 8;
        EXPECT_EQ(r.samples, size == 7 ? bytes.size() / 4 : (bytes.size() - 128) / (4 * size));
        EXPECT_EQ(r.bases, (bytes.size() - basesAt) / 12);
        EXPECT_EQ(size == 1 ? r.sample1_G.size() : r.sample_G.size(), r.samples);
        EXPECT_EQ(r.base.size(), r.bases);
        // comments_size + 1 does not wrap: the text is the rest of the file.
        EXPECT_LE(r.info.size(), bytes.size() + 1);
        EXPECT_EQ(infoText(r), "NAME=x\nMACH=y\nsecret");
        EXPECT_EQ(r.pData.size(), bytes.size() + 1);
    }
}

TEST(ScfReader, BlocksRunningPastTheEndStopThere) {
    ScfBuilder b = twoPoints("2.00", 2);
    b.privateData.clear();
    Bytes bytes = b.build();
    fixtures::setU32(bytes, fixtures::scfhdr::CommentsSize, 100);
    const Read r = loaded(bytes);
    EXPECT_EQ(infoText(r), "NAME=x\nMACH=y\n");
}

}  // namespace
