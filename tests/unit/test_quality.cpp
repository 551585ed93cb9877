// Base qualities of a record, the FASTQ writer, and the average peak
// spacing of an ABIF file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "fixtures.h"
#include "formats/quality.h"
#include "formats/read.h"

namespace {

using fixtures::AbifBuilder;
using fixtures::AbifEntry;
using fixtures::Bytes;
using fixtures::ScfBase;
using fixtures::ScfBuilder;

Read calcOf(const Bytes& bytes) {
    TraceStream s;
    s.assign(bytes.data(), bytes.size());
    class read container;
    container.transformFile(&s);
    return container.calcRead;
}

// ABIF stores one PCON value per base: it is the base's quality whatever
// the letter, while the probabilities hold it only on the channel of an A, C,
// G or T (an ambiguity code gets 0 on all four, as SCF files store it). SCF
// stores four values per base: the quality is the value on the base's own
// letter, and for any other letter the largest of the four.
TEST(BaseQualities, TakeTheFilesValueOfEachBase) {
    // smallAbifTrace gives base i the value 10 + 7i mod 50.
    const Read abif = calcOf(fixtures::smallAbifTrace("ACGTYAKgRn", 120).build());
    EXPECT_EQ(baseQualities(abif), (std::vector<int>{10, 17, 24, 31, 38, 45, 52, 59, 16, 23}));
    const struct {
        std::size_t base;
        int a, c, g, t;
    } probabilities[] = {{1, 0, 17, 0, 0}, {4, 0, 0, 0, 0}, {6, 0, 0, 0, 0},
                         {7, 0, 0, 59, 0}, {8, 0, 0, 0, 0}, {9, 0, 0, 0, 0}};
    for (const auto& p : probabilities) {
        SCOPED_TRACE(p.base);
        EXPECT_EQ(abif.prob_A[p.base], p.a);
        EXPECT_EQ(abif.prob_C[p.base], p.c);
        EXPECT_EQ(abif.prob_G[p.base], p.g);
        EXPECT_EQ(abif.prob_T[p.base], p.t);
    }

    ScfBuilder scf;
    scf.A = scf.C = scf.G = scf.T = {0, 0, 0, 0, 0, 0};
    // peak, probabilities A C G T, letter, spare bytes
    scf.bases = {{0, 40, 1, 2, 3, 'A', 0, 0, 0}, {1, 1, 41, 2, 3, 'c', 0, 0, 0},
                 {2, 1, 2, 42, 3, 'G', 0, 0, 0}, {3, 1, 2, 3, 43, 't', 0, 0, 0},
                 {4, 5, 9, 7, 6, 'N', 0, 0, 0},  {5, 5, 9, 7, 6, 'R', 0, 0, 0}};
    EXPECT_EQ(baseQualities(calcOf(scf.build())), (std::vector<int>{40, 41, 42, 43, 9, 9}));
}

TEST(BaseQualities, SummaryCountsQV20AndTheMean) {
    struct Case {
        std::vector<int> values;
        bool hasValues;
        int atLeast20;
        double mean;
    } cases[] = {
        {{}, false, 0, 0.0},
        {{0, 0, 0}, false, 0, 0.0},
        {{19, 20, 21, 0}, true, 2, 15.0},
        {{60, 93, 1}, true, 2, 154.0 / 3},
    };
    for (const Case& c : cases) {
        const QualitySummary s = summariseQualities(c.values);
        EXPECT_EQ(s.hasValues, c.hasValues);
        EXPECT_EQ(s.atLeast20, c.atLeast20);
        EXPECT_DOUBLE_EQ(s.mean, c.mean);
    }
}

struct Written {
    fixtures::TempDir dir;
    class read container;
    bool ok = false;
    std::string text;
    // Loads `bytes` from a file of the given name and saves it as FASTQ.
    void convert(const Bytes& bytes, const std::string& fileName) {
        const std::string source = dir.file(fileName);
        ASSERT_TRUE(fixtures::writeBytes(source, bytes));
        ASSERT_EQ(container.transformFile(source.c_str()), 1);
        ok = container.writeFile(3, dir.file("out.fastq").c_str());
        const Bytes out = fixtures::readBytes(dir.file("out.fastq"));
        text.assign(out.begin(), out.end());
    }
};

TEST(FastqWriter, WritesNameBasesAndPhredCharacters) {
    Written w;
    w.convert(fixtures::smallAbifTrace("ACGTYACGRA", 120).build(), "run.ab1");
    ASSERT_TRUE(w.ok);
    // 10 17 24 31 38 45 52 59 16 23, each plus 33: the Y and the R keep theirs.
    EXPECT_EQ(w.text, "@sample-1\nACGTYACGRA\n+\n+29@GNU\\18\n");
}

TEST(FastqWriter, CapsAt93AndWritesZeroWithoutValues) {
    ScfBuilder scf;
    scf.A = scf.C = scf.G = scf.T = {0, 0, 0};
    scf.bases = {{0, 93, 0, 0, 0, 'A', 0, 0, 0}, {1, 0, 94, 0, 0, 'C', 0, 0, 0},
                 {2, 0, 0, 255, 0, 'G', 0, 0, 0}};
    scf.comments = "NAME=capped\n";
    Written capped;
    capped.convert(scf.build(), "capped.scf");
    EXPECT_EQ(capped.text, "@capped\nACG\n+\n~~~\n");

    for (ScfBase& b : scf.bases) b.probA = b.probC = b.probG = b.probT = 0;
    Written none;
    none.convert(scf.build(), "none.scf");
    EXPECT_EQ(none.text, "@capped\nACG\n+\n!!!\n");
}

// The sample name of the file, else the file name without its extension.
TEST(FastqWriter, HeaderNamesTheSample) {
    AbifBuilder unnamed;
    unnamed.shorts("DATA", 9, {1, 2}).filterWheel("GATC").chars("PBAS", 1, "AC");
    ScfBuilder scf = fixtures::smallScfTrace("3.00", 2, "ACG");
    ScfBuilder scfUnnamed = scf;
    scfUnnamed.comments = "MACH=x\nNAME=\n";
    struct Case {
        Bytes bytes;
        const char* fileName;
        const char* header;
    } cases[] = {
        {fixtures::smallAbifTrace("AC", 40).build(), "a.ab1", "@sample-1\n"},
        {unnamed.build(), "run 7.ab1", "@run 7\n"},
        {unnamed.build(), "plain", "@plain\n"},
        {unnamed.build(), "two.dots.abi", "@two.dots\n"},
        {scf.build(), "b.scf", "@scf-sample\n"},
        {scfUnnamed.build(), "c.scf", "@c\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        Written w;
        w.convert(c.bytes, c.fileName);
        ASSERT_TRUE(w.ok);
        EXPECT_EQ(w.text.substr(0, w.text.find('\n') + 1), c.header);
    }
}

TEST(FastqWriter, RefusedSaveKeepsTheExistingFile) {
    Written w;
    w.convert(fixtures::smallAbifTrace("ACGTA", 60).build(), "run.ab1");
    const std::string target = w.dir.file("kept.fastq");
    ASSERT_TRUE(fixtures::writeBytes(target, fixtures::textBytes("old")));
    w.container.calcRead.bases = 1000;  // more bases than the record holds
    EXPECT_FALSE(w.container.writeFile(3, target.c_str()));
    EXPECT_EQ(fixtures::readBytes(target), fixtures::textBytes("old"));
}

Bytes floatItem(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Bytes out;
    fixtures::putU32(out, bits);
    return out;
}

AbifEntry spacEntry(uint16_t type, uint16_t elementSize, const Bytes& data) {
    AbifEntry e;
    e.tag = "SPAC";
    e.number = 1;
    e.type = type;
    e.elementSize = elementSize;
    e.elements = static_cast<uint32_t>(data.size() / elementSize);
    e.data = data;
    return e;
}

// SPAC 1 is one float; only a positive number is an average spacing.
TEST(PeakSpacing, ReadsTheFloatOfSpac1) {
    struct Case {
        const char* what;
        std::optional<AbifEntry> entry;
        float expected;
    } cases[] = {
        {"float", spacEntry(fixtures::abif::Float, 4, floatItem(14.20155f)), 14.20155f},
        {"missing", std::nullopt, 0},
        {"negative", spacEntry(fixtures::abif::Float, 4, floatItem(-16.16f)), 0},
        {"not a number",
         spacEntry(fixtures::abif::Float, 4, floatItem(std::numeric_limits<float>::quiet_NaN())),
         0},
        {"a short", spacEntry(fixtures::abif::Short, 2, fixtures::shortsBE({14, 2})), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AbifBuilder b = fixtures::smallAbifTrace("ACGTA", 60);
        if (c.entry) b.add(*c.entry);
        const Read r = calcOf(b.build());
        EXPECT_FLOAT_EQ(r.peakSpacing, c.expected);
        EXPECT_EQ(r.comSPAC, "-");  // the run-information text stays as it was
    }
}

}  // namespace
