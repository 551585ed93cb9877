// The trace file container: format detection and the records it keeps.
#include <gtest/gtest.h>

#include <cerrno>

#include "fixtures.h"
#include "formats/read.h"

namespace {

using fixtures::AbifBuilder;
using fixtures::Bytes;

std::string letters(const Read& r) {
    return std::string(reinterpret_cast<const char*>(r.base.data()), r.bases);
}

struct Files {
    fixtures::TempDir dir;
    std::string put(const std::string& name, const Bytes& bytes) {
        const std::string path = dir.file(name);
        EXPECT_TRUE(fixtures::writeBytes(path, bytes));
        return path;
    }
};

TEST(ReadContainer, StartsEmpty) {
    class read rd;
    EXPECT_FALSE(rd.isAbi);
    EXPECT_FALSE(rd.isScf);
    EXPECT_FALSE(rd.wasLoaded);
    EXPECT_TRUE(rd.myScf.firstTime);
    EXPECT_TRUE(rd.myAbi.firstTime);
    EXPECT_TRUE(rd.abiInfo.empty());
    EXPECT_EQ(rd.calcRead.samples, 0u);
}

TEST(ReadContainer, AbifFileFillsBothRecords) {
    Files f;
    const std::string path = f.put("t.ab1", fixtures::smallAbifTrace("ACGTT", 50).build());
    class read rd;
    ASSERT_EQ(rd.transformFile(path.c_str()), 1);
    EXPECT_EQ(rd.filePath, path);
    EXPECT_TRUE(rd.isAbi);
    EXPECT_FALSE(rd.isScf);
    EXPECT_FALSE(rd.myAbi.firstTime);
    EXPECT_EQ(letters(rd.calcRead), "ACGTT");
    EXPECT_EQ(rd.calcRead.comNAME, "sample-1");
    EXPECT_EQ(rd.rawRead.samples, 50u);
    EXPECT_TRUE(rd.calcRead.sample_G.sharesWith(rd.myAbi.calcRead.sample_G));
    EXPECT_TRUE(rd.rawRead.sampleRaw_G.sharesWith(rd.myAbi.rawRead.sampleRaw_G));
}

// For SCF both records are the processed trace.
TEST(ReadContainer, ScfAfterAbifSwitchesFormatAndRecords) {
    Files f;
    const std::string abif = f.put("t.ab1", fixtures::smallAbifTrace("ACGTT", 50).build());
    const std::string scfFile = f.put("t.scf", fixtures::smallScfTrace("3.00", 2, "GGC").build());
    class read rd;
    ASSERT_EQ(rd.transformFile(abif.c_str()), 1);
    ASSERT_EQ(rd.transformFile(scfFile.c_str()), 1);
    EXPECT_TRUE(rd.isScf);
    EXPECT_FALSE(rd.isAbi);
    EXPECT_FALSE(rd.myScf.firstTime);
    EXPECT_EQ(letters(rd.calcRead), "GGC");
    EXPECT_EQ(rd.rawRead.samples, rd.calcRead.samples);
    EXPECT_TRUE(rd.rawRead.sample_G.sharesWith(rd.calcRead.sample_G));
    EXPECT_TRUE(rd.calcRead.sample_G.sharesWith(rd.myScf.calcRead.sample_G));
    EXPECT_TRUE(rd.calcRead.comNAME.empty());

    ASSERT_EQ(rd.transformFile(abif.c_str()), 1);
    EXPECT_TRUE(rd.isAbi);
    EXPECT_FALSE(rd.isScf);
    EXPECT_EQ(letters(rd.calcRead), "ACGTT");
}

// Some programs store ABIF behind a 128-byte prefix; the ABIF reader skips
// it, so the file loads as if the prefix were not there.
TEST(ReadContainer, AbifBehindA128BytePrefixLoadsLikeThePlainFile) {
    Files f;
    AbifBuilder plain = fixtures::smallAbifTrace("ACGTT", 40);
    AbifBuilder prefixed = fixtures::smallAbifTrace("ACGTT", 40);
    prefixed.withPrefix();
    class read rd;
    ASSERT_EQ(rd.transformFile(f.put("plain.ab1", plain.build()).c_str()), 1);
    const std::vector<uint_2> plainG(rd.calcRead.sample_G.data(),
                                  rd.calcRead.sample_G.data() + rd.calcRead.samples);
    ASSERT_EQ(rd.transformFile(f.put("prefixed.ab1", prefixed.build()).c_str()), 1);
    EXPECT_EQ(rd.loadError, read::loadOk);
    EXPECT_TRUE(rd.isAbi);
    EXPECT_EQ(rd.myAbi.abiOffset, 128u);
    EXPECT_EQ(letters(rd.calcRead), "ACGTT");
    ASSERT_EQ(rd.calcRead.samples, plainG.size());
    EXPECT_TRUE(std::equal(plainG.begin(), plainG.end(), rd.calcRead.sample_G.data()));
}

// A file that cannot be opened or read returns 0, one that is not recognised returns
// 1; both leave the flags, records and path of the last recognised file and say why.
TEST(ReadContainer, UnopenableAndUnrecognisedFilesKeepTheState) {
    Files f;
    const std::string good = f.put("t.scf", fixtures::smallScfTrace("2.00", 1, "ACG").build());
    fixtures::Bytes padded(128, 0);  // 128 bytes of nothing before a text
    for (char c : std::string("no ABIF behind it")) padded.push_back(uint8_t(c));
    const struct {
        std::string path;
        int result;
        read::LoadError why;
        int openError;
    } cases[] = {
        {f.dir.file("missing.ab1"), 0, read::cannotOpen, ENOENT},
        {f.dir.path(), 0, read::cannotOpen, EISDIR},  // a folder is not a file to read
        {"/dev/zero", 0, read::cannotOpen, TraceStream::NotRegularFile},  // nor is a device
        {f.put("empty.ab1", {}), 1, read::notATrace, 0},
        {f.put("short.ab1", fixtures::textBytes("ABI")), 1, read::notATrace, 0},
        {f.put("text.ab1", fixtures::textBytes("hello world")), 1, read::notATrace, 0},
        {f.put("padded.ab1", padded), 1, read::notATrace, 0},
    };
    for (bool before : {false, true}) {
        for (const auto& [path, result, why, openError] : cases) {
            SCOPED_TRACE(testing::Message() << path << (before ? " after a load" : " first"));
            class read rd;
            if (before) {
                ASSERT_EQ(rd.transformFile(good.c_str()), 1);
            }
            const Read kept = rd.calcRead;
            EXPECT_EQ(rd.transformFile(path.c_str()), result);
            EXPECT_EQ(rd.loadError, why);
            EXPECT_EQ(rd.openError, openError);
            EXPECT_EQ(rd.filePath, before ? good : "");
            EXPECT_EQ(rd.isScf, before);
            EXPECT_FALSE(rd.isAbi);
            EXPECT_EQ(rd.calcRead.samples, kept.samples);
            EXPECT_TRUE(rd.calcRead.sample1_G.sharesWith(kept.sample1_G));
            EXPECT_EQ(letters(rd.calcRead), before ? "ACG" : "");
            EXPECT_EQ(rd.myAbi.firstTime, true);
        }
    }
}

// Arrays are reused from load to load; whatever a file does not fill must
// not show the previous file's values, whether an earlier copy still holds
// the old arrays (they are then replaced) or not (they are then reused).
TEST(ReadContainer, LaterLoadsShowNothingOfTheEarlierFile) {
    class read rd;
    TraceStream s;
    const Bytes full = fixtures::smallAbifTrace("ACGTACGT", 96).build();
    AbifBuilder partial;  // no DATA 11 (T), no PCON, no raw channel 4 (C)
    for (int k : {0, 1, 3}) partial.shorts("DATA", 9 + k, std::vector<int>(96, 1));
    for (int k : {0, 1, 2}) partial.shorts("DATA", 1 + k, std::vector<int>(96, -1));
    partial.filterWheel("GATC").chars("PBAS", 1, "TTTTTTTT").chars("PBAS", 2, "TTTTTTTT");
    const Bytes second = partial.build();
    for (bool keepCopy : {false, true}) {
        SCOPED_TRACE(keepCopy ? "copy kept" : "no copy");
        s.assign(full.data(), full.size());
        rd.transformFile(&s);
        s.assign(full.data(), full.size());
        rd.transformFile(&s);
        ASSERT_GT(rd.calcRead.sample_T[42], 500);
        Read before;  // a copy that must keep its values
        if (keepCopy) before = rd.calcRead;
        const uint_2* oldBlock = rd.myAbi.calcRead.sample_T.data();

        s.assign(second.data(), second.size());
        rd.transformFile(&s);
        // Without a copy the reader fills the same block again.
        EXPECT_EQ(rd.myAbi.calcRead.sample_T.data() == oldBlock, !keepCopy);
        for (std::size_t i = 0; i < 96; ++i) {
            ASSERT_EQ(rd.calcRead.sample_T[i], 0) << i;
            ASSERT_EQ(rd.calcRead.sample_G[i], 1) << i;
            ASSERT_EQ(rd.rawRead.sampleRaw_C[i], 0) << i;
        }
        for (std::size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(rd.calcRead.prob_T[i], 0);
            EXPECT_EQ(rd.calcRead.peak_Index[i], 0u);
        }
        if (keepCopy) {
            EXPECT_GT(before.sample_T[42], 500);
            EXPECT_EQ(letters(before), "ACGTACGT");
        }
    }

    // The same for SCF: a sample size the reader cannot read leaves zeros.
    const Bytes scf = fixtures::smallScfTrace("2.00", 2, "ACGTACGT").build();
    s.assign(scf.data(), scf.size());
    rd.transformFile(&s);
    s.assign(scf.data(), scf.size());
    rd.transformFile(&s);
    Bytes odd = scf;
    fixtures::setU32(odd, fixtures::scfhdr::SampleSize, 4);
    s.assign(odd.data(), odd.size());
    rd.transformFile(&s);
    for (std::size_t i = 0; i < rd.calcRead.samples; ++i) ASSERT_EQ(rd.calcRead.sample_A[i], 0) << i;
}

// A recognised file in which neither record holds a sample (a magic alone, a
// file cut before its data, a header stating no samples) is refused. The
// trace read before stays, whichever reader the refused file went through;
// with none before, what was read stays for a look at it.
TEST(ReadContainer, FilesWithoutASampleAreRefusedAndTheShownTraceStays) {
    Files f;
    const Bytes abif = fixtures::smallAbifTrace("ACGTT", 50).build();
    const Bytes scf = fixtures::smallScfTrace("3.00", 2, "GGC").build();
    AbifBuilder infoOnly;
    infoOnly.pString("SMPL", 1, "no data");
    fixtures::ScfBuilder noSamples = fixtures::smallScfTrace("2.00", 2, "AC");
    noSamples.A.clear();
    noSamples.C.clear();
    noSamples.G.clear();
    noSamples.T.clear();
    Bytes abifCut = abif;
    abifCut.resize(30);
    Bytes abifHalf = abif;
    abifHalf.resize(abif.size() / 2);
    Bytes scfVersion4 = fixtures::smallScfTrace("2.00", 2, "TT").build();
    fixtures::setU8(scfVersion4, fixtures::scfhdr::Version, '4');  // a version nobody reads
    const struct {
        const char* name;
        Bytes bytes;
        bool abif;
    } refused[] = {
        {"ABIF alone", fixtures::textBytes("ABIF"), true},
        {".scf alone", fixtures::textBytes(".scf"), false},
        {"ABIF cut to 30 bytes", abifCut, true},
        {"ABIF cut in half", abifHalf, true},
        {"ABIF of run information only", infoOnly.build(), true},
        {"SCF without samples", noSamples.build(), false},
        {"SCF of version 4", scfVersion4, false},
    };
    const struct {
        const char* name;
        const Bytes* bytes;
        const char* letters;
        bool abif;
    } before[] = {{"nothing", nullptr, "", false}, {"ABIF", &abif, "ACGTT", true},
                  {"SCF", &scf, "GGC", false}};
    for (const auto& b : before) {
        for (const auto& r : refused) {
            SCOPED_TRACE(std::string(r.name) + " after " + b.name);
            class read rd;
            if (b.bytes) {
                ASSERT_EQ(rd.transformFile(f.put("good", *b.bytes).c_str()), 1);
                ASSERT_EQ(rd.loadError, read::loadOk);
            }
            const Read kept = rd.calcRead;
            const std::string path = f.put("refused", r.bytes);
            EXPECT_EQ(rd.transformFile(path.c_str()), 1);
            EXPECT_EQ(rd.loadError, read::noTraceData);
            EXPECT_EQ(rd.filePath, b.bytes ? f.dir.file("good") : "");
            if (!b.bytes) {
                EXPECT_EQ(rd.isAbi, r.abif);
                EXPECT_EQ(rd.isScf, !r.abif);
                EXPECT_EQ(rd.calcRead.samples, 0u);
                EXPECT_EQ(rd.rawRead.samples, 0u);
                continue;
            }
            EXPECT_EQ(rd.isAbi, b.abif);
            EXPECT_EQ(rd.isScf, !b.abif);
            EXPECT_EQ(letters(rd.calcRead), b.letters);
            ASSERT_EQ(rd.calcRead.samples, kept.samples);
            const Array<uint_2>& now = b.abif ? rd.calcRead.sample_G : rd.calcRead.sample_C;
            const Array<uint_2>& then = b.abif ? kept.sample_G : kept.sample_C;
            for (std::size_t i = 0; i < kept.samples; ++i) ASSERT_EQ(now[i], then[i]) << i;
            EXPECT_EQ(rd.rawRead.samples, b.abif ? 50u : kept.samples);

            // The next good file loads as usual.
            ASSERT_EQ(rd.transformFile(f.put("next", scf).c_str()), 1);
            EXPECT_EQ(rd.loadError, read::loadOk);
            EXPECT_EQ(letters(rd.calcRead), "GGC");
        }
    }

    // Raw data without processed data or base calls is a trace.
    AbifBuilder rawOnly;
    const fixtures::AbifBuilder full = fixtures::smallAbifTrace("ACGT", 40);
    for (const fixtures::AbifEntry& e : full.entries())
        if (!(e.tag == "DATA" && e.number >= 9) && e.tag != "PBAS" && e.tag != "PLOC") rawOnly.add(e);
    class read rd;
    EXPECT_EQ(rd.transformFile(f.put("raw.fsa", rawOnly.build()).c_str()), 1);
    EXPECT_EQ(rd.loadError, read::loadOk);
    EXPECT_TRUE(rd.isAbi);
    EXPECT_EQ(rd.calcRead.samples, 0u);
    EXPECT_EQ(rd.rawRead.samples, 40u);
}

// A container that let go of its file's bytes keeps its records whole, loads
// the next file as usual, and after a file that gives no trace holds
// nothing rather than a record read from bytes it no longer has.
TEST(ReadContainer, ReleasedFileBytesLeaveTheRecordsWhole) {
    Files f;
    const std::string abif = f.put("a.ab1", fixtures::smallAbifTrace("ACGTT", 50).build());
    const std::string scf = f.put("s.scf", fixtures::smallScfTrace("3.00", 2, "GGC").build());
    const std::string refused = f.put("r.ab1", fixtures::textBytes("ABIF"));
    for (const std::string& first : {abif, scf}) {
        SCOPED_TRACE(first);
        class read rd;
        ASSERT_EQ(rd.transformFile(first.c_str()), 1);
        const Read kept = rd.calcRead;
        const std::string keptLetters = letters(kept);
        rd.releaseFileBytes();
        EXPECT_EQ(letters(rd.calcRead), keptLetters);
        ASSERT_EQ(rd.calcRead.samples, kept.samples);
        ASSERT_GT(kept.samples, 0u);
        for (std::size_t i = 0; i < kept.samples; ++i)
            ASSERT_EQ(rd.calcRead.sample_C[i], kept.sample_C[i]) << i;

        EXPECT_EQ(rd.transformFile(refused.c_str()), 1);
        EXPECT_EQ(rd.loadError, read::noTraceData);
        EXPECT_EQ(rd.calcRead.samples, 0u);
        EXPECT_EQ(rd.rawRead.samples, 0u);
        EXPECT_EQ(rd.calcRead.bases, 0u);

        const std::string next = first == abif ? scf : abif;
        ASSERT_EQ(rd.transformFile(next.c_str()), 1);
        EXPECT_EQ(rd.loadError, read::loadOk);
        EXPECT_EQ(letters(rd.calcRead), first == abif ? "GGC" : "ACGTT");
    }
}

// Counts beyond what the file holds and files cut inside an item are read
// as far as they go and flagged; whole files are not.
TEST(ReadContainer, DamagedFilesAreFlagged) {
    const Bytes scf = fixtures::smallScfTrace("2.00", 2, "ACGTACGT").build();
    Bytes scfHugeComment = scf;
    fixtures::setU32(scfHugeComment, fixtures::scfhdr::CommentsSize, 0xFFFFFFF0u);
    Bytes scfMoreSamples = scf;
    fixtures::setU32(scfMoreSamples, fixtures::scfhdr::Samples, 130);  // 120 stored
    Bytes scfCut = scf;
    scfCut.resize(scf.size() - 5);  // into the comment block
    AbifBuilder abifHugeCount = fixtures::smallAbifTrace("ACGT", 60);
    fixtures::AbifEntry huge;
    huge.tag = "DATA";
    huge.number = 9;
    huge.type = fixtures::abif::Short;
    huge.elements = 0x7FFFFFFFu;
    huge.data = fixtures::Bytes(8, 1);
    AbifBuilder hugeFirst;
    hugeFirst.add(huge);
    for (const fixtures::AbifEntry& e : abifHugeCount.entries()) hugeFirst.add(e);
    const struct {
        const char* name;
        Bytes bytes;
        bool damaged;
    } cases[] = {
        {"whole ABIF", fixtures::smallAbifTrace().build(), false},
        {"whole SCF 2", scf, false},
        {"whole SCF 3", fixtures::smallScfTrace("3.00", 1).build(), false},
        {"comment size beyond the file", scfHugeComment, true},
        {"samples beyond the section", scfMoreSamples, true},
        {"SCF cut short", scfCut, true},
        {"ABIF sample count beyond the file", hugeFirst.build(), true},
    };
    class read rd;  // one container: each load sets the flag anew
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TraceStream s;
        s.assign(c.bytes.data(), c.bytes.size());
        rd.transformFile(&s);
        EXPECT_EQ(rd.loadError, read::loadOk);
        EXPECT_EQ(rd.truncated, c.damaged);
    }
}

