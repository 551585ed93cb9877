// How lumtra-trace runs a drawing command: it executes lumtra-trace-draw,
// the one program that loads the toolkit, with its own arguments.
#pragma once

#include <string>

namespace cli {

// The drawing program for the program at `executable` (its resolved path):
// lumtra-trace-draw beside it (the build tree), else in the install's
// libexec folder relative to it. "" with `why` set when there is none.
// Neither PATH nor the environment is consulted: outside input cannot choose
// the program that runs.
std::string drawProgramFor(const std::string& executable, std::string& why);

// The drawing program for this process (found from /proc/self/exe as
// above). "" with `why` set when there is none.
std::string ownDrawProgram(std::string& why);

// Replaces this process with the drawing program, given the same arguments;
// returns (1, with a message) only when it cannot be run.
int runDrawProgram(int argc, char** argv);

}  // namespace cli
