/*
 * Points a print source at the arrays inside a shown read and shares its ownership.
 */
#include "print/printRead.h"

#include "formats/shownRead.h"

PrintSource printSourceOf(std::shared_ptr<const ShownRead> shown) {
    PrintSource source;
    if (!shown) return source;
    for (int ch = 0; ch < 4; ++ch) source.channels[ch] = &shown->channels[ch];
    source.samples = shown->samples;
    source.maxValue = shown->maxValue;
    source.bases = &shown->bases;
    source.peaks = &shown->peaks;
    source.peakOrder = &shown->peakOrder;
    // Moved last because the lines above read through `shown`; the record stays put, so their
    // pointers hold.
    source.owner = std::move(shown);
    return source;
}
