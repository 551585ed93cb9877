// Saving as SCF version 2 and as FASTA, always through a temporary file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <thread>

#include "fixtures.h"
#include "formats/atomicFile.h"
#include "formats/read.h"

namespace {

using fixtures::Bytes;
using fixtures::ScfBase;
using fixtures::ScfBuilder;

std::string asText(const Bytes& b) { return std::string(b.begin(), b.end()); }

uint32_t u32(const Bytes& b, std::size_t at) {
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}

std::vector<std::string> folderEntries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

struct Saved {
    fixtures::TempDir dir;
    class read rd;
    void load(const Bytes& bytes) {
        TraceStream s;
        s.assign(bytes.data(), bytes.size());
        rd.transformFile(&s);
    }
    Bytes save(int mode, const std::string& name = "out") {
        EXPECT_TRUE(rd.writeFile(mode, dir.file(name).c_str()));
        return fixtures::readBytes(dir.file(name));
    }
};

ScfBuilder threePoints(const std::string& version, uint32_t sampleSize) {
    ScfBuilder b;
    b.version = version;
    b.sampleSize = sampleSize;
    b.A = {1, 2, 3};
    b.C = {4, 5, 6};
    b.G = {7, 8, 200};
    b.T = {10, 11, 12};
    // peak, probabilities A C G T, letter, the three spare bytes
    const ScfBase x{0x00010203, 21, 22, 23, 24, 'g', 25, 26, 27};
    b.bases = {x, x};
    b.bases[1].base = 'N';
    b.comments = std::string("NAME=a\nMACH=b\n\0", 15);
    b.privateData = "not written";
    b.leftClip = 1;
    b.rightClip = 2;
    return b;
}

// The header, the interleaved samples, the 12-byte bases and the comment
// text with its NUL, byte for byte.
TEST(ScfWriter, WritesVersion2ExactlyForEveryInput) {
    for (const char* version : {"2.00", "3.00"}) {
        for (uint32_t size : {1u, 2u}) {
            SCOPED_TRACE(testing::Message() << version << " size " << size);
            Saved s;
            s.load(threePoints(version, size).build());
            const Bytes out = s.save(2);

            ScfBuilder expected = threePoints("2.02", size);
            expected.privateData.clear();
            EXPECT_EQ(out, expected.build());

            // The header fields spelt out.
            ASSERT_GE(out.size(), 128u);
            const uint32_t basesOffset = 128 + 3 * 4 * size;
            EXPECT_EQ(asText(Bytes(out.begin(), out.begin() + 4)), ".scf");
            EXPECT_EQ(u32(out, 4), 3u);
            EXPECT_EQ(u32(out, 8), 128u);
            EXPECT_EQ(u32(out, 12), 2u);
            EXPECT_EQ(u32(out, 16), 1u);
            EXPECT_EQ(u32(out, 20), 2u);
            EXPECT_EQ(u32(out, 24), basesOffset);
            EXPECT_EQ(u32(out, 28), 15u);  // "NAME=a\nMACH=b\n" and its NUL
            EXPECT_EQ(u32(out, 32), basesOffset + 24);
            EXPECT_EQ(asText(Bytes(out.begin() + 36, out.begin() + 40)), "2.02");
            EXPECT_EQ(u32(out, 40), size);
            EXPECT_EQ(u32(out, 44), 0u);
            EXPECT_EQ(u32(out, 48), 0u);
            EXPECT_EQ(u32(out, 52), basesOffset + 24 + 15);
            for (std::size_t at = 56; at < 128; ++at) ASSERT_EQ(out[at], 0) << at;
            EXPECT_EQ(out.size(), basesOffset + 24 + 15);
            // First sample point A C G T, then the first base record.
            if (size == 2) EXPECT_EQ(u32(out, 128), 0x00010004u);
            else EXPECT_EQ(u32(out, 128), 0x0104070Au);
            EXPECT_EQ(asText(Bytes(out.begin() + basesOffset, out.begin() + basesOffset + 12)),
                      std::string("\x00\x01\x02\x03\x15\x16\x17\x18g\x19\x1a\x1b", 12));
            EXPECT_EQ(out.back(), 0);
        }
    }
}

// A saved file reads back as the trace it came from.
TEST(ScfWriter, SavedFileReadsBack) {
    Saved s;
    s.load(fixtures::smallScfTrace("3.00", 2, "ACGTNNAC").build());
    s.save(2, "again.scf");
    class read back;
    ASSERT_EQ(back.transformFile(s.dir.file("again.scf").c_str()), 1);
    const Read& a = s.rd.calcRead;
    const Read& b = back.calcRead;
    ASSERT_EQ(b.samples, a.samples);
    ASSERT_EQ(b.bases, a.bases);
    EXPECT_EQ(std::string(b.version, 4), "2.02");
    for (std::size_t i = 0; i < a.samples; ++i) {
        ASSERT_EQ(b.sample_A[i], a.sample_A[i]);
        ASSERT_EQ(b.sample_C[i], a.sample_C[i]);
        ASSERT_EQ(b.sample_G[i], a.sample_G[i]);
        ASSERT_EQ(b.sample_T[i], a.sample_T[i]);
    }
    for (std::size_t i = 0; i < a.bases; ++i) {
        EXPECT_EQ(b.base[i], a.base[i]);
        EXPECT_EQ(b.peak_Index[i], a.peak_Index[i]);
        EXPECT_EQ(b.prob_del[i], a.prob_del[i]);
    }
    EXPECT_EQ(infoText(b), infoText(a));
    EXPECT_EQ(b.maxSampleVal, a.maxSampleVal);
    EXPECT_EQ(b.bases_right_clipPos, a.bases_right_clipPos);
}

// An ABIF record is saved with its processed samples and a comment block
// composed from the run information, signal strengths in A C G T order.
TEST(ScfWriter, AbifRecordGetsTheComposedComment) {
    Saved s;
    s.load(fixtures::smallAbifTrace("ACGTA", 60).build());
    const Bytes out = s.save(2);
    const std::string comment =
        "SIGN=A=220,C=440,G=110,T=330\nSPAC=-\nPRIM=5\nMACH=lumtra-unit\n"
        "DYEP=KB_3730_POP7_BDTv3.mob\nNAME=sample-1\nLANE=7\nGELN=gel-1\n"
        "CONV=LumtraViewer 0.50\nCOMM=demo comment\n";
    EXPECT_EQ(s.rd.abiInfo, comment);
    const uint32_t commentsOffset = u32(out, 32);
    EXPECT_EQ(u32(out, 28), comment.size() + 1);
    EXPECT_EQ(asText(Bytes(out.begin() + commentsOffset, out.end())), comment + std::string(1, '\0'));
    EXPECT_EQ(u32(out, 4), 60u);
    EXPECT_EQ(u32(out, 16), 0u);  // clips of an ABIF record
    EXPECT_EQ(u32(out, 20), 0u);
    EXPECT_EQ(u32(out, 40), 2u);
    // Sample 6 is the first peak (an A in channel DATA 10).
    const std::size_t point = 128 + 6 * 8;
    EXPECT_EQ((out[point] << 8) | out[point + 1], s.rd.calcRead.sample_A[6]);
    EXPECT_GT(s.rd.calcRead.sample_A[6], 900);
}

TEST(ScfWriter, AbifWithoutSignalStrengthsWritesDashes) {
    fixtures::AbifBuilder b;
    b.shorts("DATA", 9, {1, 2}).filterWheel("GATC");
    Saved s;
    s.load(b.build());
    s.save(2);
    EXPECT_EQ(s.rd.abiInfo,
              "SIGN=A=-,C=-,G=-,T=-\nSPAC=-\nPRIM=-\nMACH=-\nDYEP=-\nNAME=-\nLANE=-\nGELN=-\n"
              "CONV=LumtraViewer 0.50\nCOMM=-\n");
}

TEST(ScfWriter, NoBasesPutsTheCommentsRightAfterTheSamples) {
    ScfBuilder b = threePoints("2.00", 2);
    b.bases.clear();
    Saved s;
    s.load(b.build());
    const Bytes out = s.save(2);
    EXPECT_EQ(u32(out, 12), 0u);
    EXPECT_EQ(u32(out, 24), 128u + 24);
    EXPECT_EQ(u32(out, 32), 128u + 24);
}

// Sample sizes other than 1 and 2 cannot be written as valid SCF: the save
// fails and leaves the target alone.
TEST(ScfWriter, RefusesAnUnusableSampleSize) {
    for (uint32_t size : {0u, 3u, 4u}) {
        SCOPED_TRACE(size);
        Saved s;
        s.load(threePoints("2.00", 2).build());
        s.rd.calcRead.samples_size = size;
        const std::string target = s.dir.file("kept.scf");
        ASSERT_TRUE(fixtures::writeBytes(target, fixtures::textBytes("old")));
        EXPECT_FALSE(s.rd.writeFile(2, target.c_str()));
        EXPECT_EQ(s.rd.writeError, read::badSampleSize);
        EXPECT_EQ(asText(fixtures::readBytes(target)), "old");
        EXPECT_EQ(folderEntries(s.dir.path()), std::vector<std::string>{"kept.scf"});
    }
}

TEST(ScfWriter, RefusesCountsBeyondTheArrays) {
    Saved s;
    s.load(threePoints("2.00", 2).build());
    s.rd.calcRead.samples = 1000;
    EXPECT_FALSE(s.rd.writeFile(2, s.dir.file("x.scf").c_str()));
    EXPECT_EQ(s.rd.writeError, read::shortArrays);
    s.rd.calcRead.samples = 3;
    s.rd.calcRead.bases = 9;
    EXPECT_FALSE(s.rd.writeFile(2, s.dir.file("x.scf").c_str()));
    EXPECT_FALSE(s.rd.writeFile(1, s.dir.file("x.fas").c_str()));
    EXPECT_TRUE(folderEntries(s.dir.path()).empty());
}

// A FASTA record is named as a FASTQ record is (the sample name, an SCF
// file's NAME line, else the file's name without its extension) and ends
// with a line feed, so that FASTA files can be joined into one.
TEST(FastaWriter, NamesTheRecordAsFastqDoesAndEndsWithALineFeed) {
    fixtures::ScfBuilder unnamed = fixtures::smallScfTrace("3.00", 2, "TTAN");
    unnamed.comments = "MACH=x\n";
    fixtures::AbifBuilder noSample = fixtures::smallAbifTrace("ACGT", 60);
    fixtures::AbifBuilder bare;
    bare.shorts("DATA", 9, {1});
    const struct {
        const char* name;
        fixtures::Bytes trace;
        const char* file;
        const char* fasta;
    } cases[] = {
        {"ABIF sample name", fixtures::smallAbifTrace("ACgtNA", 60).build(), "a.ab1",
         ">sample-1\nACgtNA\n"},
        {"SCF NAME line", fixtures::smallScfTrace("3.00", 2, "TTAN").build(), "b.scf",
         ">scf-sample\nTTAN\n"},
        {"SCF without a name", unnamed.build(), "run7.v3.scf", ">run7.v3\nTTAN\n"},
        {"ABIF without bases", bare.build(), "empty.ab1", ">empty\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Saved s;
        ASSERT_TRUE(fixtures::writeBytes(s.dir.file(c.file), c.trace));
        ASSERT_EQ(s.rd.transformFile(s.dir.file(c.file).c_str()), 1);
        EXPECT_EQ(asText(s.save(1, "out.fas")), c.fasta);
        std::string fastq;
        ASSERT_TRUE(s.rd.fastqRecord(fastq));
        const std::string fasta = c.fasta;
        EXPECT_EQ(fastq.substr(1, fastq.find('\n')), fasta.substr(1, fasta.find('\n')));
    }
}

TEST(Writers, OtherModesWriteNothing) {
    Saved s;
    s.load(threePoints("2.00", 2).build());
    for (int mode : {0, 4, -1}) {
        EXPECT_FALSE(s.rd.writeFile(mode, s.dir.file("x").c_str()));
        EXPECT_EQ(s.rd.writeError, read::unknownMode);
    }
    EXPECT_TRUE(folderEntries(s.dir.path()).empty());
}

// A save that fails leaves the existing target as it was and no temporary
// file behind.
TEST(Writers, FailedSaveNeverDestroysTheTarget) {
    Saved s;
    s.load(fixtures::smallScfTrace("2.00", 2, "ACGT").build());
    EXPECT_FALSE(s.rd.writeFile(2, s.dir.file("missing/out.scf").c_str()));
    EXPECT_EQ(s.rd.writeError, ENOENT);
    EXPECT_FALSE(s.rd.writeFile(1, s.dir.file("missing/out.fas").c_str()));
    EXPECT_EQ(s.rd.writeError, ENOENT);
    EXPECT_FALSE(s.rd.writeFile(2, ""));

    // A folder in the target's place cannot be replaced by a file.
    std::filesystem::create_directory(s.dir.file("taken"));
    EXPECT_FALSE(s.rd.writeFile(2, s.dir.file("taken").c_str()));
    EXPECT_EQ(s.rd.writeError, SaveTargetNotRegular);
    EXPECT_TRUE(std::filesystem::is_directory(s.dir.file("taken")));
    EXPECT_EQ(folderEntries(s.dir.path()), std::vector<std::string>{"taken"});
}

// The file-size limit makes the write fail after the first bytes went out.
TEST(Writers, WriteFailingMidwayKeepsTheOldFile) {
    Saved s;
    s.load(fixtures::smallAbifTrace("ACGTACGTAC", 3000).build());
    const std::string target = s.dir.file("trace.scf");
    ASSERT_TRUE(fixtures::writeBytes(target, fixtures::textBytes("previous contents")));

    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool scfSaved = s.rd.writeFile(2, target.c_str());
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(scfSaved);
    EXPECT_EQ(s.rd.writeError, EFBIG);
    EXPECT_EQ(asText(fixtures::readBytes(target)), "previous contents");
    EXPECT_EQ(folderEntries(s.dir.path()), std::vector<std::string>{"trace.scf"});
    // Without the limit the same save succeeds.
    EXPECT_TRUE(s.rd.writeFile(2, target.c_str()));
    EXPECT_EQ(fixtures::readBytes(target).size(), 128u + 3000 * 8 + 10 * 12 + s.rd.abiInfo.size() + 1);
}

TEST(Writers, ReplacingKeepsTheTargetsModeAndFollowsLinks) {
    Saved s;
    s.load(fixtures::smallScfTrace("2.00", 2, "ACGT").build());
    const std::string target = s.dir.file("t.fas");
    ASSERT_TRUE(fixtures::writeBytes(target, fixtures::textBytes("old")));
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    ASSERT_TRUE(s.rd.writeFile(1, target.c_str()));
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(asText(fixtures::readBytes(target)), ">scf-sample\nACGT\n");

    const std::string link = s.dir.file("link.fas");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    ASSERT_TRUE(fixtures::writeBytes(target, fixtures::textBytes("old")));
    ASSERT_TRUE(s.rd.writeFile(1, link.c_str()));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(asText(fixtures::readBytes(target)), ">scf-sample\nACGT\n");

    // A fresh file gets the usual permissions, not those of a temporary file.
    const mode_t mask = umask(022);
    ASSERT_TRUE(s.rd.writeFile(2, s.dir.file("new.scf").c_str()));
    umask(mask);
    ASSERT_EQ(stat(s.dir.file("new.scf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// A save through symbolic links writes the regular file they name and keeps
// the links; it never replaces a folder or a FIFO (a device is refused the
// same way; no test points at a real one, which a faulty save run as root
// would replace), and a link naming nothing yet is written where it points
// only when that folder exists.
TEST(Writers, SavesThroughLinksOnlyIntoRegularFiles) {
    namespace fs = std::filesystem;
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link -> where it points
        const char* written;  // the file that must hold the save, or null when refused
        int error;
    } cases[] = {
        {"link to a file", {{"out.fas", "file.fas"}}, "file.fas", 0},
        {"link to a link to a file", {{"out.fas", "mid.fas"}, {"mid.fas", "sub/file.fas"}},
         "sub/file.fas", 0},
        {"link naming a new file", {{"out.fas", "sub/new.fas"}}, "sub/new.fas", 0},
        {"link into a missing folder", {{"out.fas", "nowhere/new.fas"}}, nullptr, ENOENT},
        {"link to a FIFO", {{"out.fas", "fifo"}}, nullptr, SaveTargetNotRegular},
        {"link to a folder", {{"out.fas", "sub"}}, nullptr, SaveTargetNotRegular},
        {"a FIFO itself", {}, nullptr, SaveTargetNotRegular},
        {"a loop of links", {{"out.fas", "loop.fas"}, {"loop.fas", "out.fas"}}, nullptr, ELOOP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Saved s;
        s.load(fixtures::smallScfTrace("2.00", 2, "ACGT").build());
        fs::create_directory(s.dir.file("sub"));
        ASSERT_TRUE(fixtures::writeBytes(s.dir.file("file.fas"), fixtures::textBytes("old")));
        ASSERT_TRUE(fixtures::writeBytes(s.dir.file("sub/file.fas"), fixtures::textBytes("old")));
        ASSERT_EQ(mkfifo(s.dir.file("fifo").c_str(), 0600), 0);
        for (const auto& [link, to] : c.links)
            ASSERT_EQ(symlink(to.c_str(), s.dir.file(link).c_str()), 0);
        const std::string target = s.dir.file(c.links.empty() ? "fifo" : "out.fas");
        const auto before = folderEntries(s.dir.path());

        EXPECT_EQ(s.rd.writeFile(1, target.c_str()), c.written != nullptr);
        EXPECT_EQ(s.rd.writeError, c.error);
        for (const auto& [link, to] : c.links) EXPECT_TRUE(fs::is_symlink(s.dir.file(link))) << link;
        EXPECT_EQ(fs::status(s.dir.file("fifo")).type(), fs::file_type::fifo);
        EXPECT_TRUE(fs::is_directory(s.dir.file("sub")));
        for (const char* file : {"file.fas", "sub/file.fas", "sub/new.fas"}) {
            const bool saved = c.written && std::string(c.written) == file;
            if (!saved && !fs::exists(s.dir.file(file))) continue;
            EXPECT_EQ(asText(fixtures::readBytes(s.dir.file(file))), saved ? ">scf-sample\nACGT\n" : "old")
                << file;
        }
        // Nothing else was created or left behind.
        auto after = folderEntries(s.dir.path());
        EXPECT_EQ(after, before);
    }
}

// Saves on several threads at once (the batch conversion of lumtra-trace)
// each give the usual permissions, and the process keeps its umask.
TEST(Writers, SavesOnManyThreadsKeepTheUmask) {
    fixtures::TempDir dir;
    const mode_t mask = umask(022);
    const std::string text = ">x\nACGT";
    constexpr int kThreads = 8, kFilesEach = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kFilesEach; ++i) {
                const std::string name = dir.file(std::to_string(t) + "_" + std::to_string(i));
                saveFileAtomically(name.c_str(), text.data(), text.size());
            }
        });
    for (std::thread& t : threads) t.join();
    const mode_t after = umask(mask);
    EXPECT_EQ(after, 022u);
    int wrongMode = 0, missing = 0;
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kFilesEach; ++i) {
            struct stat st;
            if (stat(dir.file(std::to_string(t) + "_" + std::to_string(i)).c_str(), &st) != 0)
                ++missing;
            else if ((st.st_mode & 07777) != 0644u)
                ++wrongMode;
        }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(wrongMode, 0);
}

}  // namespace
