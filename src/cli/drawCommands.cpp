#include "cli/commands.h"

#include <dirent.h>
#include <time.h>
#include <unistd.h>

#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cctype>
#include <cerrno>
#include <functional>
#include <iostream>
#include <memory>
#include <unordered_map>

#include "analysis/readAnalysis.h"
#include "cli/analysisOptions.h"
#include "cli/batch.h"
#include "cli/batchCommands.h"
#include "cli/cliMessages.h"
#include "cli/commandOptions.h"
#include "cli/traceFiles.h"
#include "formats/read.h"
#include "formats/shownRead.h"
#include "print/printRead.h"
#include "print/printExport.h"
#include "print/printPage.h"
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

// wx without an application object and without a display: the colour
// database and the stock lists, which an application would create, are
// made here.
class Toolkit {
public:
    Toolkit() {
        wxSetAssertHandler(reportAssert);
        delete wxLog::SetActiveTarget(new ToolkitLog);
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

// One file's drawing: FILE to OUT.
using DrawOne = std::function<Drawn(const std::string& in, const std::string& out)>;

// The single form's report of a drawing; returns its status.
int reportDrawn(const Drawn& drawn, const std::string& out) {
    if (!drawn.loadError.empty()) cli::sayError(drawn.loadError);
    if (!drawn.writeError.empty()) fileError(out, drawn.writeError);
    if (!drawn.wrongRange.empty()) usageError(drawn.wrongRange);
    return drawn.status;
}

// The threads of this process other than the calling one, as the system
// lists them; -1 when it cannot say.
int otherThreads() {
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks) return -1;
    int count = 0;
    while (const dirent* entry = ::readdir(tasks))
        if (entry->d_name[0] != '.') ++count;
    ::closedir(tasks);
    return count - 1;
}

// Waits (two seconds at most) until this process runs on one thread.
// Setting up the fonts starts threads of the text library that sort fonts
// and end by themselves soon after; a worker forked while one of them held
// a lock of the font library would inherit the lock held by nobody and
// wait for it forever at its first text.
void waitForLibraryThreads() {
    const timespec pause{0, 1000 * 1000};
    for (int wait = 0; wait < 2000 && otherThreads() > 0; ++wait) ::nanosleep(&pause, nullptr);
}

// The batch form: each FILE drawn into DIR as its name with `extension`,
// up to --jobs files at a time (each in its own process: the toolkit's
// drawing is not safe on threads). One error line per failed file.
// `durable`: the drawing's saves flush their data (not --sync no).
// `folderPerJob`: file i goes into the subfolder "i mod jobs" of DIR (see
// --folder-per-job).
int drawIntoFolder(const batch::Options& options, const std::string& extension, const DrawOne& draw,
                   bool durable, bool folderPerJob = false) {
    if (!batch::makeOutputFolder(options.outputDir)) return 1;
    std::vector<batch::OutputName> names = batch::outputNames(options.files, options.outputDir, extension);
    const unsigned jobs = options.jobs ? options.jobs : batch::defaultJobs();
    if (folderPerJob) {
        // The workers take the files in turn, so that at any time each
        // writes into a folder of its own: none waits for the others' hold
        // on one folder while it creates and renames its files there.
        const std::string prefix = options.outputDir + "/";
        for (unsigned k = 0; k < jobs && k < names.size(); ++k)
            if (!batch::makeOutputFolder(prefix + std::to_string(k))) return 1;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (!names[i].path.empty())
                names[i].path = prefix + std::to_string(i % jobs) + names[i].path.substr(names[i].path.rfind('/'));
    }
    const auto work = [&](std::size_t i) -> std::string {
        const std::string& in = options.files[i];
        if (!names[i].clash.empty()) return in + ": " + names[i].clash;
        const Drawn drawn = draw(in, names[i].path);
        if (!drawn.loadError.empty()) return drawn.loadError;
        if (!drawn.wrongRange.empty()) return in + ": " + drawn.wrongRange;
        if (!drawn.writeError.empty()) return in + " -> " + names[i].path + ": " + drawn.writeError;
        return "";
    };
    // Each worker's durable saves land together: their data is flushed in
    // groups, which costs far less than a flush per file, each file renamed
    // after its flush, and the folder flushed after the worker's last
    // rename. Saves that flush nothing are made one by one.
    batch::LandedSaves saves;
    if (durable)
        for (const batch::OutputName& name : names) saves.outputs.push_back(name.path);
    saves.lateError = [&](std::size_t i, const std::string& reason) {
        return options.files[i] + " -> " + names[i].path + ": " + reason;
    };
    waitForLibraryThreads();
    const batch::Outcome outcome = batch::runInProcesses(options.files, jobs, work, saves);
    return outcome.failed || outcome.folderUnflushed ? 1 : 0;
}

// `count` first bases, one a line on standard input, as given with
// --clear-starts-on-stdin: a line that is not a base number from 1 (or a
// line missing) gives 0, a file whose clear range is found as without
// them. Reads no more than such lines can take.
std::vector<long> readStarts(std::size_t count) {
    std::vector<long> starts(count, 0);
    constexpr std::size_t kLineBytes = 12;
    std::string text;
    const std::size_t most = count * kLineBytes + 1;
    char buffer[4096];
    while (text.size() < most) {
        const ssize_t got = ::read(0, buffer, std::min(sizeof buffer, most - text.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    std::size_t at = 0;
    for (std::size_t i = 0; i < count && at < text.size(); ++i) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        long value = 0;
        if (parseCount(text.substr(at, end - at), 1, 999999999, value)) starts[i] = value;
        at = end + 1;
    }
    return starts;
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
    if (!toolkit.ok())
        return fileError(single ? parsed.files[1] : parsed.outputDir, "cannot start the drawing library");
    for (const std::string& name : colours)
        if (!wxColour(name).IsOk())
            return usageError("unknown colour '" + name + "' in --colours");
    // One page for every file: the logo decoded and the fonts measured once,
    // before the worker processes of a batch are made. The fonts before the
    // traces: setting them up later, short of memory, could abort instead
    // of saying so.
    PrintPage page;
    page.setLogo(printLogoBitmap());
    preparePrintText(page, paper);

    const DrawOne printOne = [&](const std::string& in, const std::string& out) {
        auto container = std::make_unique<class read>();
        const std::string why = cli::loadFailure(*container, in);
        if (!why.empty()) return loadFailed(in, why);
        PrintRequest request;
        request.paper = paper;
        for (std::size_t i = 0; i < request.colours.size(); ++i) request.colours[i] = colours[i];
        request.fileName = fileNameOf(in);
        // The page texts as the printout was first made: German.
        request.language = 0;
        const PrintSource printed = printSourceOf(std::make_shared<const ShownRead>(shownReadOf(*container)));
        std::string error;
        return writePrintPdf(page, printed, request, out, error) ? Drawn() : writeFailed(error);
    };
    if (single) return reportDrawn(printOne(parsed.files[0], parsed.files[1]), parsed.files[1]);
    return drawIntoFolder(parsed, ".pdf", printOne, true);
}

int cmdImage(const std::vector<std::string>& givenArgs) {
    // --cutoff C as qc and convert read it.
    std::vector<std::string> args = givenArgs;
    // Internal, for the run report, which has found each file's clear range
    // already: the first base of each FILE's clear range, one line each in
    // the order of the files, on standard input.
    const bool startsOnInput = batch::takeFlag(args, "--clear-starts-on-stdin");
    // Internal, for the run report: with --output-dir, the image of file i
    // (counted from 0) goes into the subfolder "i mod N" of DIR, made if
    // need be, N being the number of jobs.
    const bool folderPerJob = batch::takeFlag(args, "--folder-per-job");
    cli::AnalysisOptions analysed;
    std::string analysisError;
    if (!cli::takeAnalysisOptions(args, {"--cutoff"}, analysed, analysisError))
        return usageError(analysisError);
    batch::Options parsed;
    int status = 0;
    if (!parseDrawCommand(args, {"--zoom", "--from", "--bases", "--to", "--height", "--sync"},
                          "image takes FILE and OUT.png or OUT.svg", parsed, status))
        return status;
    const bool single = parsed.outputDir.empty();
    ImageRequest request;
    std::string extension;
    if (single) {
        if (!parsed.to.empty()) return usageError("--to needs --output-dir DIR");
        if (!viewImageFormatOf(parsed.files[1], request.format))
            return usageError(parsed.files[1] + ": the output name must end in .png or .svg");
    } else if (parsed.to == "png" || parsed.to == "svg") {
        extension = "." + parsed.to;
        request.format = parsed.to == "png" ? ViewImageFormat::Png : ViewImageFormat::Svg;
    } else {
        return usageError(parsed.to.empty() ? std::string("image --output-dir needs --to png or svg")
                                            : "--to must be png or svg, not '" + parsed.to + "'");
    }
    long zoom = 2;
    // --from clear: each read from the first base of its clear range (at
    // --cutoff), a read without one from its first base.
    bool fromClear = false;
    const double cutoff = analysed.cutoff.value_or(analysis::kDefaultCutoff);
    for (const auto& option : parsed.other) {
        if (option.first == "--zoom" && !parseCount(option.second, 1, 3, zoom))
            return usageError("--zoom must be 1, 2 or 3, not '" + option.second + "'");
        if (option.first == "--from") {
            fromClear = option.second == "clear";
            if (!fromClear && !parseCount(option.second, 1, 999999999, request.from))
                return usageError("--from must be a base number from 1 or 'clear', not '" + option.second +
                                  "'");
        }
        if (option.first == "--bases" && !parseCount(option.second, 1, 999999999, request.bases))
            return usageError("--bases must be a number of bases from 1, not '" + option.second + "'");
        long height = 0;
        if (option.first == "--height") {
            if (!parseCount(option.second, kMinImageHeight, kImageStripHeight + kImageViewHeight, height))
                return usageError("--height must be a number of pixels from " + std::to_string(kMinImageHeight) +
                                  " to " + std::to_string(kImageStripHeight + kImageViewHeight) + ", not '" +
                                  option.second + "'");
            request.height = static_cast<int>(height);
        }
        if (option.first == "--sync") {
            if (option.second != "yes" && option.second != "no")
                return usageError("--sync must be yes or no, not '" + option.second + "'");
            request.scratch = option.second == "no";
        }
    }
    if (analysed.cutoff && !fromClear) return usageError("--cutoff needs --from clear");
    if (startsOnInput && !fromClear) return usageError("--clear-starts-on-stdin needs --from clear");
    if (folderPerJob && single) return usageError("--folder-per-job needs --output-dir DIR");
    request.zoom = static_cast<int>(zoom);

    Toolkit toolkit;
    if (!toolkit.ok())
        return fileError(single ? parsed.files[1] : parsed.outputDir, "cannot start the drawing library");
    // The starts given, by file (0: none given, found here).
    std::vector<long> givenStarts;
    std::unordered_map<std::string, std::size_t> fileNumbers;
    const auto givenStartOf = [&](const std::string& in) -> long {
        const auto found = fileNumbers.find(in);
        return found == fileNumbers.end() ? 0 : givenStarts[found->second];
    };
    const DrawOne imageOne = [&](const std::string& in, const std::string& out) {
        auto container = std::make_unique<class read>();
        const std::string why = cli::loadFailure(*container, in);
        if (!why.empty()) return loadFailed(in, why);
        ImageRequest asked = request;
        if (const long given = fromClear ? givenStartOf(in) : 0; given > 0) {
            asked.from = given;
        } else if (fromClear) {
            const analysis::ClearRange clear =
                analysis::readMetrics(analysis::processedRead(container->calcRead), cutoff).clear;
            asked.from = clear.empty() ? 1 : clear.start;
        }
        std::string error;
        bool usage = false;
        // The image shows the processed record alone: the raw one is not made.
        ShownRead shown;
        fillProcessed(shown, container->calcRead);
        if (writeTraceImage(shown, asked, out, error, usage)) return Drawn();
        if (!usage) return writeFailed(error);
        Drawn drawn;
        drawn.status = 2;
        drawn.wrongRange = error;
        return drawn;
    };
    const auto takeStarts = [&](std::size_t count) {
        givenStarts = readStarts(count);
        for (std::size_t i = 0; i < count; ++i) fileNumbers.emplace(parsed.files[i], i);
    };
    if (single) {
        if (startsOnInput) takeStarts(1);
        return reportDrawn(imageOne(parsed.files[0], parsed.files[1]), parsed.files[1]);
    }
    prepareImageText(request.format == ViewImageFormat::Png ? request.height : 0);
    // After the text is set up (the run report makes its rows meanwhile)
    // and before the batch's workers are made, which share them.
    if (startsOnInput) takeStarts(parsed.files.size());
    return drawIntoFolder(parsed, extension, imageOne, !request.scratch, folderPerJob);
}
