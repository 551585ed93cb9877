// lumtra-trace report on real traces: a folder stands for its traces sorted
// by name, unreadable files are failed rows, the TSV holds the HTML's rows,
// the result does not depend on --jobs, and a failed save leaves what was
// there.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/readAnalysis.h"
#include "formats/read.h"
#include "interop_support.h"
#include "report/runReport.h"
#include "tables.h"

using interop::RunResult;
using interop::runTrace;
namespace fs = std::filesystem;

namespace {

// The column called `name`; a test that asks for a missing one fails.
std::size_t columnOf(const std::vector<std::string>& header, const std::string& name) {
    const std::size_t i = fixtures::columnIndex(header, name);
    EXPECT_LT(i, header.size()) << "no column " << name;
    return i < header.size() ? i : 0;
}

// The text of every body row of the page, in order.
std::vector<std::string> rowTexts(const std::string& html) {
    std::vector<std::string> rows;
    const std::size_t body = html.find("<tbody>");
    if (body == std::string::npos) return rows;
    for (std::size_t at = html.find("<tr class=\"", body); at != std::string::npos;) {
        const std::size_t end = html.find("</tr>", at);
        if (end == std::string::npos) break;
        rows.push_back(html.substr(at, end - at));
        at = html.find("<tr class=\"", end);
    }
    return rows;
}

// The first cell (the read's name) of every body row of the page.
std::vector<std::string> rowNames(const std::string& html) {
    std::vector<std::string> names;
    const std::size_t body = html.find("<tbody>");
    if (body == std::string::npos) return names;
    for (std::size_t at = html.find("<tr class=\"", body); at != std::string::npos;
         at = html.find("<tr class=\"", at + 1)) {
        const std::size_t cell = html.find("><td>", at);
        if (cell == std::string::npos) break;
        const std::size_t from = cell + 5;
        names.push_back(html.substr(from, html.find("</td>", from) - from));
    }
    return names;
}

class Report : public testing::Test {
protected:
    std::string dir, traces;

