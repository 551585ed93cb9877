// convert: one trace file to SCF, FASTA or FASTQ; its batch forms are in
// batchCommands.cpp.
#include <memory>
#include <string>
#include <vector>

#include "cli/batchCommands.h"
#include "cli/cliMessages.h"
#include "cli/commands.h"
#include "cli/traceFiles.h"
#include "formats/read.h"

namespace {

// The extension as the save command sees it: the text after the last "." of
// the file name (without folder), compared case-sensitively.
std::string extensionOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0) return "";
    return name.substr(dot + 1);
}

}  // namespace

int cmdConvert(const std::vector<std::string>& args) {
    if (batch::isBatchConvert(args)) return batch::convertCommand(args, cli::traceOps());
    if (args.size() != 2) return cli::usageError("convert takes FILE and OUT");
    const std::string& in = args[0];
    const std::string& out = args[1];
    const std::string ext = extensionOf(out);
    int mode = 0;
    if (ext == "scf") mode = 2;
    else if (ext == "fas") mode = 1;
    else if (ext == "fastq") mode = 3;
    else
        return cli::usageError(out + ": unsupported output name: it must end in .scf, .fas or .fastq");

    auto container = std::make_unique<read>();
    int status = 0;
    if (!cli::loadTrace(*container, in, status)) return status;
    const std::string why = cli::saveFailure(*container, mode, out);
    return why.empty() ? 0 : cli::fileError(out, why);
}

