#include "cli/drawCommands.h"

#include <wx/image.h>
#include <wx/init.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <memory>

#include "formats/read.h"
#include "print/myPrintout.h"
#include "print/printExport.h"
#include "resources/resources.h"

namespace {

int usageError(const std::string& message) {
    std::cerr << "lumtra-trace: " << message << " (see lumtra-trace --help)\n";
    return 2;
}

int fileError(const std::string& file, const std::string& reason) {
    std::cerr << "lumtra-trace: " << file << ": " << reason << "\n";
    return 1;
}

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

// The processed record as the viewer hands it to its printout.
void givePrintoutTheRead(myPrintout& printout, const Read& calc, const std::string& fileName) {
    const bool oneByte = calc.samples_size == 1;
    std::size_t n = calc.samples;
    if (oneByte) {
        for (const auto* a : {&calc.sample1_G, &calc.sample1_A, &calc.sample1_T, &calc.sample1_C})
            n = std::min(n, a->size());
    } else {
        for (const auto* a : {&calc.sample_G, &calc.sample_A, &calc.sample_T, &calc.sample_C})
            n = std::min(n, a->size());
    }
    std::vector<wxPoint> g(n), a(n), t(n), c(n);
    for (std::size_t i = 0; i < n; ++i) {
        const int x = static_cast<int>(i);
        if (oneByte) {
            g[i] = wxPoint(x, calc.sample1_G[i]);
            a[i] = wxPoint(x, calc.sample1_A[i]);
            t[i] = wxPoint(x, calc.sample1_T[i]);
            c[i] = wxPoint(x, calc.sample1_C[i]);
        } else {
            g[i] = wxPoint(x, calc.sample_G[i]);
            a[i] = wxPoint(x, calc.sample_A[i]);
            t[i] = wxPoint(x, calc.sample_T[i]);
            c[i] = wxPoint(x, calc.sample_C[i]);
        }
    }
    const std::size_t bases =
        std::min<std::size_t>({calc.bases, calc.base.size(), calc.peak_Index.size()});
    std::vector<int> peaks(bases);
    for (std::size_t i = 0; i < bases; ++i) peaks[i] = static_cast<int>(calc.peak_Index[i]);
    const wxString letters(reinterpret_cast<const char*>(calc.base.data()), wxConvISO8859_1, bases);
    printout.setValues(g.data(), a.data(), t.data(), c.data(), static_cast<int>(n),
                       static_cast<int>(bases), letters, peaks.data(),
                       static_cast<int>(calc.maxSampleVal), printLogo(),
                       wxString::FromUTF8(fileName.c_str()));
}

// wx without an application object and without a display: the colour
// database and the stock lists, which an application would create, are
// made here.
class Toolkit {
public:
    Toolkit() {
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

}  // namespace

int cmdPrint(const std::vector<std::string>& args, TraceLoader load) {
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
        if (!wxTheColourDatabase->Find(name).IsOk())
            return usageError("unknown colour '" + name + "' in --colours");

    auto container = std::make_unique<class read>();
    int status = 0;
    if (!load(*container, in.c_str(), status)) return status;

    myPrintout printout;
    givePrintoutTheRead(printout, container->calcRead, fileNameOf(in));
    printout.setColours(colours[0], colours[1], colours[2], colours[3], colours[4]);
    if (!writePrintoutPdf(printout, paper, out, error)) return fileError(out, error);
    return 0;
}
