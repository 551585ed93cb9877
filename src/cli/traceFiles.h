// Loading and saving one trace for the commands, with the reasons the
// messages give. Plain: lumtra-trace and lumtra-trace-draw both use it.
#pragma once

#include <string>

#include "cli/batchCommands.h"

class read;

namespace cli {

// Loads FILE into the container: "" when it loaded, else why not, as the
// container found it. A file cut short loads with a warning, or is refused
// when `refuseCut` is set; one without trace data is refused, or with
// `force` loads with a warning.
std::string loadFailure(class read& container, const std::string& path, bool force = false,
                        bool refuseCut = false);

// The error line of a failed load: "FILE: REASON", or the reason alone when
// it ends in the file's name.
std::string loadErrorLine(const std::string& path, const std::string& why);

// Prints why a load failed ("FILE: REASON"; a reason that ends in the
// file's name stands alone) and returns 1.
int loadError(const std::string& path, const std::string& why);

// Loads FILE into the container; on failure prints the error and returns
// false with the exit status in `status`.
bool loadTrace(class read& container, const std::string& path, int& status);

// Saves the loaded trace as `out` (mode as read::writeFile takes it): ""
// when it was written, else why not.
std::string saveFailure(class read& container, int mode, const std::string& out);

// The load and save above for the batch forms; `dump` is left empty. With
// `refuseCut` a file cut short is refused.
batch::TraceOps traceOps(bool refuseCut = false);

}  // namespace cli
