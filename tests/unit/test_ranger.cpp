// The trace record, the stream and its big-endian readers.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "fixtures.h"
#include "model/ranger.h"

namespace {

// Callers pass literals whose vector is gone once this returns, so the tests count on the stream
// keeping bytes of its own.
TraceStream streamOf(const std::vector<uint8_t>& bytes) {
    TraceStream s;
    s.assign(bytes.data(), bytes.size());
    return s;
}

TEST(BigEndianReaders, ReadMostSignificantByteFirst) {
    // Eleven bytes, used up exactly by the reads 4 + 2 + 2 + 1 + 1 + 1 below, so the first eof
    // check happens with nothing left to read.
    TraceStream s = streamOf({0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x80, 0x80, 0x00});
    EXPECT_EQ(read_uint_4(&s), 0x12345678u);
    EXPECT_EQ(read_uint_2(&s), 0x9ABC);
    // 0xDEF0 has its top bit set: 57072 unsigned, -8464 as a signed 16-bit value. The two 0x80
    // bytes after it show the same for one byte, -128 signed and 128 unsigned.
    EXPECT_EQ(read_int_2(&s), static_cast<int_2>(0xDEF0));
    EXPECT_EQ(read_int_1(&s), -128);
    EXPECT_EQ(read_uint_1(&s), 0x80);
    EXPECT_EQ(read_uint_1(&s), 0x00);
    // Reading the last byte does not set eof; only a read that finds too little does. As 0xFF can
    // also be a stored value, eof is what tells the two apart.
    EXPECT_FALSE(s.eof());
    EXPECT_EQ(read_uint_1(&s), 0xFF);
    EXPECT_TRUE(s.eof());
}

// A value cut off by the end of the file is all ones and leaves the stream
// at its end, so the following reads fail too.
TEST(BigEndianReaders, CutOffValuesGiveAllOnes) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        // The 64-bit result lets one table hold readers of every width and sign: all ones from
        // uint_4 stays 4294967295, while from int_4 it is -1.
        int64_t (*readOne)(TraceStream*);
        int64_t expected;
    };
    const Case cases[] = {
        {"uint_1 empty", {}, [](TraceStream* s) -> int64_t { return read_uint_1(s); }, 0xFF},
        {"int_1 empty", {}, [](TraceStream* s) -> int64_t { return read_int_1(s); }, -1},
        {"uint_2 one byte", {0x01}, [](TraceStream* s) -> int64_t { return read_uint_2(s); }, 0xFFFF},
        {"int_2 one byte", {0x01}, [](TraceStream* s) -> int64_t { return read_int_2(s); }, -1},
        {"uint_4 three bytes", {1, 2, 3},
         [](TraceStream* s) -> int64_t { return read_uint_4(s); }, 0xFFFFFFFFll},
        {"int_4 three bytes", {1, 2, 3}, [](TraceStream* s) -> int64_t { return read_int_4(s); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TraceStream s = streamOf(c.bytes);
        EXPECT_EQ(c.readOne(&s), c.expected);
        EXPECT_TRUE(s.eof());
        EXPECT_EQ(s.remaining(), 0u);
        // The bytes of the cut-off value are not handed out again: after uint_4 fails on {1, 2,
        // 3}, a one-byte read gives 0xFF, not 1.
        EXPECT_EQ(read_uint_1(&s), 0xFF);
    }
}

TEST(TraceStream, SeekPastTheEndMakesTheNextReadFail) {
    TraceStream s = streamOf({1, 2, 3, 4});
    s.seek(2);
    EXPECT_EQ(read_uint_2(&s), 0x0304);
    s.seek(1000);
    // The position is held to the size, so seek(1000) in four bytes lands on 4.
    EXPECT_EQ(s.tell(), 4u);
    EXPECT_EQ(read_uint_1(&s), 0xFF);
    s.seek(0);
    // Seeking back also clears the end state left by the failed read, so the stream can be used
    // again.
    EXPECT_FALSE(s.eof());
    EXPECT_EQ(read_uint_1(&s), 1);
}

TEST(TraceStream, OpenReadsTheWholeFileAndFailsOnAMissingOne) {
    fixtures::TempDir dir;
    fixtures::Bytes bytes(200000);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    ASSERT_TRUE(fixtures::writeBytes(dir.file("f.bin"), bytes));
    TraceStream s;
    ASSERT_TRUE(s.open(dir.file("f.bin").c_str()));
    // The pattern repeats every 256 bytes, so a lost stretch of that length could go unseen in the
    // comparison; the size check catches it.
    ASSERT_EQ(s.size(), bytes.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), s.data()));
    // A failed open still empties the stream and changes its generation, so whoever remembered the
    // old number can tell that the contents are no longer the same.
    const uint64_t before = s.generation();
    EXPECT_FALSE(s.open(dir.file("missing.bin").c_str()));
    EXPECT_EQ(s.size(), 0u);
    EXPECT_NE(s.generation(), before);
}

