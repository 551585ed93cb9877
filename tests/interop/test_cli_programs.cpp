// The two programs of the command line: lumtra-trace loads no toolkit
// library for its plain commands and runs the drawing commands through
// lumtra-trace-draw, found only beside it or in the install's libexec
// folder; its help text and its man page show the same commands.
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures.h"
#include "interop_support.h"

using interop::lines;
using interop::RunResult;
using interop::runTrace;
namespace fs = std::filesystem;

namespace {

// Whitespace runs as one space, and a word broken at a line's end
// ("upper- cased") joined again, so filled and unfilled text compare.
std::string normalised(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool space = c == ' ' || c == '\n' || c == '\t';
        if (space && !out.empty() && out.back() == ' ') continue;
        if (space && out.size() >= 2 && out.back() == '-' && out[out.size() - 2] >= 'a' &&
            out[out.size() - 2] <= 'z')
            continue;
        out += space ? ' ' : c;
    }
    return out;
}

struct UsageForm {
    std::string form;         // "find FILE STRING [--reverse]"
    std::string description;  // its description lines, normalised
};

// The forms of the help text's command list and the text after each.
std::vector<UsageForm> helpForms(const std::string& help) {
    std::vector<UsageForm> forms;
    bool inCommands = false;
    for (const std::string& line : lines(help)) {
        if (line == "Commands:") {
            inCommands = true;
            continue;
        }
        if (!inCommands) continue;
        if (line.empty()) break;
        if (line.rfind("      ", 0) == 0) {
            if (!forms.empty()) forms.back().description += line.substr(6) + " ";
        } else if (line.rfind("  ", 0) == 0) {
            forms.push_back({line.substr(2), ""});
        }
    }
    for (UsageForm& f : forms) f.description = normalised(f.description);
    return forms;
}

// The man page as text, one line per paragraph, no fonts.
std::string formattedManPage() {
    return interop::run({"groff", "-man", "-Tutf8", "-rLL=400n", "-rHY=0", "-P-cbu",
                         LUMTRA_TRACE_MAN_PAGE})
        .out;
}

// The section under the heading `name` up to the next heading (headings
// are the lines that start in the first column).
std::string manSection(const std::string& page, const std::string& name) {
    std::string section;
    bool inside = false;
    for (const std::string& line : lines(page)) {
        const bool heading = !line.empty() && line[0] != ' ';
        if (heading) {
            if (inside) break;
            inside = line == name;
            continue;
        }
        if (inside) section += line + "\n";
    }
    return section;
}

}  // namespace

TEST(CliPrograms, HelpAndManPageShowTheSameCommandsAndForms) {
    INTEROP_REQUIRE(interop::toolInPath("groff"), "groff not found");
    const RunResult help = runTrace({"--help"});
    ASSERT_EQ(help.status, 0) << help.err;
    const std::vector<UsageForm> forms = helpForms(help.out);
    std::set<std::string> commands;
    for (const UsageForm& f : forms) commands.insert(f.form.substr(0, f.form.find(' ')));
    for (const char* name : {"dump", "convert", "primers", "find", "print", "image"})
        EXPECT_EQ(commands.count(name), 1u) << name;

    const std::string page = formattedManPage();
    const std::string synopsis = normalised(manSection(page, "SYNOPSIS"));
    const std::string commandSection = normalised(manSection(page, "COMMANDS"));
    ASSERT_FALSE(synopsis.empty()) << page;
    ASSERT_FALSE(commandSection.empty()) << page;
    for (const UsageForm& f : forms) {
        SCOPED_TRACE(f.form);
        EXPECT_NE(synopsis.find("lumtra-trace " + normalised(f.form)), std::string::npos) << synopsis;
        EXPECT_NE(commandSection.find(normalised(f.form)), std::string::npos);
        if (!f.description.empty()) {
            EXPECT_NE(commandSection.find(f.description), std::string::npos) << f.description;
        }
    }
}

namespace {

// True for a library of the toolkit, as ldd and the dynamic loader name
// them ("libwx_gtk3u_core-3.2.so.0", "libgtk-3.so.0", "libcairo.so.2").
bool isToolkitLibrary(const std::string& name) {
    const std::string leaf = fs::path(name).filename();
    if (leaf.find(".so") == std::string::npos) return false;
    for (const char* prefix : {"libwx_", "libgtk", "libgdk", "libcairo", "libpango"})
        if (leaf.rfind(prefix, 0) == 0) return true;
    return false;
}

// The words of a text.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// The libraries the dynamic loader loaded for a run (LD_DEBUG=libs).
std::set<std::string> loadedLibraries(const std::string& loaderLog) {
    std::set<std::string> names;
    const std::string marker = "calling init: ";
    for (std::size_t at = loaderLog.find(marker); at != std::string::npos; at = loaderLog.find(marker, at + 1)) {
        const std::size_t start = at + marker.size();
        const std::size_t end = loaderLog.find_first_of(" \n", start);
        names.insert(fs::path(loaderLog.substr(start, end - start)).filename());
    }
    return names;
}

std::vector<std::string> toolkitLibrariesIn(const std::set<std::string>& names) {
    std::vector<std::string> found;
    for (const std::string& name : names)
        if (isToolkitLibrary(name)) found.push_back(name);
    return found;
}

// lumtra-trace with the loader's log and no display.
RunResult runLogged(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "LD_DEBUG=libs",
                                     LUMTRA_TRACE_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    return interop::run(argv);
}

}  // namespace

