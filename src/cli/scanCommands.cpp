// primers and find: scans of a trace's called sequence.
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cliMessages.h"
#include "cli/commands.h"
#include "cli/traceFiles.h"
#include "formats/read.h"
#include "sequence/meltingTemperature.h"
#include "sequence/sequence.h"

namespace {

// Takes the smaller of the stated base count and the array's real size, so a count larger than the
// array never reads past its end. The cast is needed because the bases are stored as unsigned
// bytes.
std::string calledBasesOf(const Read& r) {
    const std::size_t n = std::min<std::size_t>(r.bases, r.base.size());
    return std::string(reinterpret_cast<const char*>(r.base.data()), n);
}

// Splits the arguments of primers/find into positional ones and options.
struct ScanArgs {
    std::vector<std::string> positional;
    bool reverse = false;
    int length = 17;
};

// Stops at the first bad option and returns false with the reason in `error`; `parsed` may then be
// half filled. Without `allowLength`, --length falls through to the unknown options, which is how
// find refuses it.
bool parseScanArgs(const std::vector<std::string>& args, bool allowLength, ScanArgs& parsed,
                   std::string& error) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Only a leading double dash makes an option, so "-" and "-x.ab1" are positional. After a
        // bare "--" even "--reverse" is taken as a file name or search string.
        if (optionsEnded || a.size() < 2 || a[0] != '-' || a[1] != '-') {
            parsed.positional.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
        } else if (a == "--reverse") {
            parsed.reverse = true;
        } else if (allowLength && (a == "--length" || a.rfind("--length=", 0) == 0)) {
            std::string value;
            if (a == "--length") {
                if (i + 1 >= args.size()) {
                    error = "--length needs a value (17, 18 or 19)";
                    return false;
                }
                // Steps over the value, so that the loop does not take it for a positional
                // argument as well.
                value = args[++i];
            } else {
                // 9 is the length of "--length=", so "--length=18" leaves "18".
                value = a.substr(9);
            }
            // Comparing the text refuses forms such as "017" or "17x" and leaves std::stoi nothing
            // it could throw on.
            if (value == "17" || value == "18" || value == "19") {
                parsed.length = std::stoi(value);
            } else {
                error = "--length must be 17, 18 or 19, not '" + value + "'";
                return false;
            }
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    return true;
}

}  // namespace

int cmdPrimers(const std::vector<std::string>& args) {
    ScanArgs parsed;
    std::string error;
    if (!parseScanArgs(args, true, parsed, error)) return cli::usageError(error);
    if (parsed.positional.size() != 1) return cli::usageError("primers takes exactly one FILE");
    auto container = std::make_unique<read>();
    int status = 0;
    if (!cli::loadTrace(*container, parsed.positional[0], status)) return status;
    std::string bases = calledBasesOf(container->calcRead);
    // The scan then runs on the reverse complement, so the printed positions count from the start
    // of that strand, not of the read as called.
    if (parsed.reverse) bases = reverseComplementOf(bases);
    const PrimerScan scan = scanForPrimers(bases, parsed.length);
    for (std::size_t i = 0; i < scan.fundOrte.size() && i < scan.primer.size(); ++i) {
        const std::string& prim = scan.primer[i];
        const std::optional<double> tm = meltingTemperature(prim);
        // The "-" stays in the temperature column when no melting temperature comes back, which
        // keeps four columns in each row.
        char gc[32], temperature[32] = "-";
        std::snprintf(gc, sizeof gc, "%.1f", gcPercent(prim));
        if (tm) std::snprintf(temperature, sizeof temperature, "%.1f", *tm);
        // Hits are counted from 0 and printed from 1: a primer at index 0 is shown at position 1.
        std::cout << scan.fundOrte[i] + 1 << '\t' << prim << '\t' << gc << '\t' << temperature
                  << '\n';
    }
    // Flushing before the test lets a failed write, such as to a full disk, show in the stream's
    // state and so in the exit status.
    std::cout.flush();
    return std::cout ? 0 : cli::fileError("standard output", "write failed");
}

int cmdFind(const std::vector<std::string>& args) {
    ScanArgs parsed;
    std::string error;
    if (!parseScanArgs(args, false, parsed, error)) return cli::usageError(error);
    if (parsed.positional.size() != 2) return cli::usageError("find takes FILE and STRING");
    auto container = std::make_unique<read>();
    int status = 0;
    if (!cli::loadTrace(*container, parsed.positional[0], status)) return status;
    std::string bases = calledBasesOf(container->calcRead);
    if (parsed.reverse) bases = reverseComplementOf(bases);
    // A search without hits prints nothing and still exits with 0.
    for (int hit : findSequenceHits(bases, parsed.positional[1])) std::cout << hit + 1 << '\n';
    std::cout.flush();
    return std::cout ? 0 : cli::fileError("standard output", "write failed");
}