// A pipe states no size: its bytes are read on in chunks until it ends,
// whatever the length falls on (the first 132 bytes, a 4096-byte probe, a
// 65536-byte step), as are the same bytes from a file.
TEST(TraceStream, OpenReadsPipesAndFilesOfEveryLengthWhole) {
    fixtures::TempDir dir;
    // The lengths fall on the read steps and just past them: 4228 is 132 + 4096 and 65668 is 132 +
    // 65536, while 133 and 4229 leave one byte over.
    for (const std::size_t n : {std::size_t(0), std::size_t(1), std::size_t(132), std::size_t(133),
                                std::size_t(4096), std::size_t(4228), std::size_t(4229), std::size_t(65536),
                                std::size_t(65668), std::size_t(70001), std::size_t(300000)}) {
        SCOPED_TRACE(n);
        fixtures::Bytes bytes(n);
        // The i / 256 term makes neighbouring 256-byte blocks differ: a 4096-byte chunk dropped or
        // stored twice shifts the values after it by 16. The pattern repeats only after 65536
        // bytes.
        for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + i / 256);
        ASSERT_TRUE(fixtures::writeBytes(dir.file("f.bin"), bytes));
        TraceStream fromFile;
        ASSERT_TRUE(fromFile.open(dir.file("f.bin").c_str()));
        ASSERT_EQ(fromFile.size(), n);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), fromFile.data()));

        const std::string pipe = dir.file("pipe");
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        // Opening a pipe blocks until its other end is opened too, so writer and reader need
        // separate threads; in one thread the first open would wait forever.
        std::thread writer([&] {
            std::FILE* out = std::fopen(pipe.c_str(), "wb");
            if (!out) return;
            // Small writes, so the reader sees the bytes arrive in pieces.
            for (std::size_t at = 0; at < n; at += 1000) {
                // The last piece is shorter: 4229 bytes go out as four writes of 1000 and one of
                // 229. With n = 0 nothing is written, and closing the pipe gives the reader its
                // end at once.
                std::fwrite(bytes.data() + at, 1, std::min<std::size_t>(1000, n - at), out);
                std::fflush(out);
            }
            std::fclose(out);
        });
        TraceStream fromPipe;
        const bool opened = fromPipe.open(pipe.c_str());
        // Join before any ASSERT: a failing one returns from the test, and destroying a thread
        // that is still joinable ends the program.
        writer.join();
        ASSERT_TRUE(opened);
        ASSERT_EQ(fromPipe.size(), n);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), fromPipe.data()));
        // mkfifo fails on a name that exists, so the pipe has to go before the next length.
        std::remove(pipe.c_str());
    }
}

