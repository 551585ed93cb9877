// lumtra-trace on small fixture files: the JSON of dump, convert with its
// errors and exit codes, and the primer and search commands.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "interop_support.h"

using interop::RunResult;
using interop::runTrace;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

const char* const kRunInfoKeys[] = {"COMM", "NAME", "LANE", "G",    "A",    "T",    "C",    "SPAC",
                                    "PRIM", "STRD", "STRT", "STOD", "STOT", "DYEP", "MACH", "MODL",
                                    "MTXF", "BCAL", "ANAV", "COLV", "GELN", "ASPt", "AEPt"};

// Processed DATA 9-12 and raw DATA 1-4 of three samples with filter-wheel
// order ACGT, four processed and three raw bases, a sample name with a
// Latin-1 letter, and no other run information.
fixtures::AbifBuilder tinyAbif() {
    fixtures::AbifBuilder b;
    b.filterWheel("ACGT");  // DATA 9/1 hold A, 10/2 C, 11/3 G, 12/4 T
    b.shorts("DATA", 9, {1, 2, 3});
    b.shorts("DATA", 10, {10, 20, 30});
    b.shorts("DATA", 11, {100, 200, 300});
    b.shorts("DATA", 12, {1000, 2000, 40000});
    b.shorts("DATA", 1, {-5, 0, 5});
    b.shorts("DATA", 2, {-300, 7, 8});
    b.shorts("DATA", 3, {1, 2, 3});
    b.shorts("DATA", 4, {4, 5, 6});
    b.chars("PBAS", 1, "ACGN");
    b.chars("PBAS", 2, "ACG");  // three bytes: stored inside the entry
    b.bytes("PCON", 1, {10, 20, 30, 40}, fixtures::abif::Char);
    b.bytes("PCON", 2, {1, 2, 3}, fixtures::abif::Char);
    b.shorts("PLOC", 1, {0, 1, 2, 2});
    b.pString("SMPL", 1, "Caf\xE9");
    return b;
}

fixtures::ScfBuilder tinyScf(const std::string& version, uint32_t sampleSize) {
    fixtures::ScfBuilder s;
    s.version = version;
    s.sampleSize = sampleSize;
    s.A = {1, 2};
    s.C = {3, 4};
    s.G = {5, 6};
    s.T = {7, sampleSize == 1 ? uint16_t{255} : uint16_t{65535}};
    // peak, probabilities A C G T, letter, the three spare bytes
    s.bases = {{0, 9, 0, 0, 0, 'A', 1, 2, 3}, {1, 0, 8, 0, 0, 'c', 4, 5, 6}};
    s.comments = "NAME=M\xFCller\nMACH=x\n";
    s.leftClip = 1;
    return s;
}

// An address-space limit (ulimit -v) stands for a machine's memory in the
// tests below; AddressSanitizer reserves far more address space than that
// for itself, so a sanitizer build cannot run under such a limit.
#ifdef LUMTRA_ADDRESS_SANITIZER
#define SKIP_UNDER_MEMORY_LIMIT_IF_SANITIZED() \
    GTEST_SKIP() << "AddressSanitizer cannot run under an address-space limit"
#else
#define SKIP_UNDER_MEMORY_LIMIT_IF_SANITIZED() (void)0
#endif

const std::string kPrimerRead = "ACGTTAGCATCAGTACAGACGTTAGCATCAGTACAG";

class Cli : public testing::Test {
protected:
    std::string dir;
    void SetUp() override { dir = interop::scratchDir(); }
    std::string path(const std::string& name) const { return dir + "/" + name; }
    std::string writeAbif(const std::string& name, const fixtures::AbifBuilder& b) {
        EXPECT_TRUE(b.write(path(name)));
        return path(name);
    }
    std::string writeScf(const std::string& name, const fixtures::ScfBuilder& s) {
        EXPECT_TRUE(s.write(path(name)));
        return path(name);
    }
    // Runs `COMMAND FILE ARGS...` for each case: exit 0, the expected output.
    struct OutputCase {
        std::vector<std::string> args;
        std::string expected;
    };
    void expectOutputs(const std::string& command, const std::string& file,
                       const std::vector<OutputCase>& cases) {
        for (const OutputCase& c : cases) {
            std::vector<std::string> args{command, file};
            args.insert(args.end(), c.args.begin(), c.args.end());
            std::string shown;
            for (const std::string& a : args) shown += a + " ";
            SCOPED_TRACE(shown);
            const RunResult r = runTrace(args);
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, c.expected);
        }
    }
    json dump(const std::string& file) {
        const RunResult r = runTrace({"dump", file});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        return interop::parseJson(r.out);
    }
};

