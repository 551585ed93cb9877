/*
 * Fetches figures for trace files from an outside Python script and returns them as parsed JSON. A
 * trial import of Biopython runs first, so a missing package gives a different message from a
 * script that fails. A failed step returns an empty vector, with the reason in `why` if the caller
 * passed one.
 */
#include "independentFigures.h"

#include <sstream>

#include "interop_support.h"

namespace interop {

std::vector<nlohmann::json> independentFigures(const std::vector<std::string>& files,
                                               const std::string& cutoff,
                                               const std::string& ratio, std::string* why) {
    // Debian's own Python: Biopython is its package, not another Python's.
    const std::string python = "/usr/bin/python3";
    const RunResult probe = run({python, "-c", "import Bio.SeqIO.AbiIO"});
    if (probe.status != 0) {
        if (why) *why = python + " cannot import Biopython (package python3-biopython)";
        return {};
    }
    std::vector<std::string> argv = {python, INDEPENDENT_FIGURES_SCRIPT, cutoff, ratio};
    argv.insert(argv.end(), files.begin(), files.end());
    const RunResult r = run(argv);
    if (r.status != 0) {
        if (why) *why = "independent_figures.py failed: " + r.err;
        return {};
    }
    std::vector<nlohmann::json> out;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) out.push_back(parseJson(line));
    // Results belong to files by position, so a line too many or too few would shift them; the
    // whole result is then given up.
    if (out.size() != files.size()) {
        if (why) *why = "independent_figures.py gave " + std::to_string(out.size()) + " lines";
        return {};
    }
    return out;
}

std::vector<std::string> analysisTraces(std::string* why) {
    std::vector<std::string> paths;
    // Stops at the first trace that cannot be had and drops the paths gathered before it: the
    // caller gets the full set or nothing.
    for (const char* name : {"310.ab1", "3100.ab1", "3730.ab1", "A6_1-DB3.ab1", "no_smpl1.ab1",
                             "nonascii_encoding.ab1"}) {
        const std::string path = realTrace(name, why);
        if (path.empty()) return {};
        paths.push_back(path);
    }
    return paths;
}

}  // namespace interop
