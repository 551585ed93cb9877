#include "cli/commands.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cctype>
#include <functional>
#include <iostream>
#include <memory>

#include "cli/batch.h"
#include "cli/batchCommands.h"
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
    cli::sayError("toolkit assertion " + condition.utf8_string() + " failed in " +
                  function.utf8_string() + " (" + file.utf8_string() + ":" + std::to_string(line) +
                  ") " + message.utf8_string());
}

// The toolkit's log goes to standard error as lines of this program: its
// default target in a program with an application object is a message box,
// which would wait for a click (at clean-up, after a failed write) where
// nobody can give one. Its warnings and errors are shown, the rest dropped.
class ToolkitLog : public wxLog {
protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& text) override {
        if (level <= wxLOG_Warning) cli::sayError("toolkit: " + text.utf8_string());
    }
};

void logToStandardError() {
    delete wxLog::SetActiveTarget(new ToolkitLog);
}

// wx without an application object and without a display: the colour
// database and the stock lists, which an application would create, are
// made here.
class Toolkit {
public:
    Toolkit() {
        wxSetAssertHandler(reportAssert);
        logToStandardError();
        if (initializer.IsOk() && !wxTheColourDatabase) {
            wxInitializeStockLists();
            ownStockLists = true;
        }
    }
    ~Toolkit() {
        if (ownStockLists) wxDeleteStockLists();
    }
    Toolkit(const Toolkit&) = delete;
    Toolkit& operator=(const Toolkit&) = delete;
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

// What drawing one file gave: status 0, or why not. The texts carry no
// program name; the single and the batch forms place them.
struct Drawn {
    int status = 0;
    std::string loadError;   // the error line of a file that did not load
    std::string writeError;  // why the output was not written
    std::string wrongRange;  // the options ask for bases the read lacks
};

Drawn loadFailed(const std::string& in, const std::string& why) {
    Drawn drawn;
    drawn.status = 1;
    drawn.loadError = cli::loadErrorLine(in, why);
    return drawn;
}

Drawn writeFailed(const std::string& error) {
    Drawn drawn;
    drawn.status = 1;
    drawn.writeError = error;
    return drawn;
}

// The image command's choices.
struct ImageOptions {
    long zoom = 2, from = 1, bases = 0;
};

// Draws the read into the view at the zoom of `options` and writes the
// columns from base `from` (from 1) over `bases` bases, or the view's width,
// as `out`.
Drawn drawViewImage(const class read& container, const ImageOptions& options, ViewImageFormat format,
                    const std::string& out) {
    const int zoom = static_cast<int>(options.zoom);
    const long from = options.from, bases = options.bases;
    const ProcessedRead r = processedRead(container.calcRead);
    const int samples = static_cast<int>(r.g.size());
    const int count = static_cast<int>(r.peaks.size());
    if (from > 1 && from > count) {
        Drawn drawn;
        drawn.status = 2;
        drawn.wrongRange = "--from " + std::to_string(from) + ": the read has " + std::to_string(count) + " bases";
        return drawn;
    }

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
    return written ? Drawn() : writeFailed(error);
}

// One file's drawing: FILE to OUT.
using DrawOne = std::function<Drawn(const std::string& in, const std::string& out)>;

// The single form's report of a drawing; returns its status.
int reportDrawn(const Drawn& drawn, const std::string& out) {
    if (!drawn.loadError.empty()) cli::sayError(drawn.loadError);
    if (!drawn.writeError.empty()) fileError(out, drawn.writeError);
    if (!drawn.wrongRange.empty()) usageError(drawn.wrongRange);
    return drawn.status;
}

// The batch form: each FILE drawn into DIR as its name with `extension`,
// up to --jobs files at a time (each in its own process: the toolkit's
// drawing is not safe on threads). One error line per failed file.
int drawIntoFolder(const batch::Options& options, const std::string& extension, const DrawOne& draw) {
    if (!batch::makeOutputFolder(options.outputDir)) return 1;
    const std::vector<batch::OutputName> names =
        batch::outputNames(options.files, options.outputDir, extension);
    const auto work = [&](std::size_t i) -> std::string {
        const std::string& in = options.files[i];
        if (!names[i].clash.empty()) return in + ": " + names[i].clash;
        const Drawn drawn = draw(in, names[i].path);
        if (!drawn.loadError.empty()) return drawn.loadError;
        if (!drawn.wrongRange.empty()) return in + ": " + drawn.wrongRange;
        if (!drawn.writeError.empty()) return in + " -> " + names[i].path + ": " + drawn.writeError;
        return "";
    };
    const unsigned jobs = options.jobs ? options.jobs : batch::defaultJobs();
    return batch::runInProcesses(options.files, jobs, work).failed ? 1 : 0;
}

// The command line of a drawing command: the single form "FILE OUT" or,
// with --output-dir, the batch form "FILE...". False after a usage error.
bool parseDrawCommand(const std::vector<std::string>& args, const std::vector<std::string>& options,
                      const char* singleForm, batch::Options& parsed, int& status) {
    std::string error;
    std::vector<std::string> allowed = options;
    allowed.push_back("--output-dir");
    if (!batch::parseOptions(args, allowed, parsed, error)) {
        status = usageError(error);
        return false;
    }
    if (parsed.outputDir.empty()) {
        if (parsed.jobs) {
            status = usageError("--jobs needs --output-dir DIR");
            return false;
        }
        if (parsed.files.size() != 2) {
            status = usageError(singleForm);
            return false;
        }
    } else if (parsed.files.empty()) {
        status = usageError("--output-dir needs at least one FILE");
        return false;
    }
    return true;
}

// The toolkit with a display, for the image command: started once per
// process, on first use.
class DisplayToolkit {
public:
    bool start() {
        if (tried) return started;
        tried = true;
        wxApp::SetInstance(new ImageApp);
        int argc = 1;
        char name[] = "lumtra-trace";
        char* argv[] = {name, nullptr};
        wxSetAssertHandler(reportAssert);
        logToStandardError();
        started = wxEntryStart(argc, argv);
        if (started) {
            logToStandardError();
            wxInitAllImageHandlers();
        }
        return started;
    }
    ~DisplayToolkit() {
        if (started) wxEntryCleanup();
    }

private:
    bool tried = false;
    bool started = false;
};

bool haveDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}

