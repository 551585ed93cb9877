// The commands of lumtra-trace, from one table: the program dispatches on
// it, and the usage text (--help) and the man page's SYNOPSIS and COMMANDS
// sections are made from it, so they cannot drift apart.
//
// The table (commandTable.cpp) is compiled into three programs:
//   lumtra-trace       runs the plain commands; a drawing command makes it
//                      execute lumtra-trace-draw with the same arguments;
//   lumtra-trace-draw  runs the drawing commands (the only program that
//                      loads the toolkit), defines LUMTRA_DRAW_PROGRAM;
//   the man page maker reads the names and usage blocks only, defines
//                      LUMTRA_COMMAND_TEXTS_ONLY.
// In each program the functions it does not run are null, so it links none
// of their code.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace cli {

using CommandFunction = int (*)(const std::vector<std::string>& args);

struct Command {
    const char* name;
    // The command's part of the usage text: each form on a line indented by
    // two spaces ("  find FILE STRING [--reverse]"), then its description on
    // lines indented by six. Forms written one after another share the
    // description that follows them.
    const char* usage;
    // True for a command that draws: it runs in lumtra-trace-draw.
    bool draws;
    // Runs the command with the arguments after its name; returns the exit
    // status. Null in a program that does not run this command.
    CommandFunction run;
};

// Every command, in the order of the help text.
const std::vector<Command>& commands();

// The command called `name`, or null.
const Command* commandNamed(const std::string& name);

// The whole --help text: the introduction, every command's usage block and
// the options and exit codes common to all.
std::string usageText();

}  // namespace cli

// The commands' functions, each in its own file src/cli/<name>Command.cpp.
int cmdDump(const std::vector<std::string>& args);
int cmdConvert(const std::vector<std::string>& args);
int cmdPrimers(const std::vector<std::string>& args);
int cmdFind(const std::vector<std::string>& args);
int cmdQc(const std::vector<std::string>& args);
int cmdAlign(const std::vector<std::string>& args);
int cmdPrint(const std::vector<std::string>& args);
int cmdImage(const std::vector<std::string>& args);
int cmdReport(const std::vector<std::string>& args);
