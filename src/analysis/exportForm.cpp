/*
 * Rewrites a read in place for export: it works out letters, qualities and the range to keep from
 * the untouched record, then swaps in new arrays cut to that range.
 */
#include "analysis/exportForm.h"

#include <algorithm>

#include "formats/quality.h"
#include "model/ranger.h"

namespace analysis {

ExportOutcome applyExportForm(Read& record, const ExportForm& form) {
    ExportOutcome outcome;
    if (form.plain()) return outcome;
    const ShownRead trace = processedRead(record);
    // Every letter the writers would write (also those past the last peak,
    // which a damaged file can hold) with its quality.
    const std::size_t n = std::min<std::size_t>(record.bases, record.base.size());
    std::string letters(reinterpret_cast<const char*>(record.base.data()), n);
    std::vector<int> qualities = baseQualities(record);
    // Gives each letter a quality, 0 where the record has none.
    qualities.resize(n, 0);

    std::size_t from = 0, to = n;
    if (form.trim) {
        outcome.clear = clearRange(trace.qualities, form.cutoff);
        // From is 0-based and to is exclusive: a clear range of 21 to 400 gives 20 and 400, so 380
        // bases.
        from = outcome.clear.empty() ? 0 : std::size_t(outcome.clear.start - 1);
        to = outcome.clear.empty() ? 0 : std::size_t(outcome.clear.end);
    }
    if (form.mixed) {
        const std::vector<MixedCall> calls = mixedCalls(trace, form.ratio);
        for (std::size_t i = 0; i < calls.size(); ++i) {
            letters[i] = calls[i].code;
            // Mixed bases outside the kept range are not counted.
            if (calls[i].mixed() && i >= from && i < to) ++outcome.mixedBases;
        }
    }

    const std::size_t kept = to - from;
    // There may be fewer peaks than letters: with 390 peaks, from 20 and 380 bases kept, 370
    // remain.
    const std::size_t keptPeaks =
        record.peak_Index.size() > from ? std::min(kept, record.peak_Index.size() - from) : 0;
    Array<uint_1> base(kept), quality(kept);
    Array<uint_4> peaks(keptPeaks);
    for (std::size_t i = 0; i < kept; ++i) {
        base[i] = static_cast<uint_1>(letters[from + i]);
        // Held to 0 to 255, as the value is stored in one byte.
        quality[i] = static_cast<uint_1>(std::min(255, std::max(0, qualities[from + i])));
    }
    for (std::size_t i = 0; i < keptPeaks; ++i) peaks[i] = record.peak_Index[from + i];
    record.base = base;
    record.quality = quality;
    record.peak_Index = peaks;
    record.bases = static_cast<uint_4>(kept);
    return outcome;
}

}  // namespace analysis