const char* const kNeedsDisplay =
    "image needs a display: the chromatogram view is a toolkit window "
    "(on a machine without one, run it under xvfb-run)";

}  // namespace

int cmdPrint(const std::vector<std::string>& args) {
    batch::Options parsed;
    int status = 0;
    if (!parseDrawCommand(args, {"--paper", "--colours"}, "print takes FILE and OUT.pdf", parsed, status))
        return status;
    const bool single = parsed.outputDir.empty();
    if (single && !endsWithIgnoringCase(parsed.files[1], ".pdf"))
        return usageError(parsed.files[1] + ": the output name must end in .pdf");

    PrintPaper paper = PrintPaper::A4;
    std::vector<std::string> colours = {"black", "green", "red", "blue", "light grey"};
    for (const auto& option : parsed.other) {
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
    if (!toolkit.ok()) return fileError(single ? parsed.files[1] : parsed.outputDir, "cannot start the drawing library");
    for (const std::string& name : colours)
        if (!wxColour(name).IsOk())
            return usageError("unknown colour '" + name + "' in --colours");

    const DrawOne printOne = [&](const std::string& in, const std::string& out) {
        auto container = std::make_unique<class read>();
        const std::string why = cli::loadFailure(*container, in);
        if (!why.empty()) return loadFailed(in, why);
        myPrintout printout;
        givePrintoutTheRead(printout, container->calcRead, fileNameOf(in));
        printout.setColours(colours[0], colours[1], colours[2], colours[3], colours[4]);
        std::string error;
        return writePrintoutPdf(printout, paper, out, error) ? Drawn() : writeFailed(error);
    };
    if (single) return reportDrawn(printOne(parsed.files[0], parsed.files[1]), parsed.files[1]);
    return drawIntoFolder(parsed, ".pdf", printOne);
}

int cmdImage(const std::vector<std::string>& args) {
    batch::Options parsed;
    int status = 0;
    if (!parseDrawCommand(args, {"--zoom", "--from", "--bases", "--to"},
                          "image takes FILE and OUT.png or OUT.svg", parsed, status))
        return status;
    const bool single = parsed.outputDir.empty();
    ViewImageFormat format = ViewImageFormat::Png;
    std::string extension;
    if (single) {
        if (!parsed.to.empty()) return usageError("--to needs --output-dir DIR");
        if (!viewImageFormatOf(parsed.files[1], format))
            return usageError(parsed.files[1] + ": the output name must end in .png or .svg");
    } else if (parsed.to == "png" || parsed.to == "svg") {
        extension = "." + parsed.to;
        format = parsed.to == "png" ? ViewImageFormat::Png : ViewImageFormat::Svg;
    } else {
        return usageError(parsed.to.empty() ? std::string("image --output-dir needs --to png or svg")
                                            : "--to must be png or svg, not '" + parsed.to + "'");
    }
    ImageOptions options;
    for (const auto& option : parsed.other) {
        if (option.first == "--zoom" && !parseCount(option.second, 1, 3, options.zoom))
            return usageError("--zoom must be 1, 2 or 3, not '" + option.second + "'");
        if (option.first == "--from" && !parseCount(option.second, 1, 999999999, options.from))
            return usageError("--from must be a base number from 1, not '" + option.second + "'");
        if (option.first == "--bases" && !parseCount(option.second, 1, 999999999, options.bases))
            return usageError("--bases must be a number of bases from 1, not '" + option.second + "'");
    }

    DisplayToolkit toolkit;
    const DrawOne imageOne = [&](const std::string& in, const std::string& out) {
        auto container = std::make_unique<class read>();
        const std::string why = cli::loadFailure(*container, in);
        if (!why.empty()) return loadFailed(in, why);
        if (!haveDisplay()) return writeFailed(kNeedsDisplay);
        if (!toolkit.start()) return writeFailed("cannot open the display");
        return drawViewImage(*container, options, format, out);
    };
    if (single) return reportDrawn(imageOne(parsed.files[0], parsed.files[1]), parsed.files[1]);
    if (!haveDisplay()) return fileError(parsed.outputDir, kNeedsDisplay);
    return drawIntoFolder(parsed, extension, imageOne);
}
