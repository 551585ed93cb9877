// qc: the quality figures of each read, one line per file (a table with a
// header line, or JSON Lines), in the order of the files.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/readAnalysis.h"
#include "cli/analysisOptions.h"
#include "cli/batch.h"
#include "cli/cliMessages.h"
#include "cli/commands.h"
#include "cli/traceFiles.h"
#include "formats/read.h"

namespace {

using cli::AnalysisOptions;

using Json = nlohmann::ordered_json;

// The columns of the table, and the keys of the JSON objects.
const char* const kColumns[] = {"file",     "sample",    "bases",       "qv20",
                                "mean_quality", "trace_score", "crl",   "clear_start",
                                "clear_end",   "mixed",     "signal_g",   "signal_a",
                                "signal_t",    "signal_c"};
constexpr std::size_t kColumnCount = sizeof kColumns / sizeof kColumns[0];

// One row: each value as text, unset when it is empty.
using Row = std::vector<std::optional<std::string>>;

std::string oneDecimal(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

std::optional<std::string> textOf(const std::optional<int>& value) {
    if (!value) return std::nullopt;
    return std::to_string(*value);
}

std::optional<std::string> textOf(const std::optional<double>& value) {
    if (!value) return std::nullopt;
    return oneDecimal(*value);
}

Row rowOf(const std::string& file, const std::string& sample, const analysis::ReadMetrics& m) {
    Row row(kColumnCount);
    row[0] = file;
    row[1] = cli::latin1ToUtf8(sample);
    row[2] = std::to_string(m.bases);
    row[3] = textOf(m.qv20);
    row[4] = textOf(m.meanQuality);
    row[5] = textOf(m.traceScore);
    row[6] = textOf(m.crl);
    if (!m.clear.empty()) {
        row[7] = std::to_string(m.clear.start);
        row[8] = std::to_string(m.clear.end);
    }
    row[9] = std::to_string(m.mixed);
    for (int k = 0; k < 4; ++k) row[10 + k] = textOf(m.signal[k]);
    return row;
}

// A table cell: a tab or a line end inside a value (a file or sample name
// may hold them) becomes a space, so every line keeps its columns.
std::string cell(const std::optional<std::string>& value) {
    std::string text = value.value_or("");
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return text;
}

void writeTableRow(std::ostream& out, const Row& row) {
    for (std::size_t i = 0; i < row.size(); ++i) out << (i ? "\t" : "") << cell(row[i]);
    out << '\n';
}

// Numbers stay numbers (with the table's one decimal), texts strings, and
// empty values null. Bytes that are not UTF-8 in a file name are replaced.
void writeJsonRow(std::ostream& out, const Row& row) {
    Json object = Json::object();
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (!row[i]) {
            object[kColumns[i]] = nullptr;
        } else if (i < 2) {
            object[kColumns[i]] = *row[i];
        } else if (row[i]->find('.') != std::string::npos) {
            object[kColumns[i]] = std::strtod(row[i]->c_str(), nullptr);
        } else {
            object[kColumns[i]] = std::strtoll(row[i]->c_str(), nullptr, 10);
        }
    }
    out << object.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace

int cmdQc(const std::vector<std::string>& args) {
    std::vector<std::string> rest = args;
    AnalysisOptions options;
    std::string error;
    if (!cli::takeAnalysisOptions(rest, {"--cutoff", "--ratio", "--json"}, options, error))
        return cli::usageError(error);
    batch::Options parsed;
    if (!batch::parseOptions(rest, {}, parsed, error)) return cli::usageError(error);
    if (parsed.files.empty()) return cli::usageError("qc takes at least one FILE");
    const batch::TraceOps ops = cli::traceOps();
    const double cutoff = options.cutoff.value_or(analysis::kDefaultCutoff);
    const double ratio = options.ratio.value_or(analysis::kDefaultRatio);
    const auto writeRow = options.json ? writeJsonRow : writeTableRow;

    if (!options.json) {
        Row header(kColumns, kColumns + kColumnCount);
        writeTableRow(std::cout, header);
    }
    const batch::Work work = [&](std::size_t i, std::ostream& out) -> std::string {
        const std::string& file = parsed.files[i];
        auto container = std::make_unique<read>();
        std::string why = ops.load(*container, file);
        if (!why.empty()) {
            // The file's row with empty values keeps the table's lines in
            // step with the files.
            Row empty(kColumnCount);
            empty[0] = file;
            writeRow(out, empty);
            const bool named = why.size() >= file.size() &&
                               why.compare(why.size() - file.size(), file.size(), file) == 0;
            return named ? why : file + ": " + why;
        }
        const analysis::ReadMetrics metrics =
            analysis::readMetrics(analysis::processedRead(container->calcRead), cutoff, ratio);
        writeRow(out, rowOf(file, container->sampleName(), metrics));
        return "";
    };
    const unsigned jobs = parsed.jobs ? parsed.jobs : batch::defaultJobs();
    const batch::Outcome outcome = batch::run(parsed.files, jobs, work, std::cout);
    std::cout.flush();
    if (outcome.sinkFailed || !std::cout) return cli::fileError("standard output", "write failed");
    return outcome.failed ? 1 : 0;
}