TEST_F(Cli, DumpOfAbifShowsBothRecordsByDyeAndTheRunInformation) {
    const std::string file = writeAbif("tiny.ab1", tinyAbif());
    const RunResult r = runTrace({"dump", file});
    ASSERT_EQ(r.status, 0) << r.err;
    // Latin-1 bytes appear as \u00XX escapes; the text itself stays ASCII.
    EXPECT_NE(r.out.find("\"Caf\\u00e9\""), std::string::npos) << r.out;
    const json d = interop::parseJson(r.out);
    ASSERT_TRUE(d.is_object());
    EXPECT_EQ(d["format"], "abif");

    const json& p = d["processed"];
    EXPECT_EQ(p["format"], 0);
    EXPECT_EQ(p["version"], "");
    EXPECT_EQ(p["samples"], 3);
    EXPECT_EQ(p["samples_size"], 2);
    EXPECT_EQ(p["bases"], 4);
    EXPECT_EQ(p["max_sample"], 40000);
    EXPECT_EQ(p["min_raw"], 0);
    EXPECT_EQ(p["left_clip"], 0);
    EXPECT_EQ(p["right_clip"], 0);
    EXPECT_EQ(p["channels"], json::parse(R"({"G": [100, 200, 300], "A": [1, 2, 3],
                                             "T": [1000, 2000, 40000], "C": [10, 20, 30]})"));
    EXPECT_EQ(p["sequence"], "ACGN");
    EXPECT_EQ(p["peaks"], json::parse("[0, 1, 2, 2]"));
    // Each quality byte goes to the called letter; N gets none but uses its byte.
    EXPECT_EQ(p["prob"], json::parse(R"({"A": [10, 0, 0, 0], "C": [0, 20, 0, 0],
                                         "G": [0, 0, 30, 0], "T": [0, 0, 0, 0]})"));
    EXPECT_EQ(p["comment"], "NAME=Caf\u00e9\n");
    ASSERT_EQ(p["run_info"].size(), 23u);
    for (const char* key : kRunInfoKeys)
        EXPECT_EQ(p["run_info"][key], std::string(key) == "NAME" ? "Caf\u00e9" : "-") << key;

    const json& raw = d["raw"];
    EXPECT_EQ(raw["samples"], 3);
    EXPECT_EQ(raw["samples_size"], 0);
    EXPECT_EQ(raw["bases"], 3);
    EXPECT_EQ(raw["max_sample"], 8);
    EXPECT_EQ(raw["min_raw"], -300);
    EXPECT_EQ(raw["channels"], json::parse(R"({"G": [1, 2, 3], "A": [-5, 0, 5],
                                               "T": [4, 5, 6], "C": [-300, 7, 8]})"));
    EXPECT_EQ(raw["sequence"], "ACG");
    EXPECT_EQ(raw["peaks"], json::parse("[0, 1, 2]"));
    EXPECT_EQ(raw["prob"], json::parse(R"({"A": [1, 0, 0], "C": [0, 2, 0],
                                           "G": [0, 0, 3], "T": [0, 0, 0]})"));
    EXPECT_EQ(raw["comment"], "");
    for (const char* key : kRunInfoKeys) EXPECT_EQ(raw["run_info"][key], "") << key;
}

// The members of each object come in one fixed order (the comparisons above
// do not see order).
TEST_F(Cli, DumpKeepsItsKeysInOrder) {
    auto keys = [](const nlohmann::ordered_json& object) {
        std::vector<std::string> names;
        for (const auto& item : object.items()) names.push_back(item.key());
        return names;
    };
    const std::vector<std::string> recordKeys = {
        "format", "version", "samples", "samples_size", "bases", "max_sample", "min_raw",
        "left_clip", "right_clip", "channels", "sequence", "peaks", "prob", "prob_sub",
        "prob_ins", "prob_del", "comment", "run_info"};
    const std::vector<std::string> runInfoKeys(std::begin(kRunInfoKeys), std::end(kRunInfoKeys));
    for (const std::string& file : {writeAbif("tiny.ab1", tinyAbif()),
                                    writeScf("tiny.scf", tinyScf("3.00", 2))}) {
        SCOPED_TRACE(file);
        const RunResult r = runTrace({"dump", file});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto d = nlohmann::ordered_json::parse(r.out, nullptr, false);
        ASSERT_TRUE(d.is_object());
        EXPECT_EQ(keys(d), (std::vector<std::string>{"format", "processed", "raw"}));
        for (const char* record : {"processed", "raw"}) {
            SCOPED_TRACE(record);
            const auto& rec = d[record];
            EXPECT_EQ(keys(rec), recordKeys);
            EXPECT_EQ(keys(rec["channels"]), (std::vector<std::string>{"G", "A", "T", "C"}));
            EXPECT_EQ(keys(rec["prob"]), (std::vector<std::string>{"A", "C", "G", "T"}));
            EXPECT_EQ(keys(rec["run_info"]), runInfoKeys);
        }
    }
}

TEST_F(Cli, DumpOfScfShowsTheStoredValuesInBothRecords) {
    struct Case {
        const char* version;
        uint32_t sampleSize;
        int maxSample;
    };
    for (const Case& c : {Case{"2.00", 2, 65535}, Case{"3.00", 2, 65535}, Case{"2.00", 1, 255},
                          Case{"3.00", 1, 255}}) {
        SCOPED_TRACE(std::string(c.version) + " size " + std::to_string(c.sampleSize));
        const std::string file = writeScf("tiny.scf", tinyScf(c.version, c.sampleSize));
        const json d = dump(file);
        ASSERT_TRUE(d.is_object());
        EXPECT_EQ(d["format"], "scf");
        const json& p = d["processed"];
        EXPECT_EQ(p["format"], 0x2E736366);
        EXPECT_EQ(p["version"], c.version);
        EXPECT_EQ(p["samples"], 2);
        EXPECT_EQ(p["samples_size"], c.sampleSize);
        EXPECT_EQ(p["bases"], 2);
        EXPECT_EQ(p["max_sample"], c.maxSample);
        EXPECT_EQ(p["left_clip"], 1);
        const json channels = {{"G", {5, 6}}, {"A", {1, 2}}, {"T", {7, c.maxSample}}, {"C", {3, 4}}};
        EXPECT_EQ(p["channels"], channels);
        EXPECT_EQ(p["sequence"], "Ac");
        EXPECT_EQ(p["peaks"], json::parse("[0, 1]"));
        EXPECT_EQ(p["prob"],
                  json::parse(R"({"A": [9, 0], "C": [0, 8], "G": [0, 0], "T": [0, 0]})"));
        EXPECT_EQ(p["prob_sub"], json::parse("[1, 4]"));
        EXPECT_EQ(p["prob_ins"], json::parse("[2, 5]"));
        EXPECT_EQ(p["prob_del"], json::parse("[3, 6]"));
        EXPECT_EQ(p["comment"], "NAME=M\u00fcller\nMACH=x\n");
        ASSERT_EQ(p["run_info"].size(), 23u);
        for (const char* key : kRunInfoKeys) EXPECT_EQ(p["run_info"][key], "") << key;
        EXPECT_EQ(d["raw"], p);
    }
}

