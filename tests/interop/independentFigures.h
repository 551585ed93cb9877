// The figures of real traces computed apart from the program under test,
// by independent_figures.py (Biopython's ABIF parser, plain definitions and
// Biopython's own ABI trimming).
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace interop {

// One JSON object per file, in the order given (keys: see the script);
// empty with `why` set when Python with Biopython is missing or the script
// fails.
std::vector<nlohmann::json> independentFigures(const std::vector<std::string>& files,
                                               const std::string& cutoff,
                                               const std::string& ratio, std::string* why);

// The real traces the analysis is checked on, unpacked (see realTrace);
// empty with `why` set when one is missing.
std::vector<std::string> analysisTraces(std::string* why);

}  // namespace interop
