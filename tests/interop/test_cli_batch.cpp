// lumtra-trace on many files in one run: convert into a folder, one
// multi-FASTA, dump as JSON Lines; the same results for any number of jobs,
// one error line per failed file, and the progress bar only on a terminal.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "formats/atomicFile.h"
#include "interop_support.h"

using interop::lines;
using interop::RunResult;
using interop::runTrace;
namespace fs = std::filesystem;

namespace {

const char* const kRealNames[] = {"310.ab1", "3100.ab1", "3730.ab1"};

std::vector<std::string> folderEntries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The temporary files of the saves in progress in `dir`.
std::vector<std::string> temporariesIn(const std::string& dir) {
    std::vector<std::string> found;
    for (const std::string& name : folderEntries(dir))
        if (name.rfind(".lumtra-", 0) == 0) found.push_back(name);
    return found;
}

// Waits (30 s at most) until `dir` holds at least `least` temporary files
// and none has come or gone for 300 ms: the saves under way have written
// their files and wait in their flushes.
void waitForSettledTemporaries(const std::string& dir, std::size_t least) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::vector<std::string> seen = temporariesIn(dir);
    auto since = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const std::vector<std::string> now = temporariesIn(dir);
        if (now != seen) {
            seen = now;
            since = std::chrono::steady_clock::now();
        } else if (seen.size() >= least && std::chrono::steady_clock::now() - since >= std::chrono::milliseconds(300)) {
            return;
        }
    }
}

// strace's error output `log`, when strace complained in it. strace has a
// rare fault of its own with held calls ("pid N has delayed wait data set
// already"); what the traced program did then tells nothing of it, as
// strace may end and take the program with it, and the run is repeated.
std::string straceComplaint(const std::string& log) {
    const std::string said = interop::fileExists(log) ? interop::readFile(log) : "";
    return said.find("strace: ") != std::string::npos ? said : "";
}

// Sends the child's error output to `log` (for `straceComplaint`).
void errorsTo(const std::string& log) {
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) dup2(fd, 2);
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

    // A batch convert of the three real traces into a new folder `name`
    // under strace, which holds each flush for 2 s, stopped by `stop` once
    // at least `least` temporary files stand settled there. `prepare` gets
    // the folder first. Run again, three times at most, while strace itself
    // complains; the program must then have ended by the signal.
    struct StoppedConvert {
        std::string out;
        std::size_t temporariesSeen = 0;  // when the signal was sent
    };
    StoppedConvert convertStoppedWhileFlushesAreHeld(const std::string& name, int stop, std::size_t least,
                                                     const std::function<void(const std::string&)>& prepare) {
        StoppedConvert run;
        for (int attempt = 1; attempt <= 3; ++attempt) {
            SCOPED_TRACE("attempt " + std::to_string(attempt));
            run.out = path(name + "-" + std::to_string(attempt));
            const std::string log = run.out + ".strace";
            fs::create_directories(run.out);
            prepare(run.out);
            const pid_t tracer = fork();
            if (tracer == 0) {
                // As from a terminal: the signals stop the program.
                for (int s : {SIGINT, SIGTERM, SIGHUP}) signal(s, SIG_DFL);
                errorsTo(log);
                execlp("strace", "strace", "-f", "-qq", "-E", "ASAN_OPTIONS=detect_leaks=0", "-o",
                       "/dev/null", "-e", "trace=fsync", "-e", "inject=fsync:delay_enter=2s",
                       LUMTRA_TRACE_EXE, "convert", "--to", "scf", "--output-dir", run.out.c_str(),
                       "--jobs", "2", real[0].c_str(), real[1].c_str(), real[2].c_str(),
                       static_cast<char*>(nullptr));
                _exit(127);
            }
            EXPECT_GT(tracer, 0);
            if (tracer <= 0) return run;
            waitForSettledTemporaries(run.out, least);
            run.temporariesSeen = temporariesIn(run.out).size();
            const pid_t traced = interop::childOf(tracer);
            EXPECT_GT(traced, 0);
            if (traced > 0) kill(traced, stop);
            int status = 0;
            waitpid(tracer, &status, 0);
            const std::string complaint = straceComplaint(log);
            if (!complaint.empty() && attempt < 3) {
                std::cerr << "run again, strace failed: " << complaint;
                continue;
            }
            EXPECT_EQ(complaint, "");
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == stop) << status;
            break;
        }
        return run;
    }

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
    // (convert refuses a file cut short unless --force is given.)
    const std::vector<std::vector<std::string>> commands = {
        {"convert", "--force", "--to", "scf", "--output-dir", "@"},
        {"convert", "--force", "--to", "fasta", "--output-dir", "@"},
        {"convert", "--force", "--to", "fasta", "--output", "@/all.fas"},
        {"convert", "--force", "--to", "fastq", "--output", "-"},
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
        const bool fastq = command.size() > 3 && command[3] == "fastq";
        EXPECT_EQ(warnings, fastq ? 3u + 12u + 3u : 3u) << results[0].err;
        const std::vector<std::string> names = folderEntries(outDirs[0]);
        EXPECT_EQ(folderEntries(outDirs[1]), names);
        for (const std::string& name : names)
            EXPECT_EQ(interop::readFile(outDirs[0] + "/" + name), interop::readFile(outDirs[1] + "/" + name))
                << name;
    }
}

