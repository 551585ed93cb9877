/*
 * Finds a second executable by its place relative to this one and replaces the running process
 * with it through execv. A failed search travels up as an empty path with the reason in `why`,
 * which runDrawProgram prints before it returns 1. Control comes back to the caller only when the
 * search or execv fails.
 */
#include "cli/drawProgram.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <vector>

#include "cli/cliMessages.h"
#include "formats/atomicFile.h"

namespace cli {

namespace {

constexpr const char* kDrawProgram = "lumtra-trace-draw";

bool isExecutableFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string drawProgramFor(const std::string& executable, std::string& why) {
    const std::size_t slash = executable.rfind('/');
    // A path with no slash gives the folder ".", while "/usr/bin/x" gives "/usr/bin".
    const std::string folder = slash == std::string::npos ? "." : executable.substr(0, slash);
    const std::string candidates[] = {
        folder + "/" + kDrawProgram,
        folder + "/" LUMTRA_DRAW_PROGRAM_FROM_BIN "/" + kDrawProgram,
    };
    for (const std::string& candidate : candidates)
        if (isExecutableFile(candidate)) return candidate;
    why = "the drawing program is missing: neither " + candidates[0] + " nor " + candidates[1] +
          " can be run";
    return "";
}

std::string ownDrawProgram(std::string& why) {
    std::vector<char> self(PATH_MAX + 1);
    const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    // readlink neither terminates the text nor reports truncation, so a length that fills all
    // PATH_MAX bytes on offer counts as cut off.
    if (length <= 0 || static_cast<std::size_t>(length) >= self.size() - 1) {
        why = "/proc/self/exe: cannot find this program's folder: " +
              errnoText(length <= 0 ? errno : ENAMETOOLONG);
        return "";
    }
    return drawProgramFor(std::string(self.data(), static_cast<std::size_t>(length)), why);
}

int runDrawProgram(int argc, char** argv) {
    std::string why;
    const std::string program = ownDrawProgram(why);
    if (program.empty()) {
        sayError(why);
        return 1;
    }
    std::vector<char*> arguments(argv, argv + argc);
    arguments[0] = const_cast<char*>(program.c_str());
    arguments.push_back(nullptr);
    // A successful execv discards this process's stream buffers, so pending output has to be
    // written first.
    std::cout.flush();
    ::execv(program.c_str(), arguments.data());
    return fileError(program, "cannot run: " + errnoText(errno));
}

}  // namespace cli