// Counts at the cap of what the file could hold (a quarter of a million bases
// in each record here) take the readers some 12 MB; printing them must not
// need many times that on top.
TEST_F(Cli, DumpOfCountsAtTheCapStaysWithinBoundedMemory) {
    SKIP_UNDER_MEMORY_LIMIT_IF_SANITIZED();
    fixtures::AbifBuilder b;
    b.filterWheel("GATC");
    for (const char* tag : {"DATA", "PBAS", "PCON", "PLOC"}) {
        for (int32_t number : {1, 2, 9}) {
            fixtures::AbifEntry e;
            e.tag = tag;
            e.number = number;
            e.elements = 0xFFFFFFFFu;
            e.data = fixtures::Bytes(8, 1);
            b.add(e);
        }
    }
    b.trailer(fixtures::Bytes(256 * 1024, 0));
    const std::string file = writeAbif("capped.ab1", b);
    const std::size_t size = fs::file_size(file);
    // 100 MB of address space for the whole process.
    const RunResult r = interop::run(
        {"sh", "-c", "ulimit -v 100000 && exec \"$0\" dump \"$1\"", LUMTRA_TRACE_EXE, file});
    ASSERT_EQ(r.status, 0) << r.err;
    const json d = interop::parseJson(r.out);
    ASSERT_TRUE(d.is_object());
    // The counts are cut to the data between each item and the end of the
    // file (the bases to that of PLOC, two bytes each): the trailer's worth
    // at least, the file's at most.
    const std::size_t trailer = 256 * 1024;
    for (const std::size_t count : {d["processed"]["samples"].get<std::size_t>(),
                                    d["processed"]["bases"].get<std::size_t>(),
                                    d["raw"]["peaks"].size(), d["raw"]["channels"]["C"].size()}) {
        EXPECT_GE(count, trailer / 2);
        EXPECT_LE(count, size / 2);
    }
}

// A file larger than the memory the process may use: one that is no trace
// is refused after its first bytes, a trace too large to hold is a file
// that cannot be read. Neither may abort the program.
TEST_F(Cli, FilesLargerThanMemoryFailWithAMessage) {
    SKIP_UNDER_MEMORY_LIMIT_IF_SANITIZED();
    const std::string junk = path("huge.ab1"), abif = path("huge-abif.ab1");
    interop::writeFile(junk, "JUNK");
    interop::writeFile(abif, "ABIF");
    for (const std::string& f : {junk, abif}) fs::resize_file(f, 3ull << 30);  // sparse
    const std::pair<std::string, std::string> cases[] = {
        {junk, "not a trace file"},
        {abif, "cannot read"},
    };
    for (const auto& [file, reason] : cases) {
        SCOPED_TRACE(file);
        const RunResult r = interop::run(
            {"sh", "-c", "ulimit -v 1000000 && exec \"$0\" dump \"$1\"", LUMTRA_TRACE_EXE, file});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("lumtra-trace: " + file + ": " + reason, 0), 0u) << r.err;
    }
    for (const std::string& f : {junk, abif}) fs::remove(f);
}

TEST_F(Cli, HelpExplainsEveryCommand) {
    for (const char* flag : {"--help", "-h"}) {
        const RunResult r = runTrace({flag});
        EXPECT_EQ(r.status, 0);
        for (const char* word : {"dump FILE", "convert FILE OUT", ".scf", ".fas", "primers FILE",
                                 "--length 17|18|19", "--reverse", "find FILE STRING", "Exit status"})
            EXPECT_NE(r.out.find(word), std::string::npos) << word;
    }
    EXPECT_EQ(runTrace({"dump", "--help"}).status, 0);
    // A help text that cannot be written is a failure like any other output.
    for (const char* flag : {"--help", "help", "--version"}) {
        SCOPED_TRACE(flag);
        const RunResult full =
            interop::run({"sh", "-c", "exec \"$0\" \"$1\" > /dev/full", LUMTRA_TRACE_EXE, flag});
        EXPECT_EQ(full.status, 1);
        EXPECT_EQ(full.err.rfind("lumtra-trace: standard output: write failed", 0), 0u) << full.err;
    }
}