// What is saved of the trace shown after a refused file names that trace,
// not the refused file: a file is refused before anything of the shown read
// changes.
TEST(ReadContainer, ARefusedFileLeavesTheShownTracesName) {
    Files f;
    fixtures::ScfBuilder unnamed = fixtures::smallScfTrace("3.00", 2, "GATTACA");
    unnamed.comments = std::string("MACH=x\n\0", 8);  // no NAME line
    const std::string good = f.put("good.scf", unnamed.build());
    AbifBuilder noData;
    noData.pString("SMPL", 1, "nothing");
    const std::string refused[] = {f.put("junk.txt", fixtures::textBytes("just some text")),
                                   f.put("empty.ab1", noData.build()),
                                   f.put("cut.scf", fixtures::textBytes(".scf")),
                                   f.dir.file("missing.scf")};
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        class read rd;
        ASSERT_EQ(rd.transformFile(good.c_str()), 1);
        std::string fastq, fasta;
        rd.transformFile(path.c_str());
        EXPECT_NE(rd.loadError, read::loadOk);
        EXPECT_EQ(rd.filePath, good);
        EXPECT_EQ(rd.sampleName(), "good");
        ASSERT_TRUE(rd.fastqRecord(fastq));
        EXPECT_EQ(fastq.substr(0, 14), "@good\nGATTACA\n");
        ASSERT_TRUE(rd.fastaRecord(fasta));
        EXPECT_EQ(fasta, ">good\nGATTACA\n");
    }
}

TEST(ReadContainer, ReadsFromAStreamInMemory) {
    const Bytes bytes = fixtures::smallScfTrace("3.00", 2, "TAG").build();
    TraceStream s;
    s.assign(bytes.data(), bytes.size());
    class read rd;
    // The bytes have no file name, whatever was read before them.
    Files f;
    ASSERT_EQ(rd.transformFile(f.put("before.ab1", fixtures::smallAbifTrace().build()).c_str()), 1);
    rd.transformFile(&s);
    EXPECT_TRUE(rd.isScf);
    EXPECT_EQ(letters(rd.calcRead), "TAG");
    EXPECT_TRUE(rd.filePath.empty());
}

TEST(ReadContainer, NullPathIsAFileThatCannotBeOpened) {
    class read rd;
    EXPECT_EQ(rd.transformFile(static_cast<const char*>(nullptr)), 0);
    EXPECT_FALSE(rd.isAbi || rd.isScf);
}

}  // namespace
