/*
 * Turns the container's result codes into the messages of the commands, with an empty string
 * standing for success. loadFailure does the loading; loadTrace wraps it for commands on a single
 * file and prints the reason, while traceOps hands it and saveFailure to the batch code as
 * callbacks.
 */
#include "cli/traceFiles.h"

#include <cerrno>
#include <cstring>

#include "cli/batch.h"
#include "cli/cliMessages.h"
#include "formats/atomicFile.h"
#include "formats/read.h"

namespace cli {

namespace {

// What the container found wrong with a file it could not open.
std::string openFailureReason(int error) {
    // This code is the container's own and not an errno value, so it is handled before errnoText
    // is asked.
    if (error == TraceStream::NotRegularFile) return "cannot read: not a regular file";
    if (error == EISDIR) return "cannot read: " + errnoText(error);
    if (error == ENOMEM) return "cannot read: the file is larger than the memory available";
    return "cannot open: " + errnoText(error);
}

bool endsWith(const std::string& text, const std::string& ending) {
    // The size test comes first because the subtraction would wrap around for a text shorter than
    // the ending.
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

}  // namespace

std::string loadFailure(class read& container, const std::string& path, bool force, bool refuseCut) {
    noteCurrentFile(path);
    if (container.transformFile(path.c_str()) == 0) return openFailureReason(container.openError);
    switch (container.loadError) {
    case read::notATrace: return "not a trace file (expected \"ABIF\" or \".scf\" at its start)";
    case read::noTraceData:
        // Ends in the path on purpose: loadErrorLine then leaves out the "FILE: " prefix and the
        // name is not printed twice.
        if (!force) return "no trace data in " + path;
        batch::warning("warning: no trace data in " + path);
        // Returns ahead of the check for cut files, so with `force` a file without trace data is
        // accepted even when `refuseCut` is set.
        return "";
    default: break;
    }
    if (container.truncated && refuseCut)
        return "cut short: the file ends before the data it promises (--force converts what is there)";
    if (container.truncated)
        batch::warning(path +
                       ": warning: the file is damaged (a count exceeds the file or the file "
                       "is cut short); what could be read is used");
    return "";
}

std::string loadErrorLine(const std::string& path, const std::string& why) {
    return endsWith(why, path) ? why : path + ": " + why;
}

int loadError(const std::string& path, const std::string& why) {
    sayError(loadErrorLine(path, why));
    return 1;
}

// `status` is written only on failure; a successful load leaves the caller's value alone.
bool loadTrace(class read& container, const std::string& path, int& status) {
    const std::string why = loadFailure(container, path);
    if (why.empty()) return true;
    status = loadError(path, why);
    return false;
}

std::string saveFailure(class read& container, int mode, const std::string& out) {
    if (mode == 3) batch::warnWithoutQualities(container);
    if (container.writeFile(mode, out.c_str())) return "";
    return cannotWriteText(container.writeError);
}

batch::TraceOps traceOps(bool refuseCut) {
    batch::TraceOps ops;
    // Captures the flag by value because the callback outlives this call.
    ops.load = [refuseCut](class read& container, const std::string& path) {
        return loadFailure(container, path, false, refuseCut);
    };
    ops.save = saveFailure;
    return ops;
}

}  // namespace cli