// A file whose first bytes are refused is not read on: the stream holds
// just those bytes.
TEST(TraceStream, OpenReadsOnOnlyWhenTheFirstBytesAreWanted) {
    fixtures::TempDir dir;
    fixtures::Bytes bytes(100000, 7);
    std::copy_n("ABIF", 4, bytes.begin());
    ASSERT_TRUE(fixtures::writeBytes(dir.file("t.bin"), bytes));
    ASSERT_TRUE(fixtures::writeBytes(dir.file("short.bin"), {'A', 'B'}));
    auto abif = [](const uint8_t* head, std::size_t n) {
        // The length is tested first, so a head shorter than four bytes is refused without reading
        // past it.
        return n >= 4 && std::equal(head, head + 4, "ABIF");
    };
    auto never = [](const uint8_t*, std::size_t) { return false; };
    TraceStream s;
    ASSERT_TRUE(s.open(dir.file("t.bin").c_str(), abif));
    EXPECT_EQ(s.size(), bytes.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), s.data()));
    ASSERT_TRUE(s.open(dir.file("t.bin").c_str(), never));
    // Only the head that decides is read: the magic, or one behind a
    // 128-byte prefix.
    ASSERT_GE(s.size(), 4u);
    ASSERT_LE(s.size(), 132u);
    EXPECT_EQ(read_uint_4(&s), 0x41424946u);
    // The two-byte file is refused by the predicate, yet open succeeds and keeps both bytes: a
    // refusal stops the reading and is not an error.
    ASSERT_TRUE(s.open(dir.file("short.bin").c_str(), abif));
    EXPECT_EQ(s.size(), 2u);
    EXPECT_EQ(read_uint_2(&s), 0x4142);
}

// The block reader gives exactly what reading the items one by one gives,
// also when the file ends inside an item.
TEST(TraceStream, ReadItemsMatchesFieldByFieldReads) {
    const std::vector<uint8_t> bytes = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    // From start 0, six items of two bytes meet nine bytes: four are whole, the fifth has only
    // byte 8 and the sixth nothing, so both must read 0xFFFF. Start 9 is the exact end and 20 lies
    // past it.
    for (uint64_t start : {0u, 3u, 8u, 9u, 20u}) {
        for (uint64_t count : {0u, 2u, 4u, 6u}) {
            SCOPED_TRACE(testing::Message() << "start " << start << " count " << count);
            TraceStream block = streamOf(bytes), single = streamOf(bytes);
            block.seek(start);
            single.seek(start);
            std::vector<uint8_t> scratch;
            const uint8_t* p = readItems(&block, count, 2, scratch);
            for (uint64_t i = 0; i < count; ++i) {
                const uint_2 expected = read_uint_2(&single);
                // Items come back in the file's byte order, high byte first, so the caller still
                // has to put them together.
                EXPECT_EQ((p[2 * i] << 8) | p[2 * i + 1], expected);
            }
            EXPECT_EQ(block.tell(), single.tell());
            EXPECT_EQ(read_uint_1(&block), read_uint_1(&single));
        }
    }
}

TEST(TraceStream, CapCountIsWhatTheFileCanHold) {
    const std::vector<uint8_t> bytes(100);
    TraceStream s = streamOf(bytes);
    EXPECT_EQ(capCount(&s, 10, 8), 10u);
    // 100 bytes hold 12 whole items of 8, the remainder being dropped. An item size of 0 counts as
    // 1, which avoids a division by zero.
    EXPECT_EQ(capCount(&s, 0xFFFFFFFFu, 8), 12u);
    EXPECT_EQ(capCount(&s, 0xFFFFFFFFu, 1), 100u);
    EXPECT_EQ(capCount(&s, 0xFFFFFFFFu, 0), 100u);
}

TEST(ReadRecord, AllocateSizesEveryArrayFromTheCounts) {
    Read r;
    r.samples = 5;
    r.bases = 3;
    // Set to nonzero values first, so that the checks for 0 below show that allocating resets the
    // value ranges.
    r.maxSampleVal = 9;
    r.minRawVal = -9;
    readAllocate(&r);
    for (auto* a : {&r.sample_G, &r.sample_A, &r.sample_T, &r.sample_C}) EXPECT_EQ(a->size(), 5u);
    for (auto* a : {&r.sampleRaw_G, &r.sampleRaw_A, &r.sampleRaw_T, &r.sampleRaw_C})
        EXPECT_EQ(a->size(), 5u);
    for (auto* a : {&r.sample1_G, &r.sample1_A, &r.sample1_T, &r.sample1_C}) EXPECT_EQ(a->size(), 5u);
    EXPECT_EQ(r.peak_Index.size(), 3u);
    for (auto* a : {&r.base, &r.prob_A, &r.prob_C, &r.prob_G, &r.prob_T, &r.prob_sub, &r.prob_ins,
                    &r.prob_del})
        EXPECT_EQ(a->size(), 3u);
    EXPECT_EQ(r.maxSampleVal, 0);
    EXPECT_EQ(r.minRawVal, 0);
    EXPECT_FALSE(r.info);
    EXPECT_FALSE(r.pData);
}