    void SetUp() override {
        dir = interop::scratchDir();
        traces = dir + "/plate";
        fs::create_directory(traces);
        // Named so that the order by name differs from the order of copying.
        const std::pair<const char*, const char*> copies[] = {
            {"3730.ab1", "c-3730.ab1"}, {"3100.ab1", "a-3100.AB1"}, {"310.ab1", "b-310.ab1"}};
        for (const auto& copy : copies) {
            std::string why;
            const std::string path = interop::realTrace(copy.first, &why);
            INTEROP_REQUIRE(!path.empty(), why);
            fs::copy_file(path, traces + "/" + copy.second);
        }
        interop::writeFile(traces + "/b-broken.scf", "a note, not a trace");
        interop::writeFile(traces + "/notes.txt", "not a trace name: left out");
        fs::create_directory(traces + "/sub.ab1");  // a folder is no trace
    }
};

TEST_F(Report, FolderGivesItsTracesByNameWithUnreadableOnesAsFailedRows) {
    const std::string html = dir + "/run.html", tsv = dir + "/run.tsv";
    const RunResult r = runTrace({"report", "--output", html, "--tsv", tsv, traces});
    // A file that could not be read is a row of the report and a line on
    // standard error; the report was written, so the status is 0.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("b-broken.scf: not a trace file"), std::string::npos) << r.err;

    const std::string page = interop::readFile(html);
    EXPECT_EQ(rowNames(page),
              (std::vector<std::string>{"a-3100.AB1", "b-310.ab1", "b-broken.scf", "c-3730.ab1"}));
    EXPECT_NE(page.find("<b id=\"count-reads\">4</b>"), std::string::npos);

    const auto lines = fixtures::tsvCells(interop::readFile(tsv));
    ASSERT_EQ(lines.size(), 5u);
    const auto& header = lines[0];
    for (const auto& line : lines) EXPECT_EQ(line.size(), header.size());
    const std::size_t file = columnOf(header, "file"), result = columnOf(header, "result"),
                      reason = columnOf(header, "reason"), well = columnOf(header, "well"),
                      sample = columnOf(header, "sample"), bases = columnOf(header, "bases");
    EXPECT_EQ(lines[1][file], traces + "/a-3100.AB1");
    EXPECT_EQ(lines[3][file], traces + "/b-broken.scf");
    EXPECT_EQ(lines[3][result], "fail");
    EXPECT_NE(lines[3][reason].find("not a trace file"), std::string::npos);
    EXPECT_EQ(lines[3][bases], "");

    // Sample name and plate well as the files hold them (SMPL 1, TUBE 1),
    // read here straight from each file's directory.
    for (std::size_t i : {1u, 2u, 4u}) {
        SCOPED_TRACE(lines[i][file]);
        const auto tube = interop::abifItem(lines[i][file], "TUBE", 1);
        ASSERT_TRUE(tube.has_value());
        std::string shownTube = *tube;
        if (!shownTube.empty() && static_cast<unsigned char>(shownTube[0]) == shownTube.size() - 1)
            shownTube.erase(0, 1);  // a pString's length byte
        EXPECT_EQ(lines[i][well], shownTube);
        const auto smpl = interop::abifItem(lines[i][file], "SMPL", 1);
        ASSERT_TRUE(smpl.has_value());
        EXPECT_NE(smpl->find(lines[i][sample]), std::string::npos);
        EXPECT_FALSE(lines[i][sample].empty());
        EXPECT_EQ(lines[i][bases], std::to_string(interop::abifItem(lines[i][file], "PBAS", 1)->size()));
    }
    // The good reads pass at the default marks; the old read without
    // quality values fails.
    EXPECT_EQ(lines[1][result], "pass");
    EXPECT_EQ(lines[2][result], "fail");
    EXPECT_EQ(lines[4][result], "pass");
}

TEST_F(Report, ACutFileIsARowWithANote) {
    // An SCF file (io_lib's writer) cut inside its comments: the samples and
    // bases are all there, the file is not whole.
    INTEROP_REQUIRE(interop::toolInPath("makeSCF"), "makeSCF (staden-io-lib-utils) not found");
    const std::string scf = dir + "/whole.scf";
    const RunResult made = interop::run({"makeSCF", "-3", "-abi", traces + "/c-3730.ab1", "-output", scf});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string whole = interop::readFile(scf);
    const std::string cut = dir + "/cut.scf";
    interop::writeFile(cut, whole.substr(0, whole.size() - 1));
    const std::string tsv = dir + "/run.tsv";
    const RunResult r = runTrace({"report", "--output", dir + "/run.html", "--tsv", tsv, cut});
    EXPECT_EQ(r.status, 0) << r.err;
    const auto lines = fixtures::tsvCells(interop::readFile(tsv));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1][columnOf(lines[0], "reason")].find("the file is cut short"), std::string::npos)
        << lines[1][columnOf(lines[0], "reason")];
    EXPECT_NE(lines[1][columnOf(lines[0], "bases")], "");
}

TEST_F(Report, AnEmptyFolderGivesAnEmptyReportAndAWarning) {
    fs::create_directory(dir + "/empty");
    const RunResult r = runTrace({"report", "--output", dir + "/run.html", dir + "/empty"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("empty holds no trace files"), std::string::npos) << r.err;
    const std::string page = interop::readFile(dir + "/run.html");
    EXPECT_NE(page.find("<b id=\"count-reads\">0</b>"), std::string::npos);
    EXPECT_TRUE(rowNames(page).empty());
}

// The figures of each row are the read analysis' figures of the read at the
// cutoff and ratio given, each in its own column (channels G, A, T, C).
TEST_F(Report, RowsHoldTheAnalysisFiguresAtTheCutoffAndRatioGiven) {
    const std::string tsv = dir + "/run.tsv";
    const RunResult r = runTrace({"report", "--output", dir + "/run.html", "--tsv", tsv, "--cutoff", "0.2",
                                  "--ratio", "0.4", traces});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = fixtures::tsvCells(interop::readFile(tsv));
    ASSERT_EQ(lines.size(), 5u);
    const auto& header = lines[0];
    const auto decimal = [](const std::optional<double>& v) {
        if (!v) return std::string();
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", *v);
        return std::string(text);
    };
    const auto whole = [](const std::optional<int>& v) { return v ? std::to_string(*v) : std::string(); };
    std::size_t checked = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& file = lines[i][columnOf(header, "file")];
        SCOPED_TRACE(file);
        class read container;
        if (container.transformFile(file.c_str()) == 0 || container.loadError != read::loadOk) continue;
        const analysis::ReadMetrics m =
            analysis::readMetrics(analysis::processedRead(container.calcRead), 0.2, 0.4);
        const analysis::ReadMetrics defaults = analysis::readMetrics(analysis::processedRead(container.calcRead));
        const std::pair<const char*, std::string> expected[] = {
            {"bases", std::to_string(m.bases)},
            {"qv20", whole(m.qv20)},
            {"trace_score", decimal(m.traceScore)},
            {"crl", whole(m.crl)},
            {"clear_start", m.clear.empty() ? "" : std::to_string(m.clear.start)},
            {"clear_end", m.clear.empty() ? "" : std::to_string(m.clear.end)},
            {"mixed", std::to_string(m.mixed)},
            {"signal_g", decimal(m.signal[0])},
            {"signal_a", decimal(m.signal[1])},
            {"signal_t", decimal(m.signal[2])},
            {"signal_c", decimal(m.signal[3])},
        };
        for (const auto& [column, value] : expected) EXPECT_EQ(lines[i][columnOf(header, column)], value) << column;
        // The options matter for these reads: the defaults give other figures.
        if (m.hasQualities) {
            EXPECT_TRUE(m.clear != defaults.clear || m.mixed != defaults.mixed);
        }
        ++checked;
    }
    EXPECT_EQ(checked, 3u);
}

