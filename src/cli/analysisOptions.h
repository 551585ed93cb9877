// The read-analysis options of lumtra-trace: --cutoff C and --ratio R of
// qc and convert, --trim and --mixed of convert, --json of qc; and convert's
// trimmed and mixed FASTA and FASTQ.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/exportForm.h"
#include "cli/batchCommands.h"

namespace cli {

struct AnalysisOptions {
    bool trim = false;
    bool mixed = false;
    bool json = false;
    std::optional<double> cutoff;
    std::optional<double> ratio;
};

// Takes the options named in `wanted` ("--trim", "--mixed", "--json",
// "--cutoff", "--ratio"; the last two with a value, also as --cutoff=C) out
// of `args`, up to a "--". False with `error` set for a bad value: the
// cutoff must be a number from 0.001 to 0.5, the ratio from 0.05 to 0.95.
bool takeAnalysisOptions(std::vector<std::string>& args, const std::vector<std::string>& wanted,
                         AnalysisOptions& parsed, std::string& error);

// The export form convert's options ask for; false with `error` set when
// --cutoff comes without --trim or --ratio without --mixed.
bool exportFormOf(const AnalysisOptions& options, analysis::ExportForm& form, std::string& error);

// The value of the option `name` ("--to") in args (also as --to=X), "" when
// absent.
std::string optionValue(const std::vector<std::string>& args, const std::string& name);

// The trace operations with `form` applied to each read after it loads; a
// trimmed read without a clear range gives a warning and a record without
// bases.
batch::TraceOps withExportForm(const batch::TraceOps& ops, const analysis::ExportForm& form);

}  // namespace cli