TEST(CliPrograms, PlainCommandsLoadNoToolkitLibraryAndPrintStillDraws) {
    const RunResult ldd = interop::run({"ldd", LUMTRA_TRACE_EXE});
    ASSERT_EQ(ldd.status, 0) << ldd.err;
    EXPECT_NE(ldd.out.find("libc.so"), std::string::npos) << ldd.out;
    for (const std::string& word : words(ldd.out)) EXPECT_FALSE(isToolkitLibrary(word)) << word;

    const std::string dir = interop::scratchDir();
    const std::string trace = dir + "/t.ab1";
    ASSERT_TRUE(fixtures::smallAbifTrace("ACGTTAGCATCAGTACAGACGTTAGCATCAGTACAG", 400).write(trace));
    const std::vector<std::vector<std::string>> plain = {
        {"--help"},
        {"dump", trace},
        {"dump", "--jobs", "2", trace, trace},
        {"convert", trace, dir + "/one.scf"},
        {"convert", "--to", "fasta", "--output-dir", dir + "/many", "--jobs", "2", trace},
        {"convert", "--to", "fastq", "--output", "-", trace, trace},
        {"primers", trace},
        {"find", trace, "ACG"},
    };
    for (const auto& args : plain) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        const RunResult r = runLogged(args);
        EXPECT_EQ(r.status, 0) << r.err.substr(0, 2000);
        const std::set<std::string> loaded = loadedLibraries(r.err);
        EXPECT_EQ(loaded.count("libc.so.6"), 1u) << "the loader's log was not seen";
        EXPECT_EQ(toolkitLibrariesIn(loaded), std::vector<std::string>{});
    }

    // The same log shows the toolkit where it is loaded: print, run by the
    // drawing program, with no display, writes its PDF.
    const RunResult print = runLogged({"print", trace, dir + "/t.pdf"});
    ASSERT_EQ(print.status, 0) << print.err.substr(print.err.size() > 3000 ? print.err.size() - 3000 : 0);
    EXPECT_FALSE(toolkitLibrariesIn(loadedLibraries(print.err)).empty());
    EXPECT_EQ(interop::readFile(dir + "/t.pdf").rfind("%PDF-", 0), 0u);
}

namespace {

void writeScript(const std::string& path, const std::string& body) {
    fs::create_directories(fs::path(path).parent_path());
    interop::writeFile(path, "#!/bin/sh\n" + body);
    fs::permissions(path, fs::perms::owner_all);
}

}  // namespace

TEST(CliPrograms, TheDrawingProgramIsTheOneBesideOrInLibexecNeverOneFromPath) {
    const std::string root = interop::scratchDir() + "/usr";
    const std::string program = root + "/bin/lumtra-trace";
    fs::create_directories(root + "/bin");
    fs::copy_file(LUMTRA_TRACE_EXE, program);
    const std::string elsewhere = root + "/../elsewhere";
    fs::create_directories(elsewhere);
    fs::create_symlink(program, elsewhere + "/lt");
    // A drawing program on the search path, and one named by the
    // environment's usual places: neither may be run.
    writeScript(elsewhere + "/path/lumtra-trace-draw", "echo from-path; exit 9\n");
    const std::vector<std::string> env = {"env", "PATH=" + elsewhere + "/path:/usr/bin:/bin"};

    auto runAs = [&](const std::string& exe, const std::vector<std::string>& args) {
        std::vector<std::string> argv = env;
        argv.push_back(exe);
        argv.insert(argv.end(), args.begin(), args.end());
        return interop::run(argv);
    };

    // None installed: a clear error, exit 1.
    RunResult r = runAs(program, {"print", "in.ab1", "out.pdf"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("the drawing program is missing"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");

    // Installed in libexec: run with the same arguments, its exit status kept,
    // also when lumtra-trace is reached through a link from another folder.
    const std::string libexec = root + "/libexec/lumtraviewer/lumtra-trace-draw";
    writeScript(libexec, "printf '%s\\n' \"$0\" \"$@\"; exit 7\n");
    for (const std::string& exe : {program, elsewhere + "/lt"}) {
        SCOPED_TRACE(exe);
        r = runAs(exe, {"image", "in.ab1", "a b.png", "--zoom", "3"});
        EXPECT_EQ(r.status, 7) << r.err;
        const std::vector<std::string> got = lines(r.out);
        ASSERT_EQ(got.size(), 6u) << r.out;
        EXPECT_EQ(fs::canonical(got[0]), fs::canonical(libexec));
        EXPECT_EQ(std::vector<std::string>(got.begin() + 1, got.end()),
                  (std::vector<std::string>{"image", "in.ab1", "a b.png", "--zoom", "3"}));
    }

    // One beside the program comes first (the build tree's layout).
    writeScript(root + "/bin/lumtra-trace-draw", "echo beside; exit 5\n");
    r = runAs(program, {"print", "in.ab1", "out.pdf"});
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.out, "beside\n");

    // The plain commands and --help never need it.
    fs::remove(root + "/bin/lumtra-trace-draw");
    fs::remove(libexec);
    r = runAs(program, {"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("print FILE OUT.pdf"), std::string::npos);
}
