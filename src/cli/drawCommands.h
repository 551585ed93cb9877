// The lumtra-trace commands that draw a trace: print (PDF pages) and image.
// They run without a display. This header holds no wx, so the plain
// commands never see a wx header.
#pragma once

#include <string>
#include <vector>

class read;

// Loads FILE into the container; on failure it has reported the error and
// returns false with the exit status in `status`.
using TraceLoader = bool (*)(class read& container, const char* path, int& status);

// print FILE OUT.pdf [--paper a4|letter] [--colours G,A,T,C,N]
int cmdPrint(const std::vector<std::string>& args, TraceLoader load);

// image FILE OUT.png|OUT.svg [--zoom 1|2|3] [--from BASE] [--bases N]
int cmdImage(const std::vector<std::string>& args, TraceLoader load);

// The usage text of the drawing commands, for lumtra-trace --help.
#define LUMTRA_DRAW_COMMANDS_USAGE                                                  \
    "  print FILE OUT.pdf [--paper a4|letter] [--colours G,A,T,C,N]\n"              \
    "      Writes the chromatogram printout of FILE as a PDF: seven rows of\n"      \
    "      curves, letters and base numbers per page, 95 bases to a row, on A4\n"   \
    "      (default) or Letter paper. --colours names the colours of G, A, T,\n"    \
    "      C and N (colour names such as black, green, red, blue, light grey);\n"   \
    "      the default is black,green,red,blue,light grey. Needs no display.\n"      \
    "  image FILE OUT.png|OUT.svg [--zoom 1|2|3] [--from BASE] [--bases N]\n"      \
    "      Draws the chromatogram as the viewer shows it (letters, numbers and\n"   \
    "      curves) as a PNG picture or an SVG drawing: zoom 1, 2 (default) or 3\n"  \
    "      are the viewer's x0.5, x1 and x2 in a view 1260 pixels wide; the\n"      \
    "      picture starts at base BASE (default 1) and holds N bases, or the\n"     \
    "      view's width. Needs no display.\n"
