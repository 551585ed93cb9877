/*
 * Turns a loaded container into id and value rows for display. informationRows works on the
 * processed record and lets either the SCF or the ABIF helper append its rows first. The quality
 * row and the guessed-order row follow, so the order of the calls is the order of the rows. A
 * container with neither flag set returns early with no rows at all.
 */
#include "formats/infoRows.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "formats/quality.h"
#include "formats/read.h"

namespace {

std::string decimal(unsigned long value) { return std::to_string(value); }

void addAbiRows(const Read& r, std::vector<InfoRow>& rows) {
    char spacing[64] = "";
    // Without a positive spacing the buffer stays empty and the Spacing row below falls back to
    // the text in comSPAC.
    if (r.peakSpacing > 0) std::snprintf(spacing, sizeof spacing, "%.2f", r.peakSpacing);
    const InfoRow abiRows[] = {
        {InfoId::SampleComment, r.comCOMM, {}},
        {InfoId::SampleName, r.comNAME, {}},
        {InfoId::ScanNumbers, decimal(r.samples), {}},
        {InfoId::MachineName, r.comMACH, {}},
        {InfoId::Model, r.comMODL, {}},
        {InfoId::CollectVersion, r.comCOLV, {}},
        {InfoId::StartRun, r.comSTRD + "   " + r.comSTRT, {}},
        {InfoId::StopRun, r.comSTOD + "   " + r.comSTOT, {}},
        {InfoId::GelType, r.comGELN, {}},
        {InfoId::Capillary, r.comLANE, {}},
        {InfoId::AverageSignal,
         "G(" + r.comG + ")  A(" + r.comA + ")  T(" + r.comT + ")  C(" + r.comC + ")", {}},
        {InfoId::Spacing, r.peakSpacing > 0 ? std::string(spacing) : r.comSPAC, {}},
        {InfoId::DyePrimer, r.comDYEP, {}},
        {InfoId::Matrix, r.comMTXF, {}},
        {InfoId::Basecaller, r.comBCAL, {}},
        {InfoId::BasecallerVersion, r.comANAV, {}},
        {InfoId::PrimerPosition, r.comPRIM, {}},
        {InfoId::BaseCallStart, r.comASPt, {}},
        {InfoId::BaseCallStop, r.comAEPt, {}},
    };
    rows.insert(rows.end(), std::begin(abiRows), std::end(abiRows));

    // A base called in lower case counts as well.
    const std::size_t n = std::min<std::size_t>(r.bases, r.base.size());
    unsigned long gc = 0, at = 0;
    // Letters other than these four, such as N, count in neither sum: "GCNa" gives GC(2) and
    // AT(1), so the two need not add up to the number of bases.
    for (std::size_t i = 0; i < n; ++i) {
        switch (r.base[i]) {
            case 'G': case 'g': case 'C': case 'c': ++gc; break;
            case 'A': case 'a': case 'T': case 't': ++at; break;
            default: break;
        }
    }
    rows.push_back({InfoId::Content, "GC(" + decimal(gc) + ")  AT(" + decimal(at) + ")", {}});
}

// Each line of the comment once, walking the text a single time.
void addCommentRows(const Read& r, std::vector<InfoRow>& rows) {
    const std::string comment = infoText(r);
    std::size_t start = 0;
    while (start < comment.size()) {
        std::size_t end = comment.find('\n', start);
        if (end == std::string::npos) end = comment.size();
        const std::size_t equals = comment.find('=', start);
        InfoRow row{InfoId::CommentLine, {}, {}};
        // The search for "=" can run into a later line or give npos; both are at or past `end`, so
        // this line then becomes a key without a value. "A=1\nfoo" gives A with "1", then foo with
        // "-".
        if (equals < end) {
            row.key.assign(comment, start, equals - start);
            row.value.assign(comment, equals + 1, end - equals - 1);
        } else {
            row.key.assign(comment, start, end - start);
        }
        if (row.value.empty()) row.value = "-";
        rows.push_back(std::move(row));
        // Steps over the line feed. One that ends the text adds no row, while an empty line inside
        // it gives an empty key with "-".
        start = end + 1;
    }
}

}  // namespace

std::vector<InfoRow> informationRows(const class read& container) {
    std::vector<InfoRow> rows;
    const Read& r = container.calcRead;
    if (container.isScf)
        addCommentRows(r, rows);
    else if (container.isAbi)
        addAbiRows(r, rows);
    else
        return rows;

    const QualitySummary quality = summariseQualities(baseQualities(r));
    // A record whose values are all 0 counts as having none and gets no row. Qualities 10, 20 and
    // 30 give "QV20+ 2, mean 20.0".
    if (quality.hasValues) {
        char text[96];
        std::snprintf(text, sizeof text, "QV20+ %d, mean %.1f", quality.atLeast20, quality.mean);
        rows.push_back({InfoId::Quality, text, {}});
    }
    if (container.isAbi && (r.channelOrderGuessed || container.rawRead.channelOrderGuessed))
        rows.push_back({InfoId::ChannelOrderGuessed, "GATC", {}});
    return rows;
}
