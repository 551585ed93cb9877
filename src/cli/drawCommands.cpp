#include "cli/commands.h"

#include <wx/app.h>
#include <wx/frame.h>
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
#include "print/myPrintout.h"
#include "print/printExport.h"
#include "print/viewExport.h"
#include "resources/resources.h"
#include "views/ownBasesWindow.h"
#include "views/ownTracesWindow.h"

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

// The processed record as the viewer hands it to its views and printout:
// four point arrays (x the sample, y the value), the peak of each base and
// the called bases.
struct ProcessedRead {
    std::vector<wxPoint> g, a, t, c;
    std::vector<int> peaks;
    wxString bases;
    int maximum = 0;
};

ProcessedRead processedRead(const Read& calc) {
    ProcessedRead r;
    const bool oneByte = calc.samples_size == 1;
    std::size_t n = calc.samples;
    if (oneByte) {
        for (const auto* a : {&calc.sample1_G, &calc.sample1_A, &calc.sample1_T, &calc.sample1_C})
            n = std::min(n, a->size());
    } else {
        for (const auto* a : {&calc.sample_G, &calc.sample_A, &calc.sample_T, &calc.sample_C})
            n = std::min(n, a->size());
    }
    r.g.resize(n);
    r.a.resize(n);
    r.t.resize(n);
    r.c.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const int x = static_cast<int>(i);
        if (oneByte) {
            r.g[i] = wxPoint(x, calc.sample1_G[i]);
            r.a[i] = wxPoint(x, calc.sample1_A[i]);
            r.t[i] = wxPoint(x, calc.sample1_T[i]);
            r.c[i] = wxPoint(x, calc.sample1_C[i]);
        } else {
            r.g[i] = wxPoint(x, calc.sample_G[i]);
            r.a[i] = wxPoint(x, calc.sample_A[i]);
            r.t[i] = wxPoint(x, calc.sample_T[i]);
            r.c[i] = wxPoint(x, calc.sample_C[i]);
        }
    }
    const std::size_t bases =
        std::min<std::size_t>({calc.bases, calc.base.size(), calc.peak_Index.size()});
    r.peaks.resize(bases);
    for (std::size_t i = 0; i < bases; ++i) r.peaks[i] = static_cast<int>(calc.peak_Index[i]);
    r.bases = wxString(reinterpret_cast<const char*>(calc.base.data()), wxConvISO8859_1, bases);
    r.maximum = static_cast<int>(calc.maxSampleVal);
    return r;
}

void givePrintoutTheRead(myPrintout& printout, const Read& calc, const std::string& fileName) {
    ProcessedRead r = processedRead(calc);
    printout.setValues(r.g.data(), r.a.data(), r.t.data(), r.c.data(), static_cast<int>(r.g.size()),
                       static_cast<int>(r.peaks.size()), r.bases, r.peaks.data(), r.maximum, printLogo(),
                       wxString::FromUTF8(fileName.c_str()));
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

// The chromatogram view of the image command: a window that is never
// shown, as wide as the viewer's view on a screen 1280 pixels wide.
constexpr int kImageViewWidth = 1260;
constexpr int kImageViewHeight = 300;
constexpr int kImageStripHeight = 40;

class ImageApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// A whole number from `min` to `max` written in decimal digits only.
bool parseCount(const std::string& text, long min, long max, long& value) {
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    value = std::stol(text);
    return value >= min && value <= max;
}

// Draws the read into the view at `zoom` and writes the columns from base
// `from` (from 1) over `bases` bases, or the view's width, as `out`.
int drawViewImage(const class read& container, int zoom, long from, long bases, ViewImageFormat format,
                  const std::string& out) {
    const ProcessedRead r = processedRead(container.calcRead);
    const int samples = static_cast<int>(r.g.size());
    const int count = static_cast<int>(r.peaks.size());
    if (from > 1 && from > count)
        return usageError("--from " + std::to_string(from) + ": the read has " + std::to_string(count) +
                          " bases");

    auto* frame = new wxFrame(nullptr, wxID_ANY, "lumtra-trace", wxDefaultPosition,
                              wxSize(kImageViewWidth, kImageStripHeight + kImageViewHeight));
    auto* strip = new ownBasesWindow(false, true, frame, wxID_ANY, wxPoint(0, 0),
                                     wxSize(kImageViewWidth, kImageStripHeight), wxHSCROLL | wxNO_BORDER);
    auto* view = new ownTracesWindow(frame, wxID_ANY, wxPoint(0, kImageStripHeight),
                                     wxSize(kImageViewWidth, kImageViewHeight),
                                     wxHSCROLL | wxCLIP_CHILDREN | wxNO_BORDER);
    strip->setColours("black", "green", "red", "blue", "light grey");
    view->setPens("black", "green", "red", "blue", "light grey");
    std::vector<wxPoint> g = r.g, a = r.a, t = r.t, c = r.c;
    std::vector<int> peaks = r.peaks;
    view->setPointArray(g.data(), a.data(), t.data(), c.data(), samples, r.maximum, count, peaks.data(), 0);
    strip->setBaseArray(r.bases, count, peaks.data(), samples);
    view->setBaseWindow(strip);
    view->scaleTrace(zoom, 4);

    // From halfway between the base before `from` and `from` to halfway
    // between the last base asked for and the next; the ends of the trace
    // where there is no neighbour.
    const int virtualWidth = std::max(1, view->GetVirtualSize().x);
    auto halfwayBefore = [&](long base) {  // base counted from 0
        if (base <= 0 || count == 0) return 0.0;
        if (base >= count) return static_cast<double>(virtualWidth);
        return (strip->positions[base - 1] + strip->positions[base]) / 2.0;
    };
    const double left = halfwayBefore(from - 1);
    const double right = bases > 0 ? halfwayBefore(from - 1 + bases) : left + view->GetClientSize().x;
    const int x = std::clamp(static_cast<int>(left), 0, virtualWidth - 1);
    const int width = std::max(1, std::min(static_cast<int>(std::ceil(right)), virtualWidth) - x);
    const wxRect area(x, 0, width, view->GetClientSize().y);

    std::string error;
    const bool written = writeViewImage(*view, area, format, out, error);
    delete frame;
    return written ? 0 : fileError(out, error);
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
    givePrintoutTheRead(printout, container->calcRead, fileNameOf(in));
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

    auto container = std::make_unique<class read>();
    int status = 0;
    if (!cli::loadTrace(*container, in, status)) return status;

    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland))
        return fileError(out, "image needs a display: the chromatogram view is a toolkit window "
                              "(on a machine without one, run it under xvfb-run)");
    wxApp::SetInstance(new ImageApp);
    int argc = 1;
    char name[] = "lumtra-trace";
    char* argv[] = {name, nullptr};
    wxSetAssertHandler(reportAssert);
    if (!wxEntryStart(argc, argv)) return fileError(out, "cannot open the display");
    wxInitAllImageHandlers();
    status = drawViewImage(*container, static_cast<int>(zoom), from, bases, format, out);
    wxEntryCleanup();
    return status;
}
