// convert: one trace file to SCF, FASTA or FASTQ; its batch forms are in
// batchCommands.cpp.
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "cli/analysisOptions.h"
#include "cli/batch.h"
#include "cli/batchCommands.h"
#include "cli/cliMessages.h"
#include "cli/commands.h"
#include "cli/traceFiles.h"
#include "formats/read.h"

namespace {

// The extension as the save command sees it: the text after the last "." of
// the file name (without folder), in lower case.
std::string extensionOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0) return "";
    std::string extension = name.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// The writer each output ending chooses (mode as read::writeFile takes it).
struct Ending {
    const char* extension;
    int mode;
};
const Ending kEndings[] = {
    {"scf", 2}, {"fas", 1}, {"fasta", 1}, {"fa", 1}, {"fna", 1}, {"fastq", 3}, {"fq", 3},
};

}  // namespace

// convert takes --force (before any "--"): a file cut short is converted as
// far as it goes instead of being refused; --trim [--cutoff C] and --mixed
// [--ratio R] give trimmed or mixed FASTA and FASTQ, in every form of the
// command.
int cmdConvert(const std::vector<std::string>& arguments) {
    std::vector<std::string> args = arguments;
    const bool force = batch::takeFlag(args, "--force");
    cli::AnalysisOptions analysisOptions;
    analysis::ExportForm form;
    std::string error;
    if (!cli::takeAnalysisOptions(args, {"--trim", "--mixed", "--cutoff", "--ratio"},
                                  analysisOptions, error) ||
        !cli::exportFormOf(analysisOptions, form, error))
        return cli::usageError(error);
    const char* const notForScf = "--trim and --mixed apply to FASTA and FASTQ, not to SCF";
    const batch::TraceOps ops = cli::withExportForm(cli::traceOps(!force), form);
    if (batch::isBatchConvert(args)) {
        if (!form.plain() && cli::optionValue(args, "--to") == "scf")
            return cli::usageError(notForScf);
        return batch::convertCommand(args, ops);
    }
    if (args.size() != 2) return cli::usageError("convert takes FILE and OUT");
    const std::string& in = args[0];
    const std::string& out = args[1];
    const std::string extension = extensionOf(out);
    int mode = 0;
    for (const Ending& ending : kEndings)
        if (extension == ending.extension) mode = ending.mode;
    if (mode == 0)
        return cli::usageError(out + ": unsupported output name: it must end in .scf, .fasta, "
                                     ".fas, .fa, .fna, .fastq or .fq");
    if (mode == 2 && !form.plain()) return cli::usageError(notForScf);

    auto container = std::make_unique<read>();
    const std::string loadWhy = ops.load(*container, in);
    if (!loadWhy.empty()) return cli::loadError(in, loadWhy);
    const std::string why = cli::saveFailure(*container, mode, out);
    return why.empty() ? 0 : cli::fileError(out, why);
}

