// The viewer's command line: --help, --version, the toolkit's own display
// options, and the file to open (the first argument that is no option).
#pragma once

#include <string>

struct ViewerOptions {
    enum Action { Run, Help, Version, WrongUsage };
    Action action = Run;
    std::string file;   // the first file argument; empty when there is none
    std::string error;  // what is wrong, for WrongUsage
};

ViewerOptions parseViewerOptions(int argc, char** argv);

// The text of --help.
std::string viewerUsage();
