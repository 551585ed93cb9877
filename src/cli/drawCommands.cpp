#include "cli/commands.h"

#include <wx/image.h>
#include <wx/init.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cctype>
#include <iostream>
#include <memory>

#include "cli/cliMessages.h"
#include "cli/traceFiles.h"
#include "formats/read.h"
#include "formats/shownRead.h"
#include "print/myPrintout.h"
#include "print/printExport.h"
#include "print/viewExport.h"
#include "resources/resources.h"
#include "views/drawHelpers.h"

namespace {

using cli::fileError;
using cli::usageError;

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool endsWithIgnoringCase(const std::string& text, const std::string& ending) {
    if (text.size() < ending.size()) return false;
    return std::equal(ending.rbegin(), ending.rend(), text.rbegin(), [](char a, char b) {
        return a == std::tolower(static_cast<unsigned char>(b));
    });
}

// Options of the drawing commands: positional arguments and --name VALUE
// or --name=VALUE pairs.
struct DrawArgs {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
};

bool parseDrawArgs(const std::vector<std::string>& args, const std::vector<std::string>& known,
                   DrawArgs& parsed, std::string& error) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || a.size() < 2 || a[0] != '-' || a[1] != '-') {
            parsed.positional.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = a.find('=');
        const std::string name = a.substr(0, equals);
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            error = "unknown option '" + a + "'";
            return false;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = a.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            error = name + " needs a value";
            return false;
        }
        parsed.options.emplace_back(name, value);
    }
    return true;
}

std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}

// The logo printed at the top left of every page.
wxBitmap printLogo() {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream stream(Lumtraklein_png, Lumtraklein_png_size);
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG)) return wxBitmap();
    return wxBitmap(image);
}

// The called bases as text: every byte of the file kept (Latin-1).
wxString basesText(const ShownRead& shown) {
    return wxString(shown.bases.data(), wxConvISO8859_1, shown.bases.size());
}

void givePrintoutTheRead(myPrintout& printout, const ShownRead& shown, const std::string& fileName) {
    lumtraviews::PointArrays points = lumtraviews::pointArraysOf(shown.channels);
    std::vector<int> peaks = shown.peaks;
    printout.setValues(points.g.data(), points.a.data(), points.t.data(), points.c.data(), shown.samples,
                       static_cast<int>(peaks.size()), basesText(shown), peaks.data(), shown.maxValue,
                       printLogo(), wxString::FromUTF8(fileName.c_str()));
}

// A toolkit assertion is reported on standard error; a command-line program
// must never stop at the toolkit's assertion dialog.
void reportAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                  const wxString& message) {
    std::cerr << "lumtra-trace: toolkit assertion " << condition << " failed in " << function << " ("
              << file << ":" << line << ") " << message << "\n";
}

// wx without an application object and without a display: the colour
// database and the stock lists, which an application would create, are
// made here.
class Toolkit {
public:
    Toolkit() {
        wxSetAssertHandler(reportAssert);
        if (initializer.IsOk() && !wxTheColourDatabase) {
            wxInitializeStockLists();
            ownStockLists = true;
        }
    }
    ~Toolkit() {
        if (ownStockLists) wxDeleteStockLists();
    }
    bool ok() const { return initializer.IsOk() && wxTheColourDatabase; }

private:
    wxInitializer initializer;
    bool ownStockLists = false;
};

// A whole number from `min` to `max` written in decimal digits only.
bool parseCount(const std::string& text, long min, long max, long& value) {
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    value = std::stol(text);
    return value >= min && value <= max;
}

}  // namespace

int cmdPrint(const std::vector<std::string>& args) {
    DrawArgs parsed;
    std::string error;
    if (!parseDrawArgs(args, {"--paper", "--colours"}, parsed, error)) return usageError(error);
    if (parsed.positional.size() != 2) return usageError("print takes FILE and OUT.pdf");
    const std::string& in = parsed.positional[0];
    const std::string& out = parsed.positional[1];
    if (!endsWithIgnoringCase(out, ".pdf")) return usageError(out + ": the output name must end in .pdf");

    PrintPaper paper = PrintPaper::A4;
    std::vector<std::string> colours = {"black", "green", "red", "blue", "light grey"};
    for (const auto& option : parsed.options) {
        if (option.first == "--paper") {
            if (!printPaperFromName(option.second, paper))
                return usageError("--paper must be a4 or letter, not '" + option.second + "'");
        } else {
            colours = splitAtCommas(option.second);
            if (colours.size() != 5)
                return usageError("--colours takes five colour names G,A,T,C,N");
        }
    }

    Toolkit toolkit;
    if (!toolkit.ok()) return fileError(out, "cannot start the drawing library");
    for (const std::string& name : colours)
        if (!wxColour(name).IsOk())
            return usageError("unknown colour '" + name + "' in --colours");

    auto container = std::make_unique<class read>();
    int status = 0;
    if (!cli::loadTrace(*container, in, status)) return status;

    myPrintout printout;
    givePrintoutTheRead(printout, shownReadOf(*container), fileNameOf(in));
    printout.setColours(colours[0], colours[1], colours[2], colours[3], colours[4]);
    if (!writePrintoutPdf(printout, paper, out, error)) return fileError(out, error);
    return 0;
}

int cmdImage(const std::vector<std::string>& args) {
    DrawArgs parsed;
    std::string error;
    if (!parseDrawArgs(args, {"--zoom", "--from", "--bases"}, parsed, error)) return usageError(error);
    if (parsed.positional.size() != 2) return usageError("image takes FILE and OUT.png or OUT.svg");
    const std::string& in = parsed.positional[0];
    const std::string& out = parsed.positional[1];
    ViewImageFormat format = ViewImageFormat::Png;
    if (!viewImageFormatOf(out, format))
        return usageError(out + ": the output name must end in .png or .svg");
    long zoom = 2, from = 1, bases = 0;
    for (const auto& option : parsed.options) {
        if (option.first == "--zoom" && !parseCount(option.second, 1, 3, zoom))
            return usageError("--zoom must be 1, 2 or 3, not '" + option.second + "'");
        if (option.first == "--from" && !parseCount(option.second, 1, 999999999, from))
            return usageError("--from must be a base number from 1, not '" + option.second + "'");
        if (option.first == "--bases" && !parseCount(option.second, 1, 999999999, bases))
            return usageError("--bases must be a number of bases from 1, not '" + option.second + "'");
    }

    Toolkit toolkit;
    if (!toolkit.ok()) return fileError(out, "cannot start the drawing library");
    auto container = std::make_unique<class read>();
    int status = 0;
    if (!cli::loadTrace(*container, in, status)) return status;
    ImageRequest request;
    request.format = format;
    request.zoom = static_cast<int>(zoom);
    request.from = from;
    request.bases = bases;
    bool usage = false;
    if (!writeTraceImage(shownReadOf(*container), request, out, error, usage))
        return usage ? usageError(error) : fileError(out, error);
    return 0;
}