TEST_F(Cli, WrongCommandLinesExitWithTwo) {
    const std::string trace = writeAbif("t.ab1", fixtures::smallAbifTrace());
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate", trace},
        {"dump"},
        {"convert", trace},
        {"convert", trace, path("out.txt")},
        {"convert", trace, path("out.scf.txt")},
        {"convert", trace, path("scf")},
        {"primers"},
        {"primers", trace, "--length", "20"},
        {"primers", trace, "--length"},
        {"primers", trace, "--fast"},
        {"find", trace},
        {"find", trace, "ACG", "--length", "18"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const std::string& a : args) shown += a + " ";
        SCOPED_TRACE(shown);
        const RunResult r = runTrace(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("lumtra-trace: ", 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
    EXPECT_FALSE(interop::fileExists(path("out.txt")));
    EXPECT_FALSE(interop::fileExists(path("out.scf.txt")));
    // The unsupported name is named in the message.
    EXPECT_NE(runTrace({"convert", trace, path("out.txt")}).err.find(path("out.txt")),
              std::string::npos);
}

TEST_F(Cli, UnreadableOrUnknownFilesGiveOneLineNamingTheFile) {
    interop::writeFile(path("notes.ab1"), "just some text, not a trace\n");
    interop::writeFile(path("empty.scf"), "");
    interop::writeFile(path("short.ab1"), "AB");
    fs::create_directories(path("folder.ab1"));
    // 128 bytes of a prefix, but no ABIF behind them.
    interop::writeFile(path("prefixed.ab1"), std::string(128, '\0') + "not ABIF either");
    struct Case {
        std::string file;
        std::string reason;
    };
    const Case cases[] = {
        {path("missing.ab1"), "No such file or directory"},
        {path("folder.ab1"), "Is a directory"},
        {"/dev/zero", "not a regular file"},  // would never end
        {path("notes.ab1"), "not a trace file"},
        {path("empty.scf"), "not a trace file"},
        {path("short.ab1"), "not a trace file"},
        {path("prefixed.ab1"), "not a trace file"},
    };
    for (const Case& c : cases) {
        const std::vector<std::vector<std::string>> commands = {
            {"dump", c.file},
            {"convert", c.file, path("out.scf")},
            {"primers", c.file},
            {"find", c.file, "ACGT"},
        };
        for (const auto& args : commands) {
            SCOPED_TRACE(args[0] + " " + c.file);
            const RunResult r = runTrace(args);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err.rfind("lumtra-trace: " + c.file + ": ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        }
    }
    EXPECT_FALSE(interop::fileExists(path("out.scf")));
}

// A trace file in which neither record holds a sample is no trace to work
// on: every command refuses it, dump --force still shows what was read.
TEST_F(Cli, TraceFilesWithoutSamplesAreRefused) {
    fixtures::Bytes cut = fixtures::smallAbifTrace().build();
    cut.resize(30);
    const std::string files[] = {
        (interop::writeFile(path("magic.ab1"), "ABIF"), path("magic.ab1")),
        (interop::writeFile(path("magic.scf"), ".scf"), path("magic.scf")),
        (interop::writeFile(path("cut.ab1"), std::string(cut.begin(), cut.end())), path("cut.ab1")),
    };
    for (const std::string& file : files) {
        const std::vector<std::vector<std::string>> commands = {
            {"dump", file},
            {"convert", file, path("out.scf")},
            {"convert", file, path("out.fas")},
            {"primers", file},
            {"find", file, "ACGT"},
        };
        for (const auto& args : commands) {
            SCOPED_TRACE(args[0] + " " + file);
            const RunResult r = runTrace(args);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "lumtra-trace: no trace data in " + file + "\n");
        }
        SCOPED_TRACE("dump --force " + file);
        const RunResult forced = runTrace({"dump", "--force", file});
        EXPECT_EQ(forced.status, 0) << forced.err;
        EXPECT_EQ(forced.err, "lumtra-trace: warning: no trace data in " + file + "\n");
        const json d = interop::parseJson(forced.out);
        ASSERT_TRUE(d.is_object()) << forced.out;
        EXPECT_EQ(d["format"], file.substr(file.size() - 3) == "ab1" ? "abif" : "scf");
        EXPECT_EQ(d["processed"]["samples"], 0);
        EXPECT_EQ(d["raw"]["samples"], 0);
    }
    EXPECT_FALSE(interop::fileExists(path("out.scf")));
    EXPECT_FALSE(interop::fileExists(path("out.fas")));
    // Raw data alone is a trace.
    fixtures::AbifBuilder rawOnly;
    const fixtures::AbifBuilder full = fixtures::smallAbifTrace("ACGT", 40);
    for (const fixtures::AbifEntry& e : full.entries())
        if (!(e.tag == "DATA" && e.number >= 9)) rawOnly.add(e);
    EXPECT_EQ(dump(writeAbif("raw.fsa", rawOnly))["raw"]["samples"], 40);
}

// A file whose counts exceed it, or that is cut inside an item, is used as
// far as it goes, with a warning.
TEST_F(Cli, DamagedFilesAreReadWithAWarningAndConvertedOnlyWithForce) {
    fixtures::ScfBuilder scf = fixtures::smallScfTrace("2.00", 2, "ACGTACGT");
    fixtures::Bytes cut = scf.build();
    cut.resize(cut.size() - 5);  // into the comment block
    interop::writeFile(path("cut.scf"), std::string(cut.begin(), cut.end()));
    const std::string warning = "lumtra-trace: " + path("cut.scf") + ": warning: the file is damaged";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"dump", path("cut.scf")},
          std::vector<std::string>{"find", path("cut.scf"), "ACG"},
          std::vector<std::string>{"convert", path("cut.scf"), path("again.scf"), "--force"},
          std::vector<std::string>{"convert", "--force", "--to", "fasta", "--output-dir", path("forced"),
                                   path("cut.scf")}}) {
        SCOPED_TRACE(args[0] + " " + args[args.size() - 1]);
        const RunResult r = runTrace(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err.rfind(warning, 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
    EXPECT_EQ(runTrace({"find", path("cut.scf"), "ACG"}).out, "1\n5\n");
    // The copy written with --force is whole.
    EXPECT_EQ(runTrace({"dump", path("again.scf")}).err, "");
    EXPECT_TRUE(fs::is_regular_file(path("forced/cut.fas")));

    // Without --force convert refuses it, in every form, and writes nothing.
    const std::string refused = "lumtra-trace: " + path("cut.scf") + ": cut short: the file ends before the data it "
                                "promises (--force converts what is there)\n";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"convert", path("cut.scf"), path("no.scf")},
          std::vector<std::string>{"convert", "--to", "fasta", "--output-dir", path("none"), path("cut.scf")},
          std::vector<std::string>{"convert", "--to", "fastq", "--output", path("no.fastq"), path("cut.scf")}}) {
        SCOPED_TRACE(args[1]);
        const RunResult r = runTrace(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, refused);
    }
    EXPECT_FALSE(fs::exists(path("no.scf")));
    EXPECT_FALSE(fs::exists(path("none/cut.fas")));
    EXPECT_FALSE(fs::exists(path("no.fastq")));
}

