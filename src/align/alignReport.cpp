/*
 * Turns one read's alignment into a finished text in memory: tab-separated lines, a JSON object or
 * a VCF. The three writers walk the same list of differences and share small helpers for quality,
 * orientation and rounding, so the formats agree on them. TSV and JSON print each difference as it
 * stands. VCF first turns each into zero, one or two records with the anchor bases that format
 * needs, then sorts them by position. The caller gets the string; nothing is written to disk here.
 */
#include "align/alignReport.h"

#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace align {

namespace {

// A negative quality stands for no value. The dot is VCF's mark for a missing value, and the TSV
// column uses it as well.
std::string qualityText(int quality) { return quality < 0 ? "." : std::to_string(quality); }

const char* orientationName(const Alignment& a) { return a.reverse ? "reverse" : "forward"; }

// One VCF data line's fields from POS to the genotype.
struct VcfRecord {
    long pos = 0;
    std::string ref;
    std::string alt;
    int quality = -1;
    const char* kind = "";
    // Substitutions, insertions and deletions keep this single-allele call; a mixed base replaces
    // it with a two-allele one.
    const char* genotype = "1";
};

// The position counts from 1 and must lie between 1 and the sequence's length, because position 1
// reads index 0.
char referenceBase(const ReferenceRecord& reference, long pos1) {
    return reference.sequence[static_cast<std::size_t>(pos1 - 1)];
}

// The VCF records of one difference. Indels carry the reference base before
// them (after them at the reference's first base); a deletion across a
// circular reference's origin is written as its two halves.
void vcfRecords(const ReferenceRecord& reference, const Difference& d,
                std::vector<VcfRecord>& out) {
    const long length = static_cast<long>(reference.sequence.size());
    VcfRecord r;
    r.quality = d.quality;
    r.kind = kindName(d.kind);
    switch (d.kind) {
    case Kind::sub:
        r.pos = d.refPos;
        r.ref = d.ref;
        r.alt = d.read;
        out.push_back(r);
        return;
    case Kind::mixed: {
        r.pos = d.refPos;
        r.ref = d.ref;
        const std::string one(1, d.first), two(1, d.second);
        // When one of the two bases is the reference's own, only the other is an alternative.
        // Reference A with A and G gives ALT G and 0/1, in whichever order the two come.
        if (d.ref == one || d.ref == two) {
            r.alt = d.ref == one ? two : one;
            r.genotype = "0/1";
        } else {
            // Neither base is the reference's, so both are listed and numbered from 1: reference A
            // with C and G gives ALT "C,G" and 1/2.
            r.alt = one + "," + two;
            r.genotype = "1/2";
        }
        out.push_back(r);
        return;
    }
    case Kind::ins:
        if (d.refPos < 1) return;
        r.pos = d.refPos;
        // The inserted bases follow the base at refPos, which is therefore the anchor: "GG" after
        // an A at 10 becomes POS 10, REF A, ALT AGG.
        r.ref = std::string(1, referenceBase(reference, d.refPos));
        r.alt = r.ref + d.read;
        out.push_back(r);
        return;
    case Kind::del: {
        const long size = static_cast<long>(d.ref.size());
        // A deletion that runs past the last base has wrapped round the origin. With length 100,
        // refPos 99 and four deleted bases the last one would be 102, so head is 2: two bases go
        // from 99 and two from 1.
        if (d.refPos + size - 1 > length) {
            // Across the origin: the part up to the end, then the part from 1.
            const long head = length - d.refPos + 1;
            Difference end = d, start = d;
            end.ref = d.ref.substr(0, static_cast<std::size_t>(head));
            start.refPos = 1;
            start.ref = d.ref.substr(static_cast<std::size_t>(head));
            // The first half ends exactly on the last base and the second begins at 1, so for a
            // deletion no longer than the reference neither splits again. Both copies keep the
            // quality and kind of the whole.
            vcfRecords(reference, end, out);
            vcfRecords(reference, start, out);
            return;
        }
        if (d.refPos > 1) {
            // POS is the anchor's place, one before the first deleted base: "CG" deleted at 5
            // after an A becomes POS 4, REF ACG, ALT A.
            r.pos = d.refPos - 1;
            const std::string anchor(1, referenceBase(reference, r.pos));
            r.ref = anchor + d.ref;
            r.alt = anchor;
        } else {
            // With the whole reference deleted there is no base left to anchor on, and size + 1
            // would lie past its end.
            if (size >= length) return;
            r.pos = 1;
            // Nothing precedes base 1, so the base after the deletion is the anchor: "AC" deleted
            // before a T gives POS 1, REF ACT, ALT T.
            const std::string anchor(1, referenceBase(reference, size + 1));
            r.ref = d.ref + anchor;
            r.alt = anchor;
        }
        out.push_back(r);
        return;
    }
    }
}

}  // namespace

