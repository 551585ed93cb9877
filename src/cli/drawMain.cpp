// lumtra-trace-draw: the drawing commands of lumtra-trace (print, image),
// the only part of the command line that loads the toolkit. lumtra-trace
// executes it with its own arguments ("print FILE OUT.pdf ..."), so its
// messages and exit codes are lumtra-trace's.
#include <string>
#include <vector>

#include "cli/cliMessages.h"
#include "cli/commands.h"
#include "formats/atomicFile.h"

int main(int argc, char** argv) {
    ignoreFileSizeSignal();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return cli::usageError("no command given");
    const cli::Command* command = cli::commandNamed(args[0]);
    if (!command || !command->run)
        return cli::usageError("'" + args[0] + "' is not a drawing command");
    args.erase(args.begin());
    return cli::runGuarded(command->run, args);
}
