// Feeds arbitrary bytes to the trace container and analyses what it
// recognised: the clear range, the mixed calls, the figures and the
// trimmed and mixed export forms. Sanitizers report memory faults, the
// checks below results that the read could not give.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/exportForm.h"
#include "analysis/readAnalysis.h"
#include "formats/read.h"

namespace {

void check(bool holds) {
    if (!holds) __builtin_trap();
}

void analyse(const Read& record) {
    const ShownRead trace = analysis::processedRead(record);
    const int bases = static_cast<int>(trace.bases.size());
    check(trace.peaks.size() == trace.bases.size());
    check(trace.qualities.empty() || trace.qualities.size() == trace.bases.size());
    for (int peak : trace.peaks) check(peak >= 0 && (trace.samples == 0 || peak < trace.samples));

    const analysis::ReadMetrics m = analysis::readMetrics(trace, 0.05, 0.25);
    check(m.bases == bases);
    check(m.clear.empty() || (m.clear.start >= 1 && m.clear.start <= m.clear.end && m.clear.end <= bases));
    check(m.mixed >= 0 && m.mixed <= bases);
    if (m.crl) check(*m.crl >= 0 && *m.crl <= bases);
    if (m.qv20) check(*m.qv20 >= 0 && *m.qv20 <= bases);

    const std::vector<analysis::MixedCall> calls = analysis::mixedCalls(trace, 0.05);
    check(calls.size() == trace.bases.size());
    for (std::size_t i = 0; i < calls.size(); ++i)
        check(calls[i].mixed() || calls[i].code == trace.bases[i]);

    const analysis::ClearSamples span =
        analysis::clearSamples(trace.peaks, m.clear, trace.samples);
    if (span.any) check(span.from <= span.to);

    Read copy = record;
    analysis::ExportForm form;
    form.trim = form.mixed = true;
    const analysis::ExportOutcome outcome = analysis::applyExportForm(copy, form);
    check(copy.bases <= record.bases);
    check(copy.base.size() == copy.bases && copy.quality.size() == copy.bases);
    check(outcome.clear == m.clear);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    class read container;  // `class`: unistd.h declares a function read
    TraceStream stream;
    stream.assign(data, size);
    container.transformFile(&stream);
    if (container.isAbi || container.isScf) analyse(container.calcRead);
    return 0;
}