std::string identityText(double identity) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", identity);
    return text;
}

std::string tsvReport(const ReportInput& input) {
    const Alignment& a = input.alignment;
    std::string out;
    out += "# reference\t" + input.reference.name + "\n";
    out += "# length\t" + std::to_string(input.reference.sequence.size()) + "\n";
    out += std::string("# circular\t") + (input.reference.circular ? "yes" : "no") + "\n";
    out += std::string("# orientation\t") + orientationName(a) + "\n";
    out += "# ref_span\t" + std::to_string(a.refStart) + "-" + std::to_string(a.refEnd) + "\n";
    out += "# read_span\t" + std::to_string(a.readStart) + "-" + std::to_string(a.readEnd) + "\n";
    out += "# identity\t" + identityText(a.identity) + "\n";
    out += "# score\t" + std::to_string(a.score) + "\n";
    out += "# differences\tsub " + std::to_string(a.count(Kind::sub)) + ", ins " +
           std::to_string(a.count(Kind::ins)) + ", del " + std::to_string(a.count(Kind::del)) +
           ", mixed " + std::to_string(a.count(Kind::mixed)) + "\n";
    // These column names must stay in the order in which the loop below joins the fields.
    out += "ref_pos\tref\tread\tread_pos\tquality\tkind\n";
    for (const Difference& d : a.differences)
        out += std::to_string(d.refPos) + "\t" + d.ref + "\t" + d.read + "\t" +
               std::to_string(d.readPos) + "\t" + qualityText(d.quality) + "\t" +
               kindName(d.kind) + "\n";
    return out;
}

// The ordered JSON type keeps keys in the order they are set here, where the plain one would sort
// them by name.
std::string jsonReport(const ReportInput& input) {
    using Json = nlohmann::ordered_json;
    const Alignment& a = input.alignment;
    Json out;
    out["reference"] = input.reference.name;
    out["length"] = input.reference.sequence.size();
    out["circular"] = input.reference.circular;
    out["orientation"] = orientationName(a);
    out["ref_start"] = a.refStart;
    out["ref_end"] = a.refEnd;
    out["read_start"] = a.readStart;
    out["read_end"] = a.readEnd;
    // Going through the printed text and back gives a number rounded just as in the TSV: 98.7654
    // becomes 98.77.
    out["identity"] = std::stod(identityText(a.identity));
    out["score"] = a.score;
    Json differences = Json::array();
    for (const Difference& d : a.differences) {
        Json item;
        item["ref_pos"] = d.refPos;
        item["ref"] = d.ref;
        item["read"] = d.read;
        item["read_pos"] = d.readPos;
        // A default-built value is JSON null, so a missing quality cannot be mistaken for a
        // number.
        item["quality"] = d.quality < 0 ? Json() : Json(d.quality);
        item["kind"] = kindName(d.kind);
        differences.push_back(item);
    }
    out["differences"] = differences;
    // Names come from files: bytes that are no UTF-8 are replaced.
    return out.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string vcfReport(const ReportInput& input) {
    const ReferenceRecord& reference = input.reference;
    std::string out = "##fileformat=VCFv4.2\n##source=lumtra-trace align\n";
    if (!input.referencePath.empty()) out += "##reference=file://" + input.referencePath + "\n";
    // The ID has to be the same name that the data lines put in the CHROM column.
    out += "##contig=<ID=" + reference.name +
           ",length=" + std::to_string(reference.sequence.size()) + ">\n";
    out += "##INFO=<ID=KIND,Number=1,Type=String,Description=\"Kind of difference: sub, ins, "
           "del or mixed\">\n";
    out += "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n";
    out += "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\t" +
           (input.sampleName.empty() ? std::string("read") : input.sampleName) + "\n";
    std::vector<VcfRecord> records;
    for (const Difference& d : input.alignment.differences) vcfRecords(reference, d, records);
    // Differences can yield records out of order: the second half of a deletion across the origin
    // sits at 1 but is added after the first. Records at the same position keep the order of their
    // differences.
    std::stable_sort(records.begin(), records.end(),
                     [](const VcfRecord& x, const VcfRecord& y) { return x.pos < y.pos; });
    for (const VcfRecord& r : records)
        out += reference.name + "\t" + std::to_string(r.pos) + "\t.\t" + r.ref + "\t" + r.alt +
               "\t" + qualityText(r.quality) + "\t.\tKIND=" + r.kind + "\tGT\t" + r.genotype + "\n";
    return out;
}

}  // namespace align
