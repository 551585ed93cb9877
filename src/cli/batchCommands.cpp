#include "cli/batchCommands.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <system_error>

#include "cli/batch.h"
#include "cli/cliMessages.h"
#include "cli/traceFiles.h"
#include "formats/atomicFile.h"
#include "formats/quality.h"
#include "formats/read.h"

namespace batch {

namespace {

using cli::fileError;
using cli::usageError;

// The formats convert writes. Those with a `record` function, whose records
// can follow one another in one file, may also go to a single --output of
// many inputs.
struct Target {
    const char* name;
    const char* extension;
    int mode;  // as read::writeFile takes it
    bool (*record)(const read& container, std::string& text);
};
const Target kTargets[] = {
    {"scf", ".scf", 2, nullptr},
    {"fasta", ".fas", 1, fastaRecord},
    {"fastq", ".fastq", 3, fastqRecord},
};

const Target* targetNamed(const std::string& name) {
    for (const Target& t : kTargets)
        if (name == t.name) return &t;
    return nullptr;
}

// Loads file `index` into a fresh container; "" or the error line (a
// reason that ends in the file's name already stands alone).
std::string loadInto(read& container, const std::vector<std::string>& files, std::size_t index,
                     const TraceOps& ops) {
    const std::string why = ops.load(container, files[index]);
    return why.empty() ? why : cli::loadErrorLine(files[index], why);
}

// Ends the run of a command that wrote to standard output.
int finishOnStdout(const Outcome& outcome) {
    std::cout.flush();
    if (outcome.sinkFailed || !std::cout) return fileError("standard output", "write failed");
    return outcome.failed ? 1 : 0;
}

int convertToFolder(const Options& options, const Target& target, unsigned jobs,
                    const TraceOps& ops) {
    if (!makeOutputFolder(options.outputDir)) return 1;
    const std::vector<OutputName> names =
        outputNames(options.files, options.outputDir, target.extension);
    const Work work = [&](std::size_t i, std::ostream&) -> std::string {
        const std::string& in = options.files[i];
        if (!names[i].clash.empty()) return in + ": " + names[i].clash;
        auto container = std::make_unique<read>();
        const std::string loadError = loadInto(*container, options.files, i, ops);
        if (!loadError.empty()) return loadError;
        const std::string saveError = ops.save(*container, target.mode, names[i].path);
        return saveError.empty() ? "" : in + " -> " + names[i].path + ": " + saveError;
    };
    // Each save is atomic and its data on the disk before its rename. The
    // saves land together: their data is flushed in groups, which costs
    // far less than a flush per file, and the folder's entries reach the
    // disk once all are renamed. A save that fails while it lands is
    // reported after the others, in the order of the files.
    SaveBatch saves(SaveBatch::Together);
    std::ostringstream nothing;
    const Outcome outcome = run(options.files, jobs, work, nothing);
    std::string folder;
    const int unsynced = saves.finish(&folder);
    std::map<std::string, int> lateErrors;
    for (const SaveBatch::LateFailure& failure : saves.failures)
        lateErrors.emplace(failure.name, failure.error);
    for (std::size_t i = 0; i < names.size() && !lateErrors.empty(); ++i) {
        const auto late = lateErrors.find(names[i].path);
        if (late == lateErrors.end()) continue;
        cli::sayError(options.files[i] + " -> " + names[i].path + ": " +
                      cannotWriteText(late->second));
        lateErrors.erase(late);
    }
    if (unsynced) return fileError(folder, "cannot flush the folder: " + errnoText(unsynced));
    return outcome.failed || !saves.failures.empty() ? 1 : 0;
}

// All records into one output, in the order of the files.
int convertToOne(const Options& options, const Target& target, unsigned jobs,
                 const TraceOps& ops) {
    const bool toStdout = options.output == "-";
    if (!toStdout && isAnInput(options.output, options.files))
        return fileError(options.output, "cannot write: it is one of the input files");

    const Work work = [&](std::size_t i, std::ostream& out) -> std::string {
        auto container = std::make_unique<read>();
        const std::string loadError = loadInto(*container, options.files, i, ops);
        if (!loadError.empty()) return loadError;
        std::string record;
        if (!target.record(*container, record))
            return options.files[i] + ": cannot write: its bases are fewer than its base count";
        out << record;
        return "";
    };
    if (toStdout) return finishOnStdout(run(options.files, jobs, work, std::cout));

    std::ostringstream collected;
    const Outcome outcome = run(options.files, jobs, work, collected);
    if (outcome.sinkFailed) {
        cli::sayError("not enough memory for " + options.output);
        return 1;
    }
    // With no record at all an existing file is left alone.
    if (outcome.failed == options.files.size()) return 1;
    const std::string text = collected.str();
    int err = 0;
    if (!saveFileAtomically(options.output.c_str(), text.data(), text.size(), &err))
        return fileError(options.output, cannotWriteText(err));
    return outcome.failed ? 1 : 0;
}

}  // namespace

bool makeOutputFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A link that names nothing: creating the folder would fail with
    // "File exists", which hides what is wrong.
    struct stat st;
    if (::lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::stat(folder.c_str(), &st) != 0) {
        const int error = errno;
        const fs::path target = fs::read_symlink(folder, ec);
        fileError(folder, "cannot use the folder: it is a symbolic link to " +
                              (ec ? std::string("a name it cannot read") : target.string()) +
                              ", which " + (error == ENOENT ? "does not exist" : errnoText(error)));
        return false;
    }
    fs::create_directories(folder, ec);
    if (ec) {
        fileError(folder, "cannot create the folder: " + ec.message());
        return false;
    }
    if (!fs::is_directory(folder, ec)) {
        fileError(folder, "not a folder");
        return false;
    }
    return true;
}

