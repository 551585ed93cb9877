// lumtra-trace on many files in one run: convert into a folder, one
// multi-FASTA, dump as JSON Lines; the same results for any number of jobs,
// one error line per failed file, and the progress bar only on a terminal.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "interop_support.h"

using interop::RunResult;
using interop::runTrace;
namespace fs = std::filesystem;

namespace {

const char* const kRealNames[] = {"310.ab1", "3100.ab1", "3730.ab1"};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

std::vector<std::string> folderEntries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string join(const std::vector<std::string>& args) {
    std::string shown;
    for (const std::string& a : args) shown += a + " ";
    return shown;
}

// Three real traces copied into a scratch folder, and a file that is no trace.
class Batch : public testing::Test {
protected:
    std::string dir;
    std::vector<std::string> real;  // the three real traces
    std::string broken;

    void SetUp() override {
        dir = interop::scratchDir();
        for (const char* name : kRealNames) {
            std::string why;
            const std::string path = interop::realTrace(name, &why);
            INTEROP_REQUIRE(!path.empty(), why);
            real.push_back(dir + "/" + name);
            fs::copy_file(path, real.back());
        }
        broken = dir + "/broken.ab1";
        interop::writeFile(broken, "a note, not a trace");
    }
    std::string path(const std::string& name) const { return dir + "/" + name; }

    // The three real traces with the broken one third.
    std::vector<std::string> withBroken() const { return {real[0], real[1], broken, real[2]}; }

