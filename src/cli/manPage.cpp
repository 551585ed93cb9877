// Makes lumtra-trace's man page at build time: the template's lines
// "@SYNOPSIS@" and "@COMMANDS@" become the SYNOPSIS and COMMANDS sections,
// written from the command table's usage blocks.
//   lumtra-trace-manpage TEMPLATE OUT
#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"

namespace {

// The text as roff shows it literally: backslashes and minus signs escaped,
// and a line that would start with a control character protected.
std::string roffText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

// A command form in the man page's fonts: words of capitals (FILE, OUT,
// BASE) are placeholders in italics, brackets, bars, commas and "..." are
// roman, everything else (the command, options, values) bold.
std::string roffForm(const std::string& form) {
    enum Font { Roman, Bold, Italic };
    std::string out;
    Font current = Roman;
    for (std::size_t i = 0; i < form.size(); ++i) {
        const char c = form[i];
        Font wanted = Bold;
        if (c >= 'A' && c <= 'Z')
            wanted = Italic;
        else if (c == '[' || c == ']' || c == '|' || c == ',' || c == ' ')
            wanted = Roman;
        else if (c == '.' && (form.compare(i, 3, "...") == 0 ||
                              (i > 0 && form[i - 1] == '.')))
            wanted = Roman;
        if (wanted != current && c != ' ') {
            out += wanted == Bold ? "\\fB" : wanted == Italic ? "\\fI" : "\\fR";
            current = wanted;
        }
        out += c == '-' ? std::string("\\-") : c == '\\' ? std::string("\\e") : std::string(1, c);
    }
    if (current != Roman) out += "\\fR";
    return out;
}

struct Block {
    std::vector<std::string> forms;
    std::vector<std::string> text;
};

// The usage block of a command as forms and their descriptions.
std::vector<Block> blocksOf(const char* usage) {
    std::vector<Block> blocks;
    std::istringstream lines(usage);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, 6, "      ") == 0) {
            if (blocks.empty()) blocks.emplace_back();
            blocks.back().text.push_back(line.substr(6));
        } else if (line.compare(0, 2, "  ") == 0) {
            if (blocks.empty() || !blocks.back().text.empty()) blocks.emplace_back();
            blocks.back().forms.push_back(line.substr(2));
        }
    }
    return blocks;
}

std::string synopsis() {
    std::string out;
    bool first = true;
    for (const cli::Command& command : cli::commands())
        for (const Block& block : blocksOf(command.usage))
            for (const std::string& form : block.forms) {
                if (!first) out += ".br\n";
                first = false;
                out += "\\fBlumtra\\-trace\\fR " + roffForm(form) + "\n";
            }
    return out;
}

std::string commandSection() {
    std::string out;
    for (const cli::Command& command : cli::commands())
        for (const Block& block : blocksOf(command.usage)) {
            for (std::size_t i = 0; i < block.forms.size(); ++i)
                out += (i == 0 ? ".TP\n" : ".TQ\n") + roffForm(block.forms[i]) + "\n";
            // A word broken at a line's end ("upper-" "cased") is joined
            // again: roff fills the lines itself.
            std::string pending;
            for (const std::string& line : block.text) {
                pending += line;
                const std::size_t n = pending.size();
                if (n >= 2 && pending[n - 1] == '-' && std::isalpha(static_cast<unsigned char>(pending[n - 2])))
                    continue;
                out += roffText(pending) + "\n";
                pending.clear();
            }
            if (!pending.empty()) out += roffText(pending) + "\n";
        }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: lumtra-trace-manpage TEMPLATE OUT\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "lumtra-trace-manpage: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream page;
    std::string line;
    bool synopsisDone = false, commandsDone = false;
    while (std::getline(in, line)) {
        if (line == "@SYNOPSIS@") {
            page << synopsis();
            synopsisDone = true;
        } else if (line == "@COMMANDS@") {
            page << commandSection();
            commandsDone = true;
        } else {
            page << line << '\n';
        }
    }
    if (!synopsisDone || !commandsDone) {
        std::cerr << "lumtra-trace-manpage: " << argv[1]
                  << " lacks a line @SYNOPSIS@ or @COMMANDS@\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << page.str();
    out.close();
    if (!out) {
        std::cerr << "lumtra-trace-manpage: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