// Under a file-size limit the write fails instead of the program being
// killed: the error is reported and nothing of the attempt stays behind.
TEST_F(Cli, FileSizeLimitFailsTheSaveWithAMessage) {
    const std::string ab1 = writeAbif("big.ab1", fixtures::smallAbifTrace("ACGTACGTAC", 3000));
    interop::writeFile(path("target.scf"), "previous contents\n");
    for (const char* out : {"target.scf", "new.scf"}) {
        SCOPED_TRACE(out);
        const RunResult r = interop::run({"sh", "-c", "ulimit -f 8 && exec \"$0\" convert \"$1\" \"$2\"",
                                          LUMTRA_TRACE_EXE, ab1, path(out)});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.err, "lumtra-trace: " + path(out) + ": cannot write: File too large\n");
    }
    EXPECT_EQ(interop::readFile(path("target.scf")), "previous contents\n");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir)) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"big.ab1", "target.scf"}));
}

// A save reaches the disk before it replaces the target: the temporary file
// is flushed before the rename, the folder after it (so that a power loss
// leaves the old file or the whole new one). Seen through strace's log of
// the calls; names of any length save, the temporary name staying short.
TEST_F(Cli, ASaveIsFlushedBeforeTheRenameAndTheFolderAfterIt) {
    INTEROP_REQUIRE(interop::toolInPath("strace") &&
                        interop::run({"strace", "-o", "/dev/null", "true"}).status == 0,
                    "strace (Debian package strace) cannot trace here");
    const std::string ab1 = writeAbif("read.ab1", fixtures::smallAbifTrace());
    for (const std::string& name : {std::string("out.scf"), std::string(251, 'x') + ".fas"}) {
        SCOPED_TRACE(name.size());
        const std::string log = path("strace.log");
        // (LeakSanitizer cannot run under a tracer.)
        const RunResult r = interop::run({"strace", "-f", "-qq", "-E", "ASAN_OPTIONS=detect_leaks=0",
                                          "-e", "trace=openat,fsync,rename", "-o", log,
                                          LUMTRA_TRACE_EXE, "convert", ab1, path(name)});
        ASSERT_EQ(r.status, 0) << r.err;
        // strace pads short calls before their result: one blank is kept.
        std::string calls;
        for (const char c : interop::readFile(log))
            if (!(c == ' ' && !calls.empty() && calls.back() == ' ')) calls += c;
        // The temporary file: created in the target's folder, its descriptor.
        const std::size_t created = calls.find("/.lumtra-");
        ASSERT_NE(created, std::string::npos) << calls;
        const std::size_t createdEnd = calls.find('\n', created);
        const std::string createLine = calls.substr(created, createdEnd - created);
        ASSERT_NE(createLine.find("O_CREAT|O_EXCL"), std::string::npos) << createLine;
        const std::string fd = createLine.substr(createLine.rfind("= ") + 2);
        const std::size_t fileSynced = calls.find("fsync(" + fd + ") = 0", createdEnd);
        const std::size_t renamed = calls.find("rename(\"" + dir + "/.lumtra-", createdEnd);
        ASSERT_NE(fileSynced, std::string::npos) << calls;
        ASSERT_NE(renamed, std::string::npos) << calls;
        EXPECT_LT(fileSynced, renamed) << calls;
        EXPECT_NE(calls.find(path(name) + "\") = 0", renamed), std::string::npos) << calls;
        // Then the folder, opened as a folder, is flushed.
        const std::size_t folderOpened = calls.find("O_DIRECTORY", renamed);
        ASSERT_NE(folderOpened, std::string::npos) << calls;
        const std::size_t folderLineEnd = calls.find('\n', folderOpened);
        const std::size_t folderLineStart = calls.rfind('\n', folderOpened) + 1;
        const std::string folderLine = calls.substr(folderLineStart, folderLineEnd - folderLineStart);
        EXPECT_NE(folderLine.find("\"" + dir + "/\""), std::string::npos) << folderLine;
        const std::string folderFd = folderLine.substr(folderLine.rfind("= ") + 2);
        EXPECT_NE(calls.find("fsync(" + folderFd + ") = 0", folderLineEnd), std::string::npos) << calls;
        EXPECT_TRUE(fs::exists(path(name)));
    }
}