TEST(ReadRecord, ZeroCountsAllocateEmptyArrays) {
    Read r;
    readAllocate(&r);
    // An array allocated with no elements still tests true, unlike one that was never allocated,
    // such as info above; use empty() to ask about elements.
    EXPECT_TRUE(static_cast<bool>(r.sample_G));
    EXPECT_TRUE(r.sample_G.empty());
    EXPECT_TRUE(r.base.empty());
}

// A copy shares the arrays; after the owner re-allocates, the copy still
// holds valid old values instead of dangling.
TEST(ReadRecord, CopiesShareArraysAndSurviveReallocation) {
    Read owner;
    owner.samples = 2;
    owner.bases = 1;
    readAllocate(&owner);
    owner.sample_G[1] = 77;
    Read copy = owner;
    EXPECT_TRUE(copy.sample_G.sharesWith(owner.sample_G));
    // A write through one record shows in the other, so a plain copy is no snapshot until one side
    // gets new arrays.
    owner.sample_G[0] = 5;
    EXPECT_EQ(copy.sample_G[0], 5);

    owner.samples = 4;
    reReadAllocate(&owner);
    EXPECT_FALSE(copy.sample_G.sharesWith(owner.sample_G));
    EXPECT_EQ(owner.sample_G.size(), 4u);
    // ASSERT rather than EXPECT, as the next line indexes element 1.
    ASSERT_EQ(copy.sample_G.size(), 2u);
    EXPECT_EQ(copy.sample_G[1], 77);
}

TEST(ReadRecord, ClearDataResetsOnlyTheNumbers) {
    Read r;
    r.format = 1;
    r.samples = 2;
    r.samples_size = 2;
    r.bases = 3;
    r.maxSampleVal = 4;
    r.minRawVal = -5;
    r.baseline = 6;
    r.bases_left_clip = 7;
    r.bases_right_clipPos = 8;
    r.version[0] = '3';
    r.comNAME = "name";
    r.info.resize(3);
    r.info[0] = 'x';
    r.info[1] = 0;
    r.base = Array<uint_1>(3);
    // Only the counts go to 0: base keeps its 3 elements while bases says 0, so after this call
    // the counts no longer describe the arrays.
    clearData(&r);
    EXPECT_EQ(r.format, 0u);
    EXPECT_EQ(r.samples, 0u);
    EXPECT_EQ(r.samples_size, 0u);
    EXPECT_EQ(r.bases, 0u);
    EXPECT_EQ(r.maxSampleVal, 0);
    EXPECT_EQ(r.minRawVal, 0);
    EXPECT_EQ(r.baseline, 0u);
    EXPECT_EQ(r.bases_left_clip, 0u);
    EXPECT_EQ(r.bases_right_clipPos, 0u);
    EXPECT_EQ(r.version[0], '3');
    EXPECT_EQ(r.comNAME, "name");
    EXPECT_EQ(infoText(r), "x");
    EXPECT_EQ(r.base.size(), 3u);
}

TEST(ReadRecord, InfoTextStopsAtTheFirstNul) {
    Read r;
    EXPECT_EQ(infoText(r), "");
    r.info.resize(5);
    const char text[5] = {'a', 'b', 0, 'c', 0};
    std::copy(text, text + 5, r.info.data());
    EXPECT_EQ(infoText(r), "ab");
    // Shrinking leaves just 'a' and 'b', so the text must also stop at the array's size and not
    // run on in search of a NUL.
    r.info.resize(2);  // no NUL at all
    EXPECT_EQ(infoText(r), "ab");
}

}  // namespace