bool fastaRecord(const read& container, std::string& record) {
    return container.fastaRecord(record);
}

bool fastqRecord(const read& container, std::string& record) {
    warnWithoutQualities(container);
    return container.fastqRecord(record);
}

void warnWithoutQualities(const read& container) {
    if (summariseQualities(baseQualities(container.calcRead)).hasValues) return;
    warning("warning: " + container.filePath +
            ": the read holds no quality values; every base gets quality 0");
}

bool isAnInput(const std::string& path, const std::vector<std::string>& inputs) {
    struct stat out;
    if (::stat(path.c_str(), &out) != 0) return false;
    for (const std::string& in : inputs) {
        struct stat st;
        if (::stat(in.c_str(), &st) == 0 && st.st_dev == out.st_dev && st.st_ino == out.st_ino)
            return true;
    }
    return false;
}

bool isBatchConvert(const std::vector<std::string>& args) {
    for (const std::string& a : args)
        if (a.size() > 1 && a[0] == '-') return true;
    return false;
}

int dumpCommand(const std::vector<std::string>& args, const TraceOps& ops) {
    Options options;
    std::string error;
    if (!parseOptions(args, {}, options, error)) return usageError(error);
    if (options.files.empty()) return usageError("dump takes at least one FILE");
    const unsigned jobs = options.jobs ? options.jobs : defaultJobs();
    const Work work = [&](std::size_t i, std::ostream& out) -> std::string {
        auto container = std::make_unique<read>();
        const std::string loadError = loadInto(*container, options.files, i, ops);
        if (!loadError.empty()) return loadError;
        ops.dump(out, *container);
        out << '\n';
        return "";
    };
    return finishOnStdout(run(options.files, jobs, work, std::cout));
}

int convertCommand(const std::vector<std::string>& args, const TraceOps& ops) {
    Options options;
    std::string error;
    if (!parseOptions(args, {"--to", "--output-dir", "--output"}, options, error))
        return usageError(error);
    if (options.to.empty()) return usageError("convert needs --to scf, fasta or fastq here");
    const Target* target = targetNamed(options.to);
    if (!target) return usageError("--to must be scf, fasta or fastq, not '" + options.to + "'");
    if (options.files.empty()) return usageError("convert takes at least one FILE");
    const bool toFolder = !options.outputDir.empty();
    if (toFolder == options.outputGiven)
        return usageError("convert --to needs either --output-dir DIR or --output OUT");
    const unsigned jobs = options.jobs ? options.jobs : defaultJobs();
    if (toFolder) return convertToFolder(options, *target, jobs, ops);
    if (target->record) return convertToOne(options, *target, jobs, ops);

    // A format of one record per file: --output names the file of one input.
    if (options.output == "-" || options.files.size() != 1)
        return usageError(std::string("--to ") + target->name +
                          " writes one file per input: use --output-dir DIR, or --output OUT "
                          "with one FILE");
    if (isAnInput(options.output, options.files))
        return fileError(options.output, "cannot write: it is the input file");
    auto container = std::make_unique<read>();
    const std::string loadError = loadInto(*container, options.files, 0, ops);
    if (!loadError.empty()) {
        cli::sayError(loadError);
        return 1;
    }
    const std::string saveError = ops.save(*container, target->mode, options.output);
    return saveError.empty() ? 0 : fileError(options.output, saveError);
}

}  // namespace batch
