/*
 * Gathers from one processed trace what the aligner needs, by running the clear-range and
 * mixed-base analyses on it and then handing over its bases and qualities.
 */
#include "align/readInput.h"

#include "analysis/readAnalysis.h"
#include "formats/shownRead.h"

namespace align {

ReadInput readInputOf(const Read& processed) {
    ShownRead trace = analysis::processedRead(processed);
    ReadInput input;
    const analysis::ClearRange clear = analysis::clearRange(trace.qualities);
    input.clearStart = clear.start;
    input.clearEnd = clear.end;
    const std::vector<analysis::MixedCall> calls = analysis::mixedCalls(trace);
    input.mixedCode.reserve(calls.size());
    input.mixedSecondary.reserve(calls.size());
    for (const analysis::MixedCall& call : calls) {
        input.mixedCode.push_back(call.code);
        input.mixedSecondary.push_back(call.secondary);
    }
    // Moved last, because both analyses above read the trace; a move before them would leave them
    // without bases or qualities.
    input.bases = std::move(trace.bases);
    input.qualities = std::move(trace.qualities);
    return input;
}

}  // namespace align