namespace {

// The system call each thread of process `pid` waits in ("1" write, "202"
// futex), or "running"; empty when the process is gone.
std::map<std::string, std::string> threadCalls(pid_t pid) {
    std::map<std::string, std::string> calls;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        const std::string text = interop::readFile(task.path().string() + "/syscall");
        calls[task.path().filename()] = text.substr(0, text.find(' '));
    }
    return calls;
}

// The resident memory of process `pid` in kB (VmRSS).
long residentKb(pid_t pid) {
    const std::string status = interop::readFile("/proc/" + std::to_string(pid) + "/status");
    const std::size_t at = status.find("VmRSS:");
    return at == std::string::npos ? -1 : std::atol(status.c_str() + at + 6);
}

}  // namespace

TEST_F(Batch, OutputHeldForASlowReaderStaysBoundedAndComesInOrder) {
    // 300 dumps, about 110 MB, through a pipe nobody reads at first. Once
    // the pipe is full the program's main thread waits in write(); the
    // workers run ahead until the output they hold passes its bound (16 MB)
    // and then all wait too. That state is waited for, then the memory held
    // in it is measured, then the output is read: it must be that of one
    // job, in order.
    std::vector<std::string> args = {LUMTRA_TRACE_EXE, "dump", "--jobs", "8"};
    for (int i = 0; i < 300; ++i) args.push_back(real[i % 3]);
    std::vector<std::string> oneJob = {LUMTRA_TRACE_EXE, "dump", "--jobs", "1"};
    oneJob.insert(oneJob.end(), args.begin() + 4, args.end());
    const RunResult expected = interop::run(oneJob);
    ASSERT_EQ(expected.status, 0) << expected.err;
    ASSERT_GT(expected.out.size(), 100u << 20);

    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(ends[1], 1);
        ::close(ends[0]);
        ::close(ends[1]);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    ::close(ends[1]);

    // Waits for the main thread in write() and eight workers waiting on
    // their condition, seen alike five times in a row.
    const auto stalled = [&] {
        const std::map<std::string, std::string> calls = threadCalls(pid);
        if (calls.size() != 9 || calls.count(std::to_string(pid)) == 0) return false;
        for (const auto& [tid, call] : calls)
            if (call != (tid == std::to_string(pid) ? "1" : "202")) return false;
        return true;
    };
    int seen = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (seen < 5 && std::chrono::steady_clock::now() < deadline) {
        const std::map<std::string, std::string> calls = threadCalls(pid);
        if (calls.size() == 1 && calls.begin()->second == "1") break;  // the workers did every file
        seen = stalled() ? seen + 1 : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const long heldKb = residentKb(pid);
    EXPECT_EQ(seen, 5) << "the workers never waited for the reader";

    std::string got;
    char buffer[1 << 16];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(ends[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(got == expected.out) << got.size() << " bytes against " << expected.out.size();
    // The bound, the file each worker holds and the program itself: far
    // below the whole output (a sanitizer build keeps freed memory aside).
    EXPECT_GT(heldKb, 16 * 1024);
#ifndef LUMTRA_ADDRESS_SANITIZER
    EXPECT_LT(heldKb, 64 * 1024);
#endif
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

// Stopped by SIGTERM, Ctrl+C or the terminal closing (SIGHUP) while it
// saves, a batch removes the temporary file of the save in progress before
// it ends. strace holds each flush of a file for seconds, so the signal
// comes while one is there.
TEST_F(Batch, ASignalDuringASaveLeavesNoTemporaryFile) {
    INTEROP_REQUIRE(interop::toolInPath("strace") &&
                        interop::run({"strace", "-o", "/dev/null", "true"}).status == 0,
                    "strace (Debian package strace) cannot trace here");
    for (int stop : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(stop));
        const StoppedConvert run =
            convertStoppedWhileFlushesAreHeld("out-" + std::to_string(stop), stop, 1, [](const std::string&) {});
        EXPECT_GT(run.temporariesSeen, 0u) << "no save was seen in progress";
        EXPECT_TRUE(temporariesIn(run.out).empty()) << join(temporariesIn(run.out));
        // What was saved before the signal is whole.
        for (const std::string& name : folderEntries(run.out))
            EXPECT_EQ(interop::readFile(run.out + "/" + name).substr(0, 4), ".scf") << name;
    }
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

// The drawing commands' batch forms, run with no display.
RunResult runDrawing(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", LUMTRA_TRACE_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    return interop::run(argv);
}

// A drawing's bytes without what differs per run or per process: the
// PDF's creation time and the number the SVG writer gives each drawing it
// makes in a process.
std::string drawnBytes(const std::string& path) {
    std::string bytes = interop::readFile(path);
    const std::size_t date = bytes.find("/CreationDate (");
    if (date != std::string::npos) bytes.erase(date, bytes.find(')', date) + 1 - date);
    const std::string surface = "id=\"surface";
    for (std::size_t at = bytes.find(surface); at != std::string::npos; at = bytes.find(surface, at + 1)) {
        const std::size_t digits = at + surface.size();
        std::size_t end = digits;
        while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') ++end;
        bytes.erase(digits, end - digits);
    }
    return bytes;
}

TEST_F(Batch, PrintAndImageIntoAFolderMatchOneAtATimeForAnyJobCount) {
    // Copies of the real traces with broken files between them, so that four
    // jobs overlap and the error lines could come out of order.
    std::vector<std::string> files;
    for (int copy = 0; copy < 3; ++copy) {
        for (const std::string& f : real) {
            files.push_back(path("c" + std::to_string(copy) + "_" + fs::path(f).filename().string()));
            fs::copy_file(f, files.back());
        }
        files.push_back(path("broken" + std::to_string(copy) + ".ab1"));
        interop::writeFile(files.back(), "not a trace either");
    }
    struct Case {
        std::vector<std::string> command;  // "@" for the output folder
        std::string extension;
        std::vector<std::string> single;   // the options of the single form
    } const cases[] = {
        {{"print", "--output-dir", "@", "--paper", "letter"}, ".pdf", {"--paper", "letter"}},
        {{"image", "--to", "png", "--output-dir", "@", "--zoom", "3"}, ".png", {"--zoom", "3"}},
        {{"image", "--to=svg", "--output-dir=@", "--from", "20", "--bases", "40"}, ".svg",
         {"--from", "20", "--bases", "40"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(join(c.command));
        std::vector<RunResult> results;
        std::vector<std::string> outDirs;
        for (const char* jobs : {"1", "4"}) {
            const std::string out = path(c.command[0] + c.extension.substr(1) + "-jobs" + jobs);
            std::vector<std::string> args;
            for (const std::string& a : c.command)
                args.push_back(a == "@" ? out : a == "--output-dir=@" ? "--output-dir=" + out : a);
            args.insert(args.end(), {"--jobs", jobs});
            args.insert(args.end(), files.begin(), files.end());
            results.push_back(runDrawing(args));
            EXPECT_EQ(results.back().status, 1) << results.back().err;
            EXPECT_EQ(results.back().out, "");
            outDirs.push_back(out);
        }
        // One error line per broken file, in the order of the files.
        const std::vector<std::string> errors = lines(results[1].err);
        ASSERT_EQ(errors.size(), 3u) << results[1].err;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(errors[i].rfind("lumtra-trace: " + path("broken" + std::to_string(i) + ".ab1") + ": not a trace file", 0), 0u)
                << errors[i];
        EXPECT_EQ(results[0].err, results[1].err);

        std::vector<std::string> expected;
        for (const std::string& f : files)
            if (f.find("broken") == std::string::npos) expected.push_back(fs::path(f).stem().string() + c.extension);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(folderEntries(outDirs[0]), expected);  // nothing for the broken files, no temporary file
        EXPECT_EQ(folderEntries(outDirs[1]), expected);
        for (const std::string& name : expected)
            EXPECT_EQ(drawnBytes(outDirs[0] + "/" + name), drawnBytes(outDirs[1] + "/" + name)) << name;
        // Each as the single form draws it.
        for (const std::string& f : real) {
            const std::string name = "c1_" + fs::path(f).stem().string() + c.extension;
            const std::string alone = path("alone" + c.extension);
            std::vector<std::string> args = {c.command[0], path("c1_" + fs::path(f).filename().string()), alone};
            args.insert(args.end(), c.single.begin(), c.single.end());
            const RunResult r = runDrawing(args);
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(drawnBytes(outDirs[1] + "/" + name), drawnBytes(alone)) << name;
        }
    }
}

TEST_F(Batch, ADrawingThatCannotBeWrittenOrClashesFailsOnlyThatFile) {
    const std::string out = path("pdfs");
    fs::create_directories(out + "/3100.pdf");  // a folder holds the output's name
    const std::string again = path("again");
    fs::create_directories(again);
    fs::copy_file(real[0], again + "/310.ab1");  // the same output name as real[0]
    const RunResult r = runDrawing({"print", "--output-dir", out, "--jobs", "3", real[0], real[1], real[2],
                                    again + "/310.ab1"});
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> errors = lines(r.err);
    ASSERT_EQ(errors.size(), 2u) << r.err;
    EXPECT_EQ(errors[0].rfind("lumtra-trace: " + real[1] + " -> " + out + "/3100.pdf: ", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1], "lumtra-trace: " + again + "/310.ab1: its output " + out +
                             "/310.pdf is already the output of " + real[0]);
    EXPECT_TRUE(fs::is_directory(out + "/3100.pdf"));
    EXPECT_EQ(interop::readFile(out + "/310.pdf").rfind("%PDF-", 0), 0u);
    EXPECT_EQ(interop::readFile(out + "/3730.pdf").rfind("%PDF-", 0), 0u);
}

TEST_F(Batch, WrongDrawingCommandLinesExitWithTwoAndDrawNothing) {
    const std::string out = path("out");
    const std::vector<std::vector<std::string>> cases = {
        {"print", "--jobs", "2", real[0], path("x.pdf")},
        {"print", "--output-dir", out},
        {"print", "--output-dir", out, "--jobs", "0", real[0]},
        {"print", "--output-dir", out, "--to", "pdf", real[0]},
        {"print", "--output-dir", out, "--paper", "a3", real[0]},
        {"image", "--output-dir", out, real[0]},
        {"image", "--to", "jpg", "--output-dir", out, real[0]},
        {"image", "--to", "png", real[0], path("x.png")},
        {"image", "--to", "png", "--output-dir", out, "--zoom", "5", real[0]},
        {"image", "-j", "2", real[0], path("x.png")},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(join(args));
        const RunResult r = runDrawing(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
        EXPECT_NE(r.err.find("(see lumtra-trace --help)"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(path("x.pdf")));
    EXPECT_FALSE(fs::exists(path("x.png")));
}

// The text library sets up its fonts on threads of its own. The batch
// drawing forks its workers only once they have ended: a worker forked
// while one held a lock would wait for it forever. Seen in strace's log of
// the thread and process starts and the thread ends.
TEST_F(Batch, DrawingWorkersAreForkedWithNoOtherThreadRunning) {
    INTEROP_REQUIRE(interop::toolInPath("strace") &&
                        interop::run({"strace", "-o", "/dev/null", "true"}).status == 0,
                    "strace (Debian package strace) cannot trace here");
    for (const char* command : {"image", "print"}) {
        SCOPED_TRACE(command);
        const std::string log = path(std::string(command) + ".strace");
        const std::string out = path(std::string(command) + "-out");
        std::vector<std::string> args = {"strace", "-f", "-qq", "-E", "ASAN_OPTIONS=detect_leaks=0",
                                         "-e", "trace=clone,clone3,exit", "-o", log,
                                         "env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", LUMTRA_TRACE_EXE,
                                         command, "--output-dir", out, "--jobs", "2"};
        if (std::string(command) == "image") args.insert(args.end(), {"--to", "png", "--height", "120"});
        args.insert(args.end(), real.begin(), real.end());
        const RunResult r = interop::run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        // The process that forks the workers: the one whose clone without
        // CLONE_THREAD starts the first worker.
        std::string parent;
        std::set<std::string> running;  // threads it started that have not ended
        bool forked = false;
        std::size_t threadsStarted = 0;
        for (const std::string& line : lines(interop::readFile(log))) {
            std::istringstream fields(line);
            std::string pid, call;
            fields >> pid;
            std::getline(fields >> std::ws, call);
            if (call.rfind("exit(", 0) == 0) {
                running.erase(pid);
                continue;
            }
            if (call.rfind("clone", 0) != 0 || call.find(" = ") == std::string::npos) continue;
            const std::string started = call.substr(call.rfind(" = ") + 3);
            if (call.find("CLONE_THREAD") != std::string::npos) {
                if (!forked) {
                    running.insert(started);
                    ++threadsStarted;
                }
                continue;
            }
            // The env wrapper's exec keeps its process: the first process
            // seen forking workers is the drawing program.
            if (parent.empty()) parent = pid;
            if (pid != parent || forked) continue;
            forked = true;
            EXPECT_TRUE(running.empty()) << running.size() << " threads still ran at the first fork";
        }
        EXPECT_TRUE(forked) << "no worker process seen";
        EXPECT_GT(threadsStarted, 0u) << "the fonts started no thread: the check sees nothing";
    }
}

TEST_F(Batch, BatchPrintShowsItsProgressOnATerminal) {
    INTEROP_REQUIRE(interop::toolInPath("script"), "script (util-linux) not installed");
    std::string list;
    for (int i = 0; i < 10; ++i) {
        const std::string copy = path("p" + std::to_string(i) + ".ab1");
        fs::copy_file(real[i % 3], copy);
        list += " '" + copy + "'";
    }
    const std::string command = std::string("env -u DISPLAY '") + LUMTRA_TRACE_EXE + "' print --output-dir '" +
                                path("out") + "' --jobs 3" + list;
    RunResult r = interop::run({"sh", "-c", command});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    r = interop::run({"script", "-qec", command, "/dev/null"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("] 10/10"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\r\033[K"), std::string::npos) << r.out;
    EXPECT_EQ(folderEntries(path("out")).size(), 10u);
}

}  // namespace

namespace {

// One system call of an strace -f log: its whole text (a call that strace
// shows "unfinished" joined with its "resumed" rest) and the lines at which
// it began and ended.
struct TracedCall {
    std::string text;
    std::size_t began = 0, ended = 0;
};

std::vector<TracedCall> tracedCalls(const std::string& log) {
    std::vector<TracedCall> calls;
    std::map<std::string, TracedCall> unfinished;  // by thread
    const std::vector<std::string> all = lines(log);
    const std::string open = " <unfinished ...>";
    for (std::size_t at = 0; at < all.size(); ++at) {
        const std::string& line = all[at];
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos) continue;
        // strace pads a short thread number with blanks.
        const std::size_t text = line.find_first_not_of(' ', blank);
        if (text == std::string::npos) continue;
        const std::string thread = line.substr(0, blank), rest = line.substr(text);
        if (rest.size() > open.size() && rest.compare(rest.size() - open.size(), open.size(), open) == 0) {
            unfinished[thread] = {rest.substr(0, rest.size() - open.size()), at, at};
        } else if (rest.rfind("<... ", 0) == 0) {
            const std::size_t resumed = rest.find("resumed>");
            auto begun = unfinished.find(thread);
            if (resumed == std::string::npos || begun == unfinished.end()) continue;
            calls.push_back({begun->second.text + rest.substr(resumed + 8), begun->second.began, at});
            unfinished.erase(begun);
        } else if (rest.find('(') != std::string::npos) {
            calls.push_back({rest, at, at});
        }
    }
    return calls;
}

// The value a traced call returned, -1 when it failed or is not shown.
long returned(const std::string& text) {
    const std::size_t equals = text.rfind(" = ");
    if (equals == std::string::npos) return -1;
    return std::strtol(text.c_str() + equals + 3, nullptr, 10);
}

// The first quoted argument of a traced call.
std::string firstPath(const std::string& text) {
    const std::size_t open = text.find('"');
    const std::size_t close = open == std::string::npos ? open : text.find('"', open + 1);
    return close == std::string::npos ? "" : text.substr(open + 1, close - open - 1);
}

// Checks in the log of openat, fsync, close and rename that every file
// renamed into `folder` was created there as a temporary file and flushed
// (the fsync of its descriptor ended) before its rename began. The number
// of such renames.
std::size_t renamesAfterTheirFlush(const std::string& log, const std::string& folder) {
    struct Event {
        std::size_t at;
        const TracedCall* call;
    };
    // Opening, flushing and closing count when they end, a rename when it
    // begins.
    std::vector<TracedCall> calls = tracedCalls(log);
    std::vector<Event> events;
    for (const TracedCall& call : calls)
        events.push_back({call.text.rfind("rename(", 0) == 0 ? call.began : call.ended, &call});
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.at < b.at; });
    std::map<long, std::string> temporaryOn;  // descriptor -> temporary file
    std::set<std::string> flushed;
    std::size_t renames = 0;
    for (const Event& event : events) {
        const std::string& text = event.call->text;
        if (text.rfind("openat(", 0) == 0) {
            const long fd = returned(text);
            if (fd >= 0 && text.find("O_CREAT|O_EXCL") != std::string::npos) temporaryOn[fd] = firstPath(text);
        } else if (text.rfind("fsync(", 0) == 0) {
            const long fd = std::strtol(text.c_str() + 6, nullptr, 10);
            if (returned(text) == 0 && temporaryOn.count(fd)) flushed.insert(temporaryOn[fd]);
        } else if (text.rfind("close(", 0) == 0) {
            temporaryOn.erase(std::strtol(text.c_str() + 6, nullptr, 10));
        } else if (text.rfind("rename(", 0) == 0) {
            const std::string from = firstPath(text);
            if (from.rfind(folder, 0) != 0) continue;
            ++renames;
            EXPECT_TRUE(flushed.count(from)) << from << " renamed before its flush ended";
        }
    }
    return renames;
}

}  // namespace

// A batch into a folder makes each output durable before it replaces its
// target (its temporary file flushed before its rename) and flushes the
// folder once, after the last rename. A leftover of a killed save in that
// folder is removed; a file that only looks like one stays. Seen through
// strace's log of the calls.
TEST_F(Batch, EachSaveIsFlushedBeforeItsRenameAndTheFolderOnceAfterAll) {
    INTEROP_REQUIRE(interop::toolInPath("strace") &&
                        interop::run({"strace", "-o", "/dev/null", "true"}).status == 0,
                    "strace (Debian package strace) cannot trace here");
    for (const char* jobs : {"1", "3"}) {
        SCOPED_TRACE(jobs);
        const std::string out = path(std::string("out-") + jobs);
        fs::create_directories(out);
        const std::string leftover = out + "/.lumtra-0123456789abcdef-1.tmp";
        const std::string notOurs = out + "/.lumtra-note-1.tmp";
        interop::writeFile(leftover, "half a trace");
        interop::writeFile(notOurs, "someone's notes");
        const std::string log = path("strace.log");
        const RunResult r = interop::run(
            {"strace", "-f", "-qq", "-E", "ASAN_OPTIONS=detect_leaks=0", "-e",
             "trace=openat,fsync,close,rename", "-o", log, LUMTRA_TRACE_EXE, "convert", "--to", "scf",
             "--output-dir", out, "--jobs", jobs, real[0], real[1], real[2]});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string calls = interop::readFile(log);
        EXPECT_EQ(folderEntries(out),
                  (std::vector<std::string>{".lumtra-note-1.tmp", "310.scf", "3100.scf", "3730.scf"}));
        // Each temporary file's flush ends before its own rename begins.
        EXPECT_EQ(renamesAfterTheirFlush(calls, out + "/"), 3u) << calls;
        // The folder is opened as a folder and flushed once, after every rename.
        std::size_t lastRename = 0, renames = 0, folderOpens = 0;
        for (std::size_t at = calls.find("rename("); at != std::string::npos;
             at = calls.find("rename(", at + 1), ++renames)
            lastRename = at;
        EXPECT_EQ(renames, 3u) << calls;
        std::string folderFd;
        for (const std::string& line : lines(calls)) {
            if (line.find("O_DIRECTORY") == std::string::npos ||
                line.find("\"" + out + "/\"") == std::string::npos)
                continue;
            // Reading the folder for leftovers opens it without blocking;
            // the flush opens it plainly.
            if (line.find("O_NONBLOCK") != std::string::npos) continue;
            ++folderOpens;
            folderFd = line.substr(line.rfind("= ") + 2);
        }
        EXPECT_EQ(folderOpens, 1u) << calls;
        const std::size_t folderSynced = calls.rfind("fsync(" + folderFd + ")");
        ASSERT_NE(folderSynced, std::string::npos) << calls;
        EXPECT_GT(folderSynced, lastRename) << calls;
    }
}

// A save that fails in the middle of a batch, while its file is written or
// while it is flushed before its rename, fails that file alone: its error
// line names it, its old output stays, its temporary file is removed, and
// the others land. strace makes the calls on that one temporary file fail.
TEST_F(Batch, ASaveThatFailsInTheMiddleFailsOnlyItsFile) {
    INTEROP_REQUIRE(interop::toolInPath("strace") &&
                        interop::run({"strace", "-o", "/dev/null", "true"}).status == 0,
                    "strace (Debian package strace) cannot trace here");
    const struct {
        const char* call;
        const char* error;
        const char* text;
    } cases[] = {
        {"write", "ENOSPC", "No space left on device"},
        {"fsync", "EIO", "Input/output error"},
    };
    for (const auto& c : cases) {
        for (const char* jobs : {"1", "3"}) {
            SCOPED_TRACE(testing::Message() << c.call << ", jobs " << jobs);
            const std::string out = path(std::string("out-") + c.call + jobs);
            fs::create_directories(out);
            interop::writeFile(out + "/3100.scf", "old output");
            const std::string temporary = out + "/" + temporaryNameFor("3100.scf", 0);
            const RunResult r = interop::run(
                {"strace", "-f", "-qq", "-E", "ASAN_OPTIONS=detect_leaks=0", "-o", "/dev/null",
                 "-P", temporary, "-e", std::string("inject=") + c.call + ":error=" + c.error,
                 LUMTRA_TRACE_EXE, "convert", "--to", "scf", "--output-dir", out, "--jobs", jobs,
                 real[0], real[1], real[2]});
            EXPECT_EQ(r.status, 1) << r.err;
            const std::vector<std::string> errors = lines(r.err);
            ASSERT_EQ(errors.size(), 1u) << r.err;
            EXPECT_EQ(errors[0], "lumtra-trace: " + real[1] + " -> " + out + "/3100.scf: cannot write: " +
                                     c.text);
            EXPECT_EQ(folderEntries(out), (std::vector<std::string>{"310.scf", "3100.scf", "3730.scf"}));
            EXPECT_EQ(interop::readFile(out + "/3100.scf"), "old output");
            for (const char* landed : {"/310.scf", "/3730.scf"})
                EXPECT_EQ(interop::readFile(out + landed).substr(0, 4), ".scf") << landed;
        }
    }
}

// Ctrl+C or SIGTERM while the saves wait to land (strace holds their
// flushes, and the signal with them) removes every temporary file still
// pending: each output is then either as it was or whole, and the program
// ends by the signal.
TEST_F(Batch, ASignalWhileSavesArePendingRemovesEveryTemporaryFile) {
    INTEROP_REQUIRE(interop::toolInPath("strace") &&
                        interop::run({"strace", "-o", "/dev/null", "true"}).status == 0,
                    "strace (Debian package strace) cannot trace here");
    std::map<std::string, std::string> whole;
    for (std::size_t i = 0; i < real.size(); ++i) whole[kRealNames[i]] = singleOutput(real[i], ".scf");
    for (int stop : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(stop));
        const StoppedConvert run =
            convertStoppedWhileFlushesAreHeld("pending-" + std::to_string(stop), stop, 3, [](const std::string& out) {
                interop::writeFile(out + "/310.scf", "old output");
            });
        EXPECT_EQ(run.temporariesSeen, 3u) << "the three saves were not seen pending";
        EXPECT_TRUE(temporariesIn(run.out).empty()) << join(temporariesIn(run.out));
        for (const std::string& name : folderEntries(run.out)) {
            const std::string bytes = interop::readFile(run.out + "/" + name);
            const std::string input = name.substr(0, name.size() - 4) + ".ab1";
            EXPECT_TRUE(bytes == whole[input] || (name == "310.scf" && bytes == "old output"))
                << name << " holds " << bytes.size() << " bytes";
        }
    }
}

// A batch drawing makes each output durable before it replaces its target
// and flushes the folder after the renames: each worker's saves land
// together, so the folder is flushed once per worker, not once per file.
// strace -y names the file of each flushed descriptor, whichever worker
// process holds it.
TEST_F(Batch, EachDrawingIsFlushedBeforeItsRenameAndTheFolderAfterTheLastRename) {
    INTEROP_REQUIRE(interop::toolInPath("strace") &&
                        interop::run({"strace", "-o", "/dev/null", "true"}).status == 0,
                    "strace (Debian package strace) cannot trace here");
    std::vector<std::string> files;
    for (int copy = 0; copy < 3; ++copy)
        for (const std::string& f : real) {
            files.push_back(path("d" + std::to_string(copy) + "_" + fs::path(f).filename().string()));
            fs::copy_file(f, files.back());
        }
    for (const char* jobs : {"1", "3"}) {
        SCOPED_TRACE(jobs);
        const std::string out = path(std::string("pdfs-") + jobs);
        const std::string log = path(std::string("print-") + jobs + ".strace");
        std::vector<std::string> args = {"strace", "-f", "-qq", "-y", "-E", "ASAN_OPTIONS=detect_leaks=0",
                                         "-e", "trace=fsync,rename", "-o", log,
                                         "env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", LUMTRA_TRACE_EXE,
                                         "print", "--output-dir", out, "--jobs", jobs};
        args.insert(args.end(), files.begin(), files.end());
        const RunResult r = interop::run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(folderEntries(out).size(), files.size());  // no temporary file left
        const std::string calls = interop::readFile(log);
        // A flush counts when it ends, a rename when it begins; the folder's
        // flush must begin after the last rename into it has ended.
        std::size_t renames = 0, lastRenameEnded = 0, folderFlushes = 0, lastFolderFlushBegan = 0;
        for (const TracedCall& call : tracedCalls(calls)) {
            if (call.text.rfind("fsync(", 0) != 0 || returned(call.text) != 0 ||
                call.text.find("<" + out + ">") == std::string::npos)
                continue;
            ++folderFlushes;
            lastFolderFlushBegan = std::max(lastFolderFlushBegan, call.began);
        }
        // The renames in the order they began, against the flushes that
        // had ended by then.
        std::vector<TracedCall> all = tracedCalls(calls);
        std::set<std::string> flushedBefore;
        std::vector<std::pair<std::size_t, const TracedCall*>> events;
        for (const TracedCall& call : all)
            events.push_back({call.text.rfind("rename(", 0) == 0 ? call.began : call.ended, &call});
        std::stable_sort(events.begin(), events.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& event : events) {
            const std::string& text = event.second->text;
            if (text.rfind("fsync(", 0) == 0 && returned(text) == 0) {
                const std::size_t open = text.find('<'), close = text.find('>');
                if (open != std::string::npos && close != std::string::npos)
                    flushedBefore.insert(text.substr(open + 1, close - open - 1));
            } else if (text.rfind("rename(", 0) == 0) {
                const std::string from = firstPath(text);
                if (from.rfind(out + "/", 0) != 0) continue;
                ++renames;
                lastRenameEnded = std::max(lastRenameEnded, event.second->ended);
                EXPECT_TRUE(flushedBefore.count(from)) << from << " renamed before its flush ended";
            }
        }
        EXPECT_EQ(renames, files.size()) << calls;
        EXPECT_GE(folderFlushes, 1u) << calls;
        EXPECT_LE(folderFlushes, std::stoul(jobs)) << "the folder flushed more often than once per worker\n"
                                                   << calls;
        EXPECT_GT(lastFolderFlushBegan, lastRenameEnded) << calls;
    }
}

// A drawing whose save fails, while its file is written or while it is
// flushed before its rename (after the worker went on to other files),
// fails that file alone: one error line names it, after the lines of the
// files that failed at once; its old output stays, no temporary file is
// left, and the others land. strace makes the calls on that one temporary
// file fail.
TEST_F(Batch, ADrawingWhoseSaveFailsInTheMiddleFailsOnlyItsFile) {
    INTEROP_REQUIRE(interop::toolInPath("strace") &&
                        interop::run({"strace", "-o", "/dev/null", "true"}).status == 0,
                    "strace (Debian package strace) cannot trace here");
    const struct {
        const char* call;
        const char* error;
        const char* text;
        bool late;  // the failure shows only once the saves land
    } cases[] = {
        {"write", "ENOSPC", "No space left on device", false},
        {"fsync", "EIO", "Input/output error", true},
    };
    for (const auto& c : cases) {
        for (const char* jobs : {"1", "3"}) {
            SCOPED_TRACE(testing::Message() << c.call << ", jobs " << jobs);
            const std::string out = path(std::string("pdf-") + c.call + jobs);
            fs::create_directories(out);
            interop::writeFile(out + "/3100.pdf", "old output");
            const std::string temporary = out + "/" + temporaryNameFor("3100.pdf", 0);
            const RunResult r = interop::run(
                {"strace", "-f", "-qq", "-E", "ASAN_OPTIONS=detect_leaks=0", "-o", "/dev/null",
                 "-P", temporary, "-e", std::string("inject=") + c.call + ":error=" + c.error,
                 "env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", LUMTRA_TRACE_EXE, "print",
                 "--output-dir", out, "--jobs", jobs, real[0], real[1], broken, real[2]});
            EXPECT_EQ(r.status, 1) << r.err;
            const std::string failedSave =
                "lumtra-trace: " + real[1] + " -> " + out + "/3100.pdf: cannot write: " + c.text;
            const std::vector<std::string> errors = lines(r.err);
            ASSERT_EQ(errors.size(), 2u) << r.err;
            const std::string& brokenLine = c.late ? errors[0] : errors[1];
            EXPECT_EQ(brokenLine.rfind("lumtra-trace: " + broken + ": not a trace file", 0), 0u) << r.err;
            EXPECT_EQ(c.late ? errors[1] : errors[0], failedSave) << r.err;
            EXPECT_EQ(folderEntries(out), (std::vector<std::string>{"310.pdf", "3100.pdf", "3730.pdf"}));
            EXPECT_EQ(interop::readFile(out + "/3100.pdf"), "old output");
            for (const char* landed : {"/310.pdf", "/3730.pdf"})
                EXPECT_EQ(interop::readFile(out + landed).rfind("%PDF-", 0), 0u) << landed;
        }
    }
}

// Ctrl+C or SIGTERM sent to a batch drawing (to its process group, as a
// terminal does) while the workers' saves wait to land removes every
// temporary file: each output is then whole or absent.
TEST_F(Batch, ASignalWhileDrawingsArePendingRemovesEveryTemporaryFile) {
    std::vector<std::string> files;
    for (int copy = 0; copy < 20; ++copy)
        for (const std::string& f : real) {
            files.push_back(path("s" + std::to_string(copy) + "_" + fs::path(f).filename().string()));
            fs::copy_file(f, files.back());
        }
    for (int stop : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(stop));
        const std::string out = path("drawn-" + std::to_string(stop));
        fs::create_directories(out);
        std::vector<std::string> args = {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", LUMTRA_TRACE_EXE,
                                         "print", "--output-dir", out, "--jobs", "2"};
        args.insert(args.end(), files.begin(), files.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t program = fork();
        if (program == 0) {
            setpgid(0, 0);  // a group of its own, as a terminal's job
            signal(SIGINT, SIG_DFL);
            signal(SIGTERM, SIG_DFL);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        ASSERT_GT(program, 0);
        setpgid(program, program);
        const auto temporaries = [&out] { return temporariesIn(out); };
        // Each worker keeps its saves pending until it has drawn its share.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (temporaries().size() < 4 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_GE(temporaries().size(), 4u) << "no saves were seen pending";
        kill(-program, stop);
        int status = 0;
        waitpid(program, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == stop) << status;
        // The workers end by the same signal; wait until the group is gone.
        while (kill(-program, 0) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_TRUE(temporaries().empty()) << join(temporaries());
        EXPECT_LT(folderEntries(out).size(), files.size()) << "the signal came after the end";
        for (const std::string& name : folderEntries(out)) {
            const std::string bytes = interop::readFile(out + "/" + name);
            EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u) << name;
            EXPECT_NE(bytes.find("%%EOF", bytes.size() > 8 ? bytes.size() - 8 : 0), std::string::npos) << name;
        }
    }
}