// Each read's picture is the image command's PNG of the first 100 bases of
// its clear range at zoom 1 (from base 1 without one), drawn as high as the
// page shows it, in that read's row,
// also for files of one name in two folders; the pictures' private folder
// is gone afterwards.
// Each row's picture is its own file's: when the files' names all differ
// (the drawing program is given the files) and when two files share a name.
TEST_F(Report, EachPictureIsTheImageOfTheFirstBasesOfItsClearRange) {
    const std::string other = dir + "/plate2", tmp = dir + "/tmp";
    fs::create_directory(other);
    fs::create_directory(tmp);
    fs::copy_file(traces + "/c-3730.ab1", other + "/a-3100.AB1");
    const struct {
        std::vector<std::string> inputs;
        std::size_t reads, pictured;
    } runs[] = {
        // One read without quality values (from base 1), two with a clear
        // range.
        {{traces}, 4, 3},
        // And one more with a clear range, of the name of another.
        {{traces, other}, 5, 4},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.inputs.size());
        const std::string tsv = dir + "/run.tsv";
        const char* oldTmp = std::getenv("TMPDIR");
        const std::string keptTmp = oldTmp ? oldTmp : "";
        setenv("TMPDIR", tmp.c_str(), 1);
        std::vector<std::string> command = {"report", "--output", dir + "/run.html", "--tsv", tsv, "--cutoff", "0.2"};
        command.insert(command.end(), run.inputs.begin(), run.inputs.end());
        const RunResult r = runTrace(command);
        if (oldTmp) setenv("TMPDIR", keptTmp.c_str(), 1);
        else unsetenv("TMPDIR");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(fs::is_empty(tmp));

        const auto lines = fixtures::tsvCells(interop::readFile(tsv));
        const std::vector<std::string> rows = rowTexts(interop::readFile(dir + "/run.html"));
        ASSERT_EQ(lines.size(), run.reads + 1);
        ASSERT_EQ(rows.size(), run.reads);
        const auto& header = lines[0];
        std::size_t pictured = 0;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const std::string& file = lines[i][columnOf(header, "file")];
            SCOPED_TRACE(file);
            const std::string& row = rows[i - 1];
            if (!lines[i][columnOf(header, "reason")].empty() && lines[i][columnOf(header, "bases")].empty()) {
                EXPECT_EQ(row.find("<img"), std::string::npos);  // unreadable: no picture
                continue;
            }
            const std::string start = lines[i][columnOf(header, "clear_start")];
            const std::string image = dir + "/expected.png";
            const RunResult drawn = runTrace({"image", file, image, "--from", start.empty() ? "1" : start,
                                              "--bases", "100", "--zoom", "1", "--height",
                                              std::to_string(report::kPictureHeight)});
            ASSERT_EQ(drawn.status, 0) << drawn.err;
            const std::string picture = interop::readFile(image);
            ASSERT_FALSE(picture.empty());
            EXPECT_NE(row.find("src=\"data:image/png;base64," + report::base64(picture) + "\""),
                      std::string::npos);
            ++pictured;
        }
        EXPECT_EQ(pictured, run.pictured);
        EXPECT_NE(rows[0], rows.back());
    }
}

