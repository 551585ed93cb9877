// lumtra-trace: inspects, converts and scans trace files without the viewer.
// The commands and their usage come from one table (commands.h). The plain
// commands run here and load no toolkit; a command that draws runs in
// lumtra-trace-draw, which this program executes in its place.
//
// Exit codes: 0 success (also when nothing is found), 1 a file could not be
// read, recognised or written, or held no trace data, 2 wrong command line.
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cliMessages.h"
#include "cli/commands.h"
#include "cli/drawProgram.h"
#include "formats/atomicFile.h"

namespace {

// Writes `text` on standard output: 0, or 1 with a message when it could
// not be written (a full disk, /dev/full, a closed pipe).
int writeOut(const std::string& text) {
    errno = 0;
    std::cout << text;
    std::cout.flush();
    if (std::cout) return 0;
    const int error = errno;
    return cli::fileError("standard output",
                          error ? "write failed: " + errnoText(error)
                                : std::string("write failed"));
}

}  // namespace

int main(int argc, char** argv) {
    ignoreFileSizeSignal();
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& a : args) {
        if (a == "--") break;
        if (a == "--help" || a == "-h") return writeOut(cli::usageText());
        if (a == "--version") return writeOut("lumtra-trace " LUMTRA_VERSION "\n");
    }
    if (args.empty()) return cli::usageError("no command given");
    const std::string name = args[0];
    if (name == "help") return writeOut(cli::usageText());
    const cli::Command* command = cli::commandNamed(name);
    if (!command) return cli::usageError("unknown command '" + name + "'");
    if (command->draws) return cli::runDrawProgram(argc, argv);
    args.erase(args.begin());
    return cli::runGuarded(command->run, args);
}
