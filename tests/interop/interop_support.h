// Helpers of the end-to-end tests: running programs, scratch folders, the
// real trace files and the parsing of io_lib's scf_dump listing.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

// Set in a build with AddressSanitizer, whose programs reserve far more
// address space and hold far more memory than they use themselves. The
// sanitizer build defines it for the test programs, whose own code it does
// not instrument; code built with the sanitizer says so itself.
#ifndef LUMTRA_ADDRESS_SANITIZER
#if defined(__SANITIZE_ADDRESS__)
#define LUMTRA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMTRA_ADDRESS_SANITIZER 1
#endif
#endif
#endif

namespace interop {

struct RunResult {
    int status = -1;  // exit code, or 128 + signal number
    std::string out;
    std::string err;
};

// Runs argv[0] (looked up in PATH) with the given arguments; stdin comes
// from `stdinPath` when it is not empty, else from /dev/null.
RunResult run(const std::vector<std::string>& argv, const std::string& stdinPath = "");
// Runs lumtra-trace of this build.
RunResult runTrace(const std::vector<std::string>& args);

// True when CI=true: then a missing tool or real file fails the test.
bool ciMode();
bool toolInPath(const std::string& name);

// A fresh, empty folder for the running test.
std::string scratchDir();

std::string readFile(const std::string& path);
// The lines of a text, without their line ends.
std::vector<std::string> lines(const std::string& text);

// The process whose parent is `parent`, or 0.
pid_t childOf(pid_t parent);
void writeFile(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);

// Unpacks REAL_TRACE_DIR/<name>.gz into the build folder (once per
// process) and returns the unpacked path, or "" with `why` set.
std::string realTrace(const std::string& name, std::string* why);

nlohmann::json parseJson(const std::string& text);

// The data bytes of the ABIF item `tag` `number` of a file, read straight
// from the file's directory apart from the program under test: the header's
// directory entry at byte 6 gives the entry count (byte 18) and the
// directory position (byte 26); each 28-byte entry holds name, number,
// type, element size, elements, data size and data position, data of 4
// bytes or less lying in the position field itself. Unset when the file has
// no such item or the data lies outside the file.
std::optional<std::string> abifItem(const std::string& path, const std::string& tag,
                                    unsigned number);

// The listing of io_lib's scf_dump.
struct ScfDumpBase {
    char base = 0;
    unsigned long peak = 0;
    unsigned probA = 0, probC = 0, probG = 0, probT = 0;
    unsigned spare[3] = {0, 0, 0};
};
struct ScfDump {
    bool ok = false;
    std::string error;
    std::map<std::string, std::string> header;  // field name -> value text
    std::vector<ScfDumpBase> bases;
    std::map<char, std::vector<long>> traces;   // 'A', 'C', 'G', 'T'
    std::string comments;
};
ScfDump parseScfDump(const std::string& text);
// Runs scf_dump on a file and parses its listing.
ScfDump scfDump(const std::string& path);

}  // namespace interop

// Skips the test with a message, or fails it when CI=true.
#define INTEROP_REQUIRE(cond, message)                                            \
    do {                                                                          \
        if (!(cond)) {                                                            \
            if (::interop::ciMode()) FAIL() << message << " (required with CI=true)"; \
            GTEST_SKIP() << message;                                              \
        }                                                                         \
    } while (0)