// The pictures' folder is thrown away: only the page and the table, which
// the user asked for, are flushed to the disk (each file and its folder).
TEST_F(Report, OnlyTheUsersFilesAreFlushedToTheDisk) {
    INTEROP_REQUIRE(interop::toolInPath("strace") &&
                        interop::run({"strace", "-o", "/dev/null", "true"}).status == 0,
                    "strace (Debian package strace) cannot trace here");
    const std::string log = dir + "/fsync.log";
    const RunResult r = interop::run({"strace", "-f", "-qq", "-E", "ASAN_OPTIONS=detect_leaks=0", "-o", log,
                                      "-e", "trace=fsync,fdatasync", LUMTRA_TRACE_EXE, "report", "--output",
                                      dir + "/run.html", "--tsv", dir + "/run.tsv", traces});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(rowTexts(interop::readFile(dir + "/run.html"))[0].find("<img") != std::string::npos, true);
    std::size_t flushes = 0;
    for (const std::string& line : interop::lines(interop::readFile(log)))
        if (line.find("fsync(") != std::string::npos || line.find("fdatasync(") != std::string::npos) ++flushes;
    EXPECT_EQ(flushes, 4u) << interop::readFile(log);
}

// Stopped by SIGTERM, Ctrl+C or the terminal closing (SIGHUP) while its
// pictures are drawn, the report stops the drawing program and its workers
// and leaves no picture folder in TMPDIR; it ends as the signal says.
TEST_F(Report, ASignalWhileDrawingRemovesThePictureFolder) {
    // Enough reads (links to the three traces) that the drawing lasts.
    const std::string many = dir + "/many";
    fs::create_directory(many);
    const std::string sources[] = {traces + "/c-3730.ab1", traces + "/a-3100.AB1", traces + "/b-310.ab1"};
    for (int i = 0; i < 600; ++i)
        fs::create_symlink(sources[i % 3], many + "/t" + std::to_string(1000 + i) + ".ab1");
    for (int stop : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(stop));
        const std::string tmp = dir + "/tmp-" + std::to_string(stop);
        fs::create_directory(tmp);
        const std::string html = dir + "/stopped.html";
        const pid_t reportPid = fork();
        if (reportPid == 0) {
            signal(stop, SIG_DFL);  // as from a terminal, whatever the test runner ignores
            setenv("TMPDIR", tmp.c_str(), 1);
            execl(LUMTRA_TRACE_EXE, LUMTRA_TRACE_EXE, "report", "--jobs", "2", "--output", html.c_str(),
                  many.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(reportPid, 0);
        // Waits until the drawing is under way: the drawing program's
        // workers draw (the report takes each finished picture out of the
        // folder at once, so the pictures are seldom seen there).
        const auto drawing = [reportPid] {
            const pid_t program = interop::childOf(reportPid);
            return program > 0 && interop::childOf(program) > 0 ? program : 0;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!drawing() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const pid_t drawingProgram = drawing();
        EXPECT_GT(drawingProgram, 0) << "the drawing program was not seen drawing";
        std::error_code ec;
        EXPECT_FALSE(fs::is_empty(tmp, ec)) << "no picture folder";
        kill(reportPid, stop);
        int status = 0;
        ASSERT_EQ(waitpid(reportPid, &status, 0), reportPid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == stop) << status;
        EXPECT_TRUE(fs::is_empty(tmp));
        EXPECT_FALSE(fs::exists(html));
        // The drawing program's process group is gone (its workers with it).
        const auto groupGone = [drawingProgram] {
            return drawingProgram <= 0 || (kill(-drawingProgram, 0) != 0 && errno == ESRCH);
        };
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!groupGone() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_TRUE(groupGone());
    }
}

// A report whose error output is a pipe nobody reads any more stops at
// its first error line, as a pipeline expects (SIGPIPE), and leaves no
// picture folder in TMPDIR and no report.
TEST_F(Report, AClosedErrorPipeStopsItWithoutLeavingThePictureFolder) {
    const std::string tmp = dir + "/tmp-pipe", html = dir + "/piped.html";
    fs::create_directory(tmp);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const pid_t reportPid = fork();
    if (reportPid == 0) {
        ::close(ends[0]);
        ::dup2(ends[1], 2);
        signal(SIGPIPE, SIG_DFL);
        setenv("TMPDIR", tmp.c_str(), 1);
        execl(LUMTRA_TRACE_EXE, LUMTRA_TRACE_EXE, "report", "--output", html.c_str(), traces.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    ::close(ends[0]);
    ::close(ends[1]);
    ASSERT_GT(reportPid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(reportPid, &status, 0), reportPid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << status;
    EXPECT_TRUE(fs::is_empty(tmp)) << "a picture folder was left in " << tmp;
    EXPECT_FALSE(fs::exists(html));
}

// A stop that comes between the start of the drawing program and the
// report noting its process group still stops it: otherwise the drawing
// program, left running, made its picture folder again in TMPDIR and
// filled it. strace holds every setpgid call for two seconds (the report's
// note of the group comes right after its call), so the signal comes in
// that gap; strace ends only once every process it traced has ended.
TEST_F(Report, AStopWhileTheDrawingProgramStartsStopsItToo) {
    INTEROP_REQUIRE(
        interop::toolInPath("strace") &&
            interop::run({"strace", "-f", "--seccomp-bpf", "-o", "/dev/null", "true"}).status == 0,
        "strace (Debian package strace) cannot trace here");
    const std::string some = dir + "/some";
    fs::create_directory(some);
    for (int i = 0; i < 30; ++i)
        fs::create_symlink(traces + "/c-3730.ab1", some + "/t" + std::to_string(100 + i) + ".ab1");
    const std::string tmp = dir + "/tmp-start";
    fs::create_directory(tmp);
    const pid_t tracer = fork();
    if (tracer == 0) {
        signal(SIGTERM, SIG_DFL);
        setenv("TMPDIR", tmp.c_str(), 1);
        execlp("strace", "strace", "-f", "--seccomp-bpf", "-qq", "-E", "ASAN_OPTIONS=detect_leaks=0", "-o",
               "/dev/null", "-e", "trace=setpgid", "-e", "inject=setpgid:delay_exit=2s:when=1",
               LUMTRA_TRACE_EXE, "report", "--jobs", "2", "--output", (dir + "/started.html").c_str(),
               some.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(tracer, 0);
    // The report has forked its drawing program's process.
    pid_t reportPid = 0, drawingPid = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (drawingPid <= 0 && std::chrono::steady_clock::now() < deadline) {
        reportPid = interop::childOf(tracer);
        drawingPid = reportPid > 0 ? interop::childOf(reportPid) : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_GT(drawingPid, 0) << "the drawing program was not seen starting";
    kill(reportPid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(tracer, &status, 0), tracer);
    EXPECT_TRUE(fs::is_empty(tmp)) << "a picture folder was left in " << tmp;
    EXPECT_FALSE(fs::exists(dir + "/started.html"));
}

// Without its drawing program lumtra-trace still writes the whole report,
// with no pictures, and says why.
TEST_F(Report, WithoutTheDrawingProgramTheReportHasNoPictures) {
    const std::string alone = dir + "/bin/lumtra-trace";
    fs::create_directory(dir + "/bin");
    fs::copy_file(LUMTRA_TRACE_EXE, alone);
    fs::permissions(alone, fs::perms::owner_all);
    const RunResult r = interop::run({alone, "report", "--output", dir + "/run.html", traces});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("the drawing program is missing"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the report has no pictures"), std::string::npos) << r.err;
    const std::string page = interop::readFile(dir + "/run.html");
    EXPECT_EQ(rowNames(page).size(), 4u);
    EXPECT_EQ(page.find("<img"), std::string::npos);
}

TEST_F(Report, ThresholdsDecideThePassMark) {
    const std::string tsv = dir + "/run.tsv";
    const struct {
        std::vector<std::string> options;
        std::string mark3100;
    } cases[] = {
        {{}, "pass"},
        {{"--min-score", "60"}, "fail"},
        {{"--min-crl", "5000"}, "fail"},
        {{"--min-score=0", "--min-crl=0"}, "pass"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"report", "-o", dir + "/run.html", "--tsv", tsv};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(traces + "/a-3100.AB1");
        SCOPED_TRACE(args.back() + " " + (c.options.empty() ? "" : c.options[0]));
        const RunResult r = runTrace(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto lines = fixtures::tsvCells(interop::readFile(tsv));
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1][columnOf(lines[0], "result")], c.mark3100);
    }
}

TEST_F(Report, TheSameReportForAnyNumberOfJobs) {
    std::vector<std::string> files;
    for (int copy = 0; copy < 6; ++copy)
        for (const char* name : {"a-3100.AB1", "b-310.ab1", "b-broken.scf", "c-3730.ab1"})
            files.push_back(traces + "/" + name);
    std::string first, firstErrors;
    for (const char* jobs : {"1", "3", "16"}) {
        SCOPED_TRACE(jobs);
        std::vector<std::string> args = {"report", "--jobs", jobs, "--output", dir + "/run.html"};
        args.insert(args.end(), files.begin(), files.end());
        const RunResult r = runTrace(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, first.empty() ? r.err : firstErrors);
        if (firstErrors.empty()) firstErrors = r.err;
        const std::string page = interop::readFile(dir + "/run.html");
        EXPECT_EQ(rowNames(page).size(), files.size());
        if (first.empty()) first = page;
        else EXPECT_TRUE(page == first);
    }
}

TEST_F(Report, OutputsNeverReplaceInputsAndFailuresAreReported) {
    const std::string html = dir + "/run.html";
    interop::writeFile(html, "the report of yesterday");
    // The TSV cannot be written into a folder that does not exist; the page
    // is written all the same, and the status says that something failed.
    const RunResult r = runTrace({"report", "--output", html, "--tsv", dir + "/missing/run.tsv",
                                  traces + "/a-3100.AB1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("missing/run.tsv: cannot write"), std::string::npos) << r.err;
    EXPECT_EQ(rowNames(interop::readFile(html)), std::vector<std::string>{"a-3100.AB1"});

    // An output that is a folder or one of the inputs is refused.
    const RunResult intoFolder = runTrace({"report", "--output", traces, traces + "/a-3100.AB1"});
    EXPECT_EQ(intoFolder.status, 1);
    EXPECT_TRUE(fs::is_directory(traces));
    const std::string input = traces + "/c-3730.ab1";
    const std::string before = interop::readFile(input);
    const RunResult overInput = runTrace({"report", "--output", input, traces});
    EXPECT_EQ(overInput.status, 1);
    EXPECT_NE(overInput.err.find("one of the input files"), std::string::npos) << overInput.err;
    EXPECT_TRUE(interop::readFile(input) == before);
    // Among many inputs too (enough to be looked at on several threads),
    // the last one of them included; then nothing is written, the page
    // neither.
    const std::string many = dir + "/many";
    fs::create_directory(many);
    for (int i = 0; i < 5000; ++i)
        fs::create_symlink(traces + "/b-310.ab1", many + "/t" + std::to_string(10000 + i) + ".ab1");
    fs::copy_file(input, many + "/z.ab1");
    const std::string page = dir + "/many.html";
    const RunResult tsvOverInput = runTrace({"report", "--output", page, "--tsv", many + "/z.ab1", many});
    EXPECT_EQ(tsvOverInput.status, 1);
    EXPECT_NE(tsvOverInput.err.find("z.ab1: cannot write: it is one of the input files"), std::string::npos)
        << tsvOverInput.err;
    EXPECT_TRUE(interop::readFile(many + "/z.ab1") == before);
    EXPECT_FALSE(fs::exists(page));

    for (const char* leftover : {".run.html.", ".run.tsv."})
        for (const auto& e : fs::directory_iterator(dir))
            EXPECT_EQ(e.path().filename().string().rfind(leftover, 0), std::string::npos);
}

TEST_F(Report, WrongCommandLinesExitWith2) {
    const std::vector<std::vector<std::string>> wrong = {
        {"report", traces},
        {"report", "--output", dir + "/r.html"},
        {"report", "--output", dir + "/r.html", "--min-score", "high", traces},
        {"report", "--output", dir + "/r.html", "--min-score", "-3", traces},
        {"report", "--output", dir + "/r.html", "--min-crl", "2.5", traces},
        {"report", "--output", dir + "/r.html", "--jobs", "0", traces},
        {"report", "--output", dir + "/r.html", "--cutoff", "0.0001", traces},
        {"report", "--output", dir + "/r.html", "--ratio", "2", traces},
        {"report", "--output", dir + "/r.html", "--colour", "red", traces},
        {"report", "--output", dir + "/r.html", "--tsv", dir + "/r.html", traces},
    };
    for (const auto& args : wrong) {
        SCOPED_TRACE(args[args.size() - 2]);
        const RunResult r = runTrace(args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_FALSE(interop::fileExists(dir + "/r.html"));
    }
}

}  // namespace
