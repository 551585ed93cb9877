
/*
 * Aligns traces to one reference record and reports the differences in a chosen format. cmdAlign
 * picks out its own two options, leaves the rest to the batch parser and loads the reference once;
 * alignOne then turns each trace into report text. Without an output folder the single report goes
 * to standard output, otherwise batch::run drives a work function that saves one file per trace.
 */
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <system_error>

#include "align/alignReport.h"
#include "align/readInput.h"
#include "cli/batch.h"
#include "cli/cliMessages.h"
#include "cli/commands.h"
#include "cli/traceFiles.h"
#include "formats/atomicFile.h"
#include "formats/read.h"

namespace {

// Ties the word given to --format to the output file's extension and the function that builds the
// report. The error text for a wrong --format lists the names by hand, so it has to change along
// with the table.
struct Format {
    const char* name;
    const char* extension;
    std::string (*write)(const align::ReportInput&);
};
const Format kFormats[] = {
    {"tsv", ".tsv", align::tsvReport},
    {"json", ".json", align::jsonReport},
    {"vcf", ".vcf", align::vcfReport},
};

std::string leafOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Aligns the trace `path` to `reference` and writes the report into `text`:
// "" on success, else the error line without the program's name.
std::string alignOne(const std::string& path, const align::ReferenceRecord& reference,
                     const std::string& referencePath, const Format& format, std::string& text) {
    auto container = std::make_unique<read>();
    const std::string why = cli::loadFailure(*container, path);
    if (!why.empty()) {
        // A reason that already ends with the path is passed on as it is, so the path is not
        // printed twice. The size test comes first because the subtraction would wrap around for a
        // reason shorter than the path.
        if (why.size() >= path.size() && why.compare(why.size() - path.size(), path.size(), path) == 0)
            return why;
        return path + ": " + why;
    }
    const align::Alignment alignment =
        align::alignRead(align::readInputOf(container->calcRead), reference);
    if (!alignment.aligned) return path + ": " + alignment.why;
    std::error_code ec;
    // With ec this call reports failure instead of throwing; the report then carries the reference
    // path as the user typed it.
    const std::string absolute = std::filesystem::absolute(referencePath, ec).string();
    text = format.write({reference, alignment, leafOf(path), ec ? referencePath : absolute});
    return "";
}

}  // namespace

// Options are checked before the reference is read, and the reference before any trace, so a wrong
// command line or an unknown record ends the command with nothing written.
int cmdAlign(const std::vector<std::string>& args) {
    using cli::usageError;
    // --record and --format are this command's own; the rest are the batch
    // options.
    std::string record, formatName = "tsv";
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") {
            // The "--" is handed on together with what follows it, so a file named "--format"
            // after it is not taken for the option here.
            rest.insert(rest.end(), args.begin() + static_cast<long>(i), args.end());
            break;
        }
        for (const char* option : {"--record", "--format"}) {
            const std::string name = option;
            std::string value;
            bool given = false;
            if (a == name) {
                if (i + 1 >= args.size()) return usageError(name + " needs a value");
                value = args[++i];
                given = true;
            } else if (a.rfind(name + "=", 0) == 0) {
                // For "--format=json" the name has 8 characters; one more skips the "=" and leaves
                // "json".
                value = a.substr(name.size() + 1);
                given = true;
            }
            if (!given) continue;
            (name == "--record" ? record : formatName) = value;
            // A continue would only move on to the next option name; the jump also passes the
            // push_back, which would hand the option to the batch parser. A repeated option
            // overwrites its earlier value.
            goto next;
        }
        rest.push_back(a);
    next:;
    }
    const Format* format = nullptr;
    for (const Format& f : kFormats)
        if (formatName == f.name) format = &f;
    if (!format) return usageError("--format must be tsv, json or vcf, not '" + formatName + "'");

    batch::Options options;
    std::string error;
    if (!batch::parseOptions(rest, {"--output-dir"}, options, error)) return usageError(error);
    if (options.files.size() < 2) return usageError("align takes a trace FILE and a reference REF");
    // The last file is the reference: "a.ab1 b.ab1 ref.fa" leaves two traces to align to ref.fa.
    const std::string referencePath = options.files.back();
    options.files.pop_back();
    const bool toFolder = !options.outputDir.empty();
    if (!toFolder && options.files.size() != 1)
        return usageError("align of several files needs --output-dir DIR");

    align::ReferenceFile references;
    if (!align::loadReference(referencePath, references, error)) {
        return cli::fileError(referencePath, error);
    }
    const align::ReferenceRecord* reference = align::findRecord(references, record);
    if (!reference) {
        return cli::fileError(referencePath, "no record named '" + record + "' (records: " +
                                                 align::recordNames(references) + ")");
    }

    if (!toFolder) {
        std::string text;
        const std::string failure =
            alignOne(options.files[0], *reference, referencePath, *format, text);
        if (!failure.empty()) {
            cli::sayError(failure);
            return 1;
        }
        std::cout << text;
        // Flushing before the test brings out a write error that would otherwise stay hidden in
        // the buffer.
        std::cout.flush();
        if (!std::cout) return cli::fileError("standard output", "write failed");
        return 0;
    }

    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(options.outputDir, ec);
    if (ec || !fs::is_directory(options.outputDir, ec)) {
        return cli::fileError(options.outputDir,
                              "cannot create the folder" + (ec ? ": " + ec.message() : std::string()));
    }
    const std::vector<batch::OutputName> names =
        batch::outputNames(options.files, options.outputDir, format->extension);
    // Returns "" on success, else the error line for that trace. It captures by reference, so the
    // names, options and reference must outlive batch::run.
    const batch::Work work = [&](std::size_t i, std::ostream&) -> std::string {
        const std::string& in = options.files[i];
        // A name clash is answered before aligning, so nothing is written under that name for this
        // trace.
        if (!names[i].clash.empty()) return in + ": " + names[i].clash;
        std::string text;
        const std::string failure = alignOne(in, *reference, referencePath, *format, text);
        if (!failure.empty()) return failure;
        int err = 0;
        if (saveFileAtomically(names[i].path.c_str(), text.data(), text.size(), &err)) return "";
        return in + " -> " + names[i].path + ": " + cannotWriteText(err);
    };
    std::ostringstream nothing;
    // A job count of 0 stands for the default.
    const unsigned jobs = options.jobs ? options.jobs : batch::defaultJobs();
    const batch::Outcome outcome = batch::run(options.files, jobs, work, nothing);
    return outcome.failed ? 1 : 0;
}
