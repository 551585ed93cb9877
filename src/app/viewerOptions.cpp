/*
 * Sorts the viewer's arguments into one ViewerOptions, in a single pass from left to right, and
 * holds the help text. Help, version or an unknown option ends the pass at once, so the first of
 * them decides the action. Toolkit options are stepped over and not stored, since main hands the
 * same argc and argv to wxEntry afterwards.
 */
#include "app/viewerOptions.h"

#include <cstring>

namespace {

// The toolkit's options, which it takes out of the command line itself;
// the first group takes a value ("--display :1" or "--display=:1").
const char* const kToolkitOptionsWithValue[] = {"--display", "--class", "--name", "--gtk-module"};
const char* const kToolkitFlags[] = {"--g-fatal-warnings"};

// The name must be followed by "=" or by nothing: "--name" and "--name=x" match, "--names" does
// not.
bool startsWithOption(const std::string& arg, const char* option) {
    const std::size_t n = std::strlen(option);
    return arg.compare(0, n, option) == 0 && (arg.size() == n || arg[n] == '=');
}

}  // namespace

ViewerOptions parseViewerOptions(int argc, char** argv) {
    ViewerOptions parsed;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i] ? argv[i] : "";
        // A lone "-" is shorter than two characters and so counts as a file. An empty argument
        // also lands here but is not stored, which leaves the place free for a later one.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            if (parsed.file.empty() && !arg.empty()) parsed.file = arg;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            parsed.action = ViewerOptions::Help;
            return parsed;
        }
        if (arg == "--version") {
            parsed.action = ViewerOptions::Version;
            return parsed;
        }
        bool toolkit = false;
        for (const char* option : kToolkitOptionsWithValue) {
            if (!startsWithOption(arg, option)) continue;
            toolkit = true;
            // Stepping over the value keeps ":1" in "--display :1" from being taken as the file.
            // When the value is missing, i passes argc and the loop simply ends.
            if (arg.find('=') == std::string::npos) ++i;  // the value follows
        }
        for (const char* flag : kToolkitFlags) toolkit = toolkit || arg == flag;
        if (toolkit) continue;
        parsed.action = ViewerOptions::WrongUsage;
        parsed.error = "unknown option '" + arg + "'";
        return parsed;
    }
    return parsed;
}

std::string viewerUsage() {
    return "Usage: lumtra-viewer [OPTION]... [FILE]\n"
           "\n"
           "Shows the DNA sequencing chromatogram in FILE: an ABIF trace (.ab1, .abi,\n"
           ".fsa) or an SCF trace (.scf), recognised by its first bytes, not its name.\n"
           "Only the first FILE is opened; further ones are ignored.\n"
           "\n"
           "  -h, --help     shows this text and exits\n"
           "      --version  shows the program's version and exits\n"
           "      --         ends the options: what follows is a FILE even when it\n"
           "                 starts with \"-\"\n"
           "\n"
           "The toolkit's options --display=DISPLAY, --class=CLASS, --name=NAME,\n"
           "--gtk-module=MODULES and --g-fatal-warnings are passed on to it.\n"
           "\n"
           "Exit status: 0, 2 for a wrong command line, 1 when this text or the version\n"
           "cannot be written.\n";
}