    // What `convert FILE OUT` writes for one file alone.
    std::string singleOutput(const std::string& in, const std::string& extension) {
        const std::string out = path("single" + extension);
        const RunResult r = runTrace({"convert", in, out});
        EXPECT_EQ(r.status, 0) << r.err;
        return interop::readFile(out);
    }
};

TEST_F(Batch, ConvertIntoAFolderMatchesOneAtATimeAndReportsTheBrokenFile) {
    const struct {
        const char* to;
        const char* extension;
    } cases[] = {{"scf", ".scf"}, {"fasta", ".fas"}, {"fastq", ".fastq"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        const std::string out = path(std::string("out-") + c.to + "/nested");  // made by convert
        std::vector<std::string> args{"convert", "--to", c.to, "--output-dir", out};
        for (const std::string& f : withBroken()) args.push_back(f);
        const RunResult r = runTrace(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        std::vector<std::string> errors, warnings;
        for (const std::string& line : lines(r.err))
            (line.find(": warning: ") != std::string::npos ? warnings : errors).push_back(line);
        // The 310 file holds no quality values: its FASTQ gets quality 0 and a warning.
        if (std::string(c.to) == "fastq") {
            ASSERT_EQ(warnings.size(), 1u) << r.err;
            EXPECT_NE(warnings[0].find(real[0]), std::string::npos) << warnings[0];
        } else {
            EXPECT_TRUE(warnings.empty()) << r.err;
        }
        ASSERT_EQ(errors.size(), 1u) << r.err;
        EXPECT_EQ(errors[0].rfind("lumtra-trace: " + broken + ": ", 0), 0u) << errors[0];
        std::vector<std::string> expected;
        for (const char* name : kRealNames)
            expected.push_back(fs::path(name).stem().string() + c.extension);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(folderEntries(out), expected);  // no output and no temporary file of the broken one
        for (std::size_t i = 0; i < real.size(); ++i) {
            const std::string made = out + "/" + fs::path(real[i]).stem().string() + c.extension;
            EXPECT_EQ(interop::readFile(made), singleOutput(real[i], c.extension)) << made;
        }
    }
}

TEST_F(Batch, OneJobAndEightJobsGiveTheSameBytes) {
    // Many files, so that eight jobs really overlap: the real traces again
    // and again, each copy with its own name, with broken files and files
    // cut short (read with a warning) among them. The 310 trace holds no
    // quality values, so its FASTQ records come with a warning too, and so do
    // the cut files, which end inside their samples, before any base.
    const std::string whole = path("whole.scf");
    ASSERT_EQ(runTrace({"convert", real[2], whole}).status, 0);
    const std::string cut = interop::readFile(whole).substr(0, 60000);
    std::vector<std::string> files;
    for (int copy = 0; copy < 12; ++copy) {
        for (const std::string& f : real) {
            files.push_back(path("copy" + std::to_string(copy) + "_" + fs::path(f).filename().string()));
            fs::copy_file(f, files.back());
        }
        if (copy % 5 == 0) files.push_back(broken);
        if (copy % 4 == 1) {
            files.push_back(path("cut" + std::to_string(copy) + ".scf"));
            interop::writeFile(files.back(), cut);
        }
    }
    const std::vector<std::vector<std::string>> commands = {
        {"convert", "--to", "scf", "--output-dir", "@"},
        {"convert", "--to", "fasta", "--output-dir", "@"},
        {"convert", "--to", "fasta", "--output", "@/all.fas"},
        {"convert", "--to", "fastq", "--output", "-"},
        {"dump"},
    };
    for (const auto& command : commands) {
        std::vector<RunResult> results;
        std::vector<std::string> outDirs;
        for (const char* jobs : {"1", "8"}) {
            const std::string out = path(std::string("jobs") + jobs + "-" + std::to_string(outDirs.size()));
            fs::create_directories(out);
            std::vector<std::string> args;
            for (const std::string& a : command) args.push_back(a == "@" ? out : a == "@/all.fas" ? out + "/all.fas" : a);
            args.insert(args.end(), {"--jobs", jobs});
            args.insert(args.end(), files.begin(), files.end());
            SCOPED_TRACE(join(command) + "--jobs " + jobs);
            results.push_back(runTrace(args));
            EXPECT_EQ(results.back().status, 1);
            outDirs.push_back(out);
        }
        SCOPED_TRACE(join(command));
        EXPECT_EQ(results[0].out, results[1].out);
        // The error lines come in the order of the files; they differ only
        // in the output folder they name.
        EXPECT_EQ(replaced(results[0].err, outDirs[0], "@"), replaced(results[1].err, outDirs[1], "@"));
        std::size_t errors = 0, warnings = 0;
        for (const std::string& line : lines(results[0].err))
            ++(line.find(": warning: ") != std::string::npos ? warnings : errors);
        EXPECT_EQ(errors, 3u) << results[0].err;
        const bool fastq = command.size() > 2 && command[2] == "fastq";
        EXPECT_EQ(warnings, fastq ? 3u + 12u + 3u : 3u) << results[0].err;
        const std::vector<std::string> names = folderEntries(outDirs[0]);
        EXPECT_EQ(folderEntries(outDirs[1]), names);
        for (const std::string& name : names)
            EXPECT_EQ(interop::readFile(outDirs[0] + "/" + name), interop::readFile(outDirs[1] + "/" + name))
                << name;
    }
}

TEST_F(Batch, ASlowReaderGetsTheSameLines) {
    // Sixty dumps (about 50 MB) through a pipe whose reader starts late:
    // the workers run ahead until the output they hold reaches its bound,
    // then wait for the reader, and the lines still come in order.
    std::string list;
    for (int i = 0; i < 60; ++i) list += " '" + real[i % 3] + "'";
    const std::string dump = std::string("'") + LUMTRA_TRACE_EXE + "' dump" + list;
    const RunResult one = interop::run({"sh", "-c", dump + " --jobs 1 | md5sum"});
    const RunResult slow = interop::run({"sh", "-c", dump + " --jobs 8 | (sleep 1; cat) | md5sum"});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(slow.status, 0) << slow.err;
    EXPECT_EQ(slow.out, one.out);
}

TEST_F(Batch, MultiFastqHoldsTheRecordOfEachFileInTheOrderGiven) {
    const std::vector<std::string> order = {real[2], real[1]};
    std::string expected;
    for (const std::string& f : order) expected += singleOutput(f, ".fastq");
    std::vector<std::string> args{"convert", "--to", "fastq", "--output", path("all.fastq")};
    args.insert(args.end(), order.begin(), order.end());
    const RunResult r = runTrace(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(interop::readFile(path("all.fastq")), expected);
    EXPECT_EQ(lines(expected).size(), 8u);
}

TEST_F(Batch, MultiFastaHoldsOneRecordPerFileInTheOrderGiven) {
    const std::vector<std::string> order = {real[2], real[0], real[1]};
    std::string expected;
    // `cat` of the single files: each ends with a line feed.
    for (const std::string& f : order) expected += singleOutput(f, ".fas");

    std::vector<std::string> args{"convert", "--to", "fasta", "--output", path("all.fas")};
    args.insert(args.end(), order.begin(), order.end());
    RunResult r = runTrace(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string written = interop::readFile(path("all.fas"));
    EXPECT_EQ(written, expected);
    std::vector<std::string> headers;
    for (const std::string& line : lines(written))
        if (!line.empty() && line[0] == '>') headers.push_back(line);
    EXPECT_EQ(headers.size(), 3u);
    // Named as FASTQ names them: the sample name, else the file's name.
    for (std::size_t i = 0; i < headers.size() && i < order.size(); ++i) {
        std::string fastq = singleOutput(order[i], ".fastq");
        EXPECT_EQ(headers[i], ">" + fastq.substr(1, fastq.find('\n') - 1));
        EXPECT_NE(headers[i], ">-");
    }

    args[4] = "-";
    r = runTrace(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected);
}

TEST_F(Batch, MultiFastaOfOnlyFailedFilesLeavesAnExistingOutput) {
    interop::writeFile(path("keep.fas"), ">old\nACGT\n");
    const RunResult r = runTrace({"convert", "--to", "fasta", "--output", path("keep.fas"), broken,
                                  path("missing.ab1")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lines(r.err).size(), 2u) << r.err;
    EXPECT_EQ(interop::readFile(path("keep.fas")), ">old\nACGT\n");
}

TEST_F(Batch, DumpWritesJsonLinesEachTheDumpOfOneFile) {
    std::vector<std::string> args{"dump"};
    args.insert(args.end(), real.begin(), real.end());
    const RunResult r = runTrace(args);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> got = lines(r.out);
    ASSERT_EQ(got.size(), real.size());
    EXPECT_EQ(r.out.back(), '\n');
    for (std::size_t i = 0; i < real.size(); ++i) {
        SCOPED_TRACE(real[i]);
        const nlohmann::json line = interop::parseJson(got[i]);
        EXPECT_EQ(line.value("format", ""), "abif");
        const RunResult alone = runTrace({"dump", real[i]});
        EXPECT_EQ(got[i] + "\n", alone.out);
    }
}

TEST_F(Batch, OutputsThatWouldCollideOrReplaceAnInputAreRefused) {
    // a/x.ab1 and b/x.ab1 both name out/x.scf: the first wins, the second
    // fails. An SCF input converted into its own folder would be replaced.
    fs::create_directories(path("a"));
    fs::create_directories(path("b"));
    fs::copy_file(real[0], path("a/x.ab1"));
    fs::copy_file(real[1], path("b/x.ab1"));
    ASSERT_EQ(runTrace({"convert", real[2], path("own.scf")}).status, 0);
    const std::string ownBefore = interop::readFile(path("own.scf"));

    RunResult r = runTrace({"convert", "--to", "scf", "--output-dir", path("out"), path("a/x.ab1"),
                            path("b/x.ab1")});
    EXPECT_EQ(r.status, 1);
    ASSERT_EQ(lines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find(path("b/x.ab1") + ": "), std::string::npos) << r.err;
    EXPECT_EQ(interop::readFile(path("out/x.scf")), singleOutput(path("a/x.ab1"), ".scf"));

    r = runTrace({"convert", "--to", "scf", "--output-dir", dir, path("own.scf")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
    EXPECT_EQ(interop::readFile(path("own.scf")), ownBefore);

    r = runTrace({"convert", "--to", "fasta", "--output", real[0], real[1], real[0]});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(interop::readFile(real[0]).substr(0, 4), "ABIF");
}

TEST_F(Batch, AnOutputThatCannotBeWrittenFailsOnlyThatFile) {
    // The output name is taken by a folder: the save cannot replace it.
    const std::string out = path("out");
    fs::create_directories(out + "/3100.scf");
    const RunResult r =
        runTrace({"convert", "--to", "scf", "--output-dir", out, real[0], real[1], real[2]});
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> errors = lines(r.err);
    ASSERT_EQ(errors.size(), 1u) << r.err;
    EXPECT_NE(errors[0].find(real[1]), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(out + "/3100.scf"), std::string::npos) << errors[0];
    EXPECT_TRUE(fs::is_regular_file(out + "/310.scf"));
    EXPECT_TRUE(fs::is_regular_file(out + "/3730.scf"));
    EXPECT_TRUE(fs::is_directory(out + "/3100.scf"));
}

TEST_F(Batch, WrongCommandLinesExitWithTwoAndWriteNothing) {
    const std::string out = path("out");
    const std::vector<std::vector<std::string>> cases = {
        {"convert", "--to", "scf", "--output-dir", out, "--jobs", "0", real[0]},
        {"convert", "--to", "scf", "--output-dir", out, "--jobs", "many", real[0]},
        {"convert", "--to", "scf", "--output-dir", out, "--jobs=99999", real[0]},
        {"convert", "--to", "scf", "--output-dir", out, "--jobs"},
        {"convert", "--to", "png", "--output-dir", out, real[0]},
        {"convert", "--output-dir", out, real[0]},
        {"convert", "--to", "scf", real[0]},
        {"convert", "--to", "fasta", "--output-dir", out, "--output", path("x.fas"), real[0]},
        {"convert", "--to", "scf", "--output", "-", real[0]},
        {"convert", "--to", "scf", "--output", path("x.scf"), real[0], real[1]},
        {"convert", "--to", "scf", "--output-dir", out},
        {"convert", "--to", "scf", "--output-dir", out, "--colour", "red", real[0]},
        {"dump", "--jobs", "-1", real[0]},
        {"dump", "--to", "scf", real[0]},
        {"dump"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(join(args));
        const RunResult r = runTrace(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("lumtra-trace: "), std::string::npos);
        EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
    }
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(path("x.fas")));
    EXPECT_FALSE(fs::exists(path("x.scf")));
}

TEST_F(Batch, TheOptionsCanBeSpelledAndPlacedInTheUsualWays) {
    const std::vector<std::vector<std::string>> cases = {
        {"convert", "--to=scf", "--output-dir=@", "--jobs=2", real[0], real[1]},
        {"convert", real[0], "-j", "2", "--to", "scf", real[1], "--output-dir", "@"},
        {"convert", "--to", "scf", "--output-dir", "@", "--", real[0], real[1]},
    };
    int n = 0;
    for (auto args : cases) {
        const std::string out = path("spelled" + std::to_string(n++));
        for (std::string& a : args) {
            if (a == "@") a = out;
            if (a == "--output-dir=@") a = "--output-dir=" + out;
        }
        SCOPED_TRACE(join(args));
        const RunResult r = runTrace(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(folderEntries(out), (std::vector<std::string>{"310.scf", "3100.scf"}));
    }
    // A single-file SCF through --output, whatever its extension.
    const RunResult r = runTrace({"convert", "--to", "scf", "--output", path("plain.trace"), real[0]});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(interop::readFile(path("plain.trace")), singleOutput(real[0], ".scf"));
}

TEST_F(Batch, ProgressBarOnlyWhenStandardErrorIsATerminal) {
    std::vector<std::string> many;
    for (int i = 0; i < 12; ++i) many.push_back(real[i % 3]);
    std::string list;
    for (const std::string& f : many) list += " '" + f + "'";
    const std::string command = std::string("'") + LUMTRA_TRACE_EXE + "' dump" + list + " > /dev/null";

    // On a pipe (as every test here runs): nothing on standard error.
    RunResult r = interop::run({"sh", "-c", command});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");

    // On a terminal that script(1) provides: the bar, ending at 12/12, and
    // a cleared line at the end. Three files are too few for a bar.
    INTEROP_REQUIRE(interop::toolInPath("script"), "script (util-linux) not installed");
    r = interop::run({"script", "-qec", command, "/dev/null"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("] 12/12"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\r\033[K"), std::string::npos) << r.out;

    const std::string few = std::string("'") + LUMTRA_TRACE_EXE + "' dump '" + real[0] + "' '" +
                            real[1] + "' '" + real[2] + "' > /dev/null";
    r = interop::run({"script", "-qec", few, "/dev/null"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("3/3"), std::string::npos) << r.out;

    // The dump lines themselves on the terminal: no bar running through them.
    const std::string toTerminal = std::string("'") + LUMTRA_TRACE_EXE + "' dump" + list;
    r = interop::run({"script", "-qec", toTerminal, "/dev/null"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("{\"format\":\"abif\""), std::string::npos);
    EXPECT_EQ(r.out.find("12/12"), std::string::npos);
}

}  // namespace