// A link to something that is not a regular file is refused, not replaced
// (a FIFO here stands for a device such as /dev/null, which a faulty save
// run as root would replace).
TEST_F(Cli, ConvertRefusesALinkToAFifo) {
    const std::string ab1 = writeAbif("read.ab1", fixtures::smallAbifTrace());
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    fs::create_symlink(path("fifo"), path("out.fas"));
    const RunResult r = runTrace({"convert", ab1, path("out.fas")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "lumtra-trace: " + path("out.fas") +
                         ": cannot write: it exists and is not a regular file\n");
    EXPECT_TRUE(fs::is_symlink(path("out.fas")));
    EXPECT_EQ(fs::status(path("fifo")).type(), fs::file_type::fifo);
}

TEST_F(Cli, ConvertWritesScfVersion2AndFastaLikeTheSaveCommand) {
    const std::string ab1 = writeAbif("read.ab1", fixtures::smallAbifTrace("ACGTNACGTA", 120));
    const RunResult toScf = runTrace({"convert", ab1, path("read.scf")});
    ASSERT_EQ(toScf.status, 0) << toScf.err;
    EXPECT_EQ(toScf.out, "");
    const json original = dump(ab1)["processed"];
    const json written = dump(path("read.scf"));
    ASSERT_TRUE(written.is_object());
    EXPECT_EQ(written["format"], "scf");
    const json& w = written["processed"];
    EXPECT_EQ(w["version"], "2.02");
    EXPECT_EQ(w["samples_size"], 2);
    for (const char* key : {"samples", "bases", "channels", "sequence", "peaks", "prob",
                            "max_sample"})
        EXPECT_EQ(w[key], original[key]) << key;
    EXPECT_EQ(w["comment"],
              "SIGN=A=220,C=440,G=110,T=330\nSPAC=-\nPRIM=5\nMACH=lumtra-unit\n"
              "DYEP=KB_3730_POP7_BDTv3.mob\nNAME=sample-1\nLANE=7\nGELN=gel-1\n"
              "CONV=LumtraViewer 0.50\nCOMM=demo comment\n");

    const RunResult toFas = runTrace({"convert", ab1, path("read.fas")});
    ASSERT_EQ(toFas.status, 0) << toFas.err;
    EXPECT_EQ(interop::readFile(path("read.fas")), ">sample-1\nACGTNACGTA\n");

    // An SCF source keeps its comment block; its FASTA header is its NAME line.
    const std::string scf = writeScf("tiny.scf", tinyScf("3.00", 1));
    ASSERT_EQ(runTrace({"convert", scf, path("again.scf")}).status, 0);
    const json again = dump(path("again.scf"))["processed"];
    EXPECT_EQ(again["samples_size"], 1);
    EXPECT_EQ(again["channels"], dump(scf)["processed"]["channels"]);
    EXPECT_EQ(again["comment"], "NAME=M\u00fcller\nMACH=x\n");
    ASSERT_EQ(runTrace({"convert", scf, path("tiny.fas")}).status, 0);
    EXPECT_EQ(interop::readFile(path("tiny.fas")), ">M\xFC" "ller\nAc\n");

    // An existing target is replaced.
    interop::writeFile(path("old.fas"), "old contents that are longer than the new ones\n");
    ASSERT_EQ(runTrace({"convert", scf, path("old.fas")}).status, 0);
    EXPECT_EQ(interop::readFile(path("old.fas")), ">M\xFC" "ller\nAc\n");
}

TEST_F(Cli, ConvertWritesFastqAndWarnsForAReadWithoutValues) {
    // tinyScf: A with 9 on its A channel, c with 8 on its C channel.
    const std::string scf = writeScf("tiny.scf", tinyScf("3.00", 2));
    RunResult r = runTrace({"convert", scf, path("tiny.fastq")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(interop::readFile(path("tiny.fastq")), "@M\xFCller\nAc\n+\n*)\n");

    fixtures::AbifBuilder noValues;
    noValues.shorts("DATA", 9, {1, 2, 3}).filterWheel("GATC").chars("PBAS", 1, "GAT");
    const std::string ab1 = writeAbif("novalues.ab1", noValues);
    r = runTrace({"convert", ab1, path("novalues.fastq")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("warning"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("novalues.ab1"), std::string::npos) << r.err;
    EXPECT_EQ(interop::readFile(path("novalues.fastq")), "@novalues\nGAT\n+\n!!!\n");
}

TEST_F(Cli, FailedConvertLeavesTheExistingTargetIntact) {
    const std::string previous = "previous contents\n";
    // A sample size other than 1 or 2 cannot be stored in SCF.
    fixtures::ScfBuilder odd = tinyScf("2.00", 2);
    odd.sampleSize = 4;
    const std::string source = writeScf("odd.scf", odd);
    interop::writeFile(path("target.scf"), previous);
    RunResult r = runTrace({"convert", source, path("target.scf")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("lumtra-trace: " + path("target.scf") + ": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("sample size"), std::string::npos) << r.err;
    EXPECT_EQ(interop::readFile(path("target.scf")), previous);

    // A folder where the file should go, and a folder that does not exist.
    const std::string ab1 = writeAbif("read.ab1", fixtures::smallAbifTrace());
    fs::create_directories(path("taken.scf"));
    r = runTrace({"convert", ab1, path("taken.scf")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(path("taken.scf")), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_directory(path("taken.scf")));
    r = runTrace({"convert", ab1, path("no/such/folder/out.fas")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("out.fas"), std::string::npos) << r.err;

    // No half-written temporary file is left behind.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir)) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"odd.scf", "read.ab1", "taken.scf", "target.scf"}));
}

TEST_F(Cli, PrimersListsPositionTextGcShareAndTmOfEachPrimer) {
    const std::string file = writeAbif("primers.ab1", fixtures::smallAbifTrace(kPrimerRead, 400));
    // Positions and texts follow the scan rules: every start is tried, a
    // found primer moves the scan 14 bases on. G+C and Tm were computed apart
    // from the program (nearest-neighbour, SantaLucia 1998 unified set,
    // 50 mM Na+, 250 nM primer).
    expectOutputs("primers", file, {
        {{"--length", "18"}, "1\tACGTTAGCATCAGTACAG\t44.4\t48.2\n17\tAGACGTTAGCATCAGTAC\t44.4\t47.8\n"},
        {{"--length=18"}, "1\tACGTTAGCATCAGTACAG\t44.4\t48.2\n17\tAGACGTTAGCATCAGTAC\t44.4\t47.8\n"},
        {{}, "2\tCGTTAGCATCAGTACAG\t47.1\t46.1\n18\tGACGTTAGCATCAGTAC\t47.1\t46.1\n"},
        {{"--length", "19"},
         "2\tCGTTAGCATCAGTACAGAC\t47.4\t49.7\n16\tCAGACGTTAGCATCAGTAC\t47.4\t49.7\n"},
        {{"--length", "18", "--reverse"},
         "2\tTGTACTGATGCTAACGTC\t44.4\t48.2\n17\tGTCTGTACTGATGCTAAC\t44.4\t46.3\n"},
        {{"--reverse", "--length", "17"},
         "1\tCTGTACTGATGCTAACG\t47.1\t46.1\n18\tTCTGTACTGATGCTAAC\t41.2\t44.1\n"},
    });
    // Options may also come before the file.
    EXPECT_EQ(runTrace({"primers", "--length", "18", file}).out,
              "1\tACGTTAGCATCAGTACAG\t44.4\t48.2\n17\tAGACGTTAGCATCAGTAC\t44.4\t47.8\n");

    // Nothing to report: success without output.
    const std::string poor = writeAbif("poor.ab1", fixtures::smallAbifTrace("AAAAAAAAAAAAAAAAAAAAAAAA", 300));
    const std::string shortRead = writeAbif("short.ab1", fixtures::smallAbifTrace("ACGTAC", 80));
    for (const std::string& f : {poor, shortRead}) {
        const RunResult r = runTrace({"primers", f, "--length", "18"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(Cli, FindListsEveryHitOnePerLine) {
    const std::string file = writeAbif("primers.ab1", fixtures::smallAbifTrace(kPrimerRead, 400));
    expectOutputs("find", file, {
        {{"CAG"}, "11\n16\n29\n34\n"},
        {{"cag"}, "11\n16\n29\n34\n"},  // the query is upper-cased
        {{"AGTACAG"}, "12\n30\n"},
        {{"GTTAGCATCAGTACAGACGTTAG"}, "3\n"},
        {{"CTG", "--reverse"}, "1\n6\n19\n24\n"},
        {{"--reverse", "CTG"}, "1\n6\n19\n24\n"},
        {{"CTG"}, ""},
        {{"ACGN"}, ""},
        {{""}, ""},
    });
    // Overlapping hits are all found, on an SCF file as well.
    const std::string scf = writeScf("aaaa.scf", fixtures::smallScfTrace("2.00", 2, "AAAAA"));
    EXPECT_EQ(runTrace({"find", scf, "AA"}).out, "1\n2\n3\n4\n");
    // A query that starts with a dash is taken after "--".
    EXPECT_EQ(runTrace({"find", file, "--", "--"}).out, "");
}

}  // namespace

TEST_F(Cli, ConvertTakesTheUsualEndingsInAnyCase) {
    const std::string trace = writeAbif("t.ab1", fixtures::smallAbifTrace());
    // What each writer gives, through its first ending in lower case.
    const std::pair<const char*, const char*> writers[] = {{"scf", "scf"}, {"fasta", "fas"}, {"fastq", "fastq"}};
    std::map<std::string, std::string> expected;
    for (const auto& [kind, ending] : writers) {
        const std::string out = path(std::string("plain.") + ending);
        ASSERT_EQ(runTrace({"convert", trace, out}).status, 0);
        expected[kind] = interop::readFile(out);
        ASSERT_FALSE(expected[kind].empty());
    }
    const std::pair<const char*, const char*> cases[] = {
        {"out.SCF", "scf"},     {"out.Scf", "scf"},     {"out.fasta", "fasta"}, {"out.FA", "fasta"},
        {"out.fna", "fasta"},   {"out.FAS", "fasta"},   {"out.FASTQ", "fastq"}, {"out.fq", "fastq"},
        {"out.Fq", "fastq"},
    };
    for (const auto& [name, kind] : cases) {
        SCOPED_TRACE(name);
        const RunResult r = runTrace({"convert", trace, path(name)});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(interop::readFile(path(name)), expected[kind]);
    }
    // The message lists what is taken.
    const RunResult wrong = runTrace({"convert", trace, path("out.fastaa")});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find(".scf, .fasta, .fas, .fa, .fna, .fastq or .fq"), std::string::npos) << wrong.err;
}

TEST_F(Cli, ErrorLinesShowControlCharactersInNamesEscaped) {
    // A name with a line end, a tab, a backslash and a terminal command in
    // it, and a Latin-1 byte that is no UTF-8; a UTF-8 letter stays.
    const std::string name = "bad\nname\t\\\033[31m\xE9-M\xC3\xBCller.ab1";
    const std::string shown = "bad\\nname\\t\\\\\\033[31m\\351-M\xC3\xBCller.ab1";
    interop::writeFile(path(name), "not a trace");
    const std::string expected = "lumtra-trace: " + dir + "/" + shown + ": not a trace file";
    const std::vector<std::vector<std::string>> commands = {
        {"dump", path(name)},
        {"dump", "--jobs", "2", path(name), path(name)},
        {"convert", path(name), path("out.scf")},
        {"convert", "--to", "scf", "--output-dir", path("out"), path(name)},
        {"find", path(name), "ACG"},
        {"print", path(name), path("out.pdf")},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const RunResult r = runTrace(args);
        EXPECT_EQ(r.status, 1);
        for (const std::string& line : {r.err.substr(0, r.err.find('\n'))})
            EXPECT_EQ(line.rfind(expected, 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\033'), std::string::npos);
        EXPECT_EQ(r.err.find('\t'), std::string::npos);
        const std::size_t lineCount = std::count(r.err.begin(), r.err.end(), '\n');
        EXPECT_EQ(lineCount, args[1] == "--jobs" ? 2u : 1u) << r.err;
    }
}

TEST_F(Cli, ADanglingLinkAsOutputFolderIsNamedForWhatItIs) {
    const std::string trace = writeAbif("t.ab1", fixtures::smallAbifTrace());
    fs::create_symlink(path("gone/away"), path("link"));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"convert", "--to", "fasta", "--output-dir", path("link"), trace},
          std::vector<std::string>{"print", "--output-dir", path("link"), trace}}) {
        SCOPED_TRACE(args[0]);
        const RunResult r = runTrace(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "lumtra-trace: " + path("link") + ": cannot use the folder: it is a symbolic link to " +
                             path("gone/away") + ", which does not exist\n");
        EXPECT_FALSE(fs::exists(path("gone")));
    }
}

namespace {

// An ABIF trace of `samples` points on all eight channels and a base every
// ten samples: large enough that handling it needs far more memory than
// the file's size.
fixtures::AbifBuilder largeAbif(int samples) {
    fixtures::AbifBuilder b;
    b.filterWheel("GATC");
    std::vector<int> values(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i) values[i] = (i * 37) % 1000;
    for (int n : {1, 2, 3, 4, 9, 10, 11, 12}) b.shorts("DATA", n, values);
    const int bases = samples / 10;
    std::string sequence(static_cast<std::size_t>(bases), 'A');
    std::vector<int> peaks(static_cast<std::size_t>(bases));
    for (int i = 0; i < bases; ++i) {
        sequence[i] = "ACGT"[(i * 7 + i / 3) % 4];
        peaks[i] = (i * 10 + 5) % 32768;
    }
    b.chars("PBAS", 1, sequence).chars("PBAS", 2, sequence);
    b.shorts("PLOC", 1, peaks).shorts("PLOC", 2, peaks);
    b.bytes("PCON", 1, fixtures::Bytes(static_cast<std::size_t>(bases), 30), fixtures::abif::Char);
    return b;
}

}  // namespace

// A trace that loads but whose handling needs more memory than the process
// may have: every command says so for the file and exits 1, never aborts.
// Each command is run under address-space limits found by bisection
// between one too small to load the file (33 MB) and one that is enough:
// every run either succeeds or fails with one of the two messages, and the
// largest limit that is still too small, just below what the command needs
// after loading, gives "not enough memory". (The drawing commands are left
// out: under such limits the toolkit's own libraries end the program where
// it cannot step in, when a thread of theirs cannot start.)
TEST_F(Cli, RunningOutOfMemorySaysSoForTheFile) {
    SKIP_UNDER_MEMORY_LIMIT_IF_SANITIZED();
    const std::string big = writeAbif("big.ab1", largeAbif(2'000'000));
    const std::vector<std::vector<std::string>> commands = {
        {"convert", big, path("o.scf")},
        {"convert", big, path("o.fas")},
        {"find", big, "ACGT"},
        {"primers", big},
        {"dump", big},
        {"convert", "--to", "scf", "--output", path("o2.scf"), big},
        {"convert", "--to", "fastq", "--output", "-", big},
        {"convert", "--to", "fasta", "--output-dir", path("od"), "--jobs", "1", big},
    };
    const std::string memory = "lumtra-trace: not enough memory for " + big + "\n";
    const std::string tooLarge = "lumtra-trace: " + big + ": cannot read: the file is larger than the memory available\n";
    for (const auto& args : commands) {
        std::string shown;
        for (const std::string& a : args) shown += (a == big ? "BIG" : a) + " ";
        SCOPED_TRACE(shown);
        const auto runUnder = [&](long limitKb) {
            std::vector<std::string> argv = {"sh", "-c", "ulimit -v " + std::to_string(limitKb) +
                                                             " && exec env -u DISPLAY \"$0\" \"$@\" > /dev/null",
                                             LUMTRA_TRACE_EXE};
            argv.insert(argv.end(), args.begin(), args.end());
            return interop::run(argv);
        };
        long tooSmall = 40'000, enough = 2'000'000;  // kB
        RunResult below = runUnder(tooSmall);
        ASSERT_EQ(runUnder(enough).status, 0);
        while (enough - tooSmall > 6'000) {
            const long middle = (tooSmall + enough) / 2;
            const RunResult r = runUnder(middle);
            SCOPED_TRACE(middle);
            if (r.status == 0) {
                enough = middle;
                continue;
            }
            EXPECT_EQ(r.status, 1) << r.err;
            if (r.err != memory) {
                EXPECT_EQ(r.err, tooLarge);
            }
            tooSmall = middle;
            below = r;
        }
        EXPECT_EQ(below.err, memory) << "under " << tooSmall << " kB";
    }
}
