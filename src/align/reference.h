// Reference sequences a read is checked against: FASTA files of one or more
// records and GenBank flat files, read into memory with their names,
// topology and (GenBank) feature names and spans.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace align {

// The most bases a reference file may hold, over all its records.
constexpr std::size_t kMaxReferenceBases = 50'000'000;

// A named span of a GenBank record, 1-based inclusive on the forward
// strand; `complement` when the feature lies on the other strand.
struct Feature {
    std::string kind;  // "CDS", "gene", "promoter", ...
    std::string name;  // /label, /gene, /product or /note, else the kind
    long start = 0;
    long end = 0;
    bool complement = false;
};

struct ReferenceRecord {
    std::string name;
    std::string sequence;  // upper-case IUPAC letters, U written as T
    bool circular = false;
    std::vector<Feature> features;
};

struct ReferenceFile {
    std::vector<ReferenceRecord> records;
};

// Reads FASTA (first character '>' or ';') or GenBank (first line LOCUS)
// text. In FASTA, blanks inside sequence lines are skipped; in GenBank's
// ORIGIN block the position numbers and blanks are. Any other character
// that is no IUPAC nucleotide letter (either case) or '*' ends reading with
// an error naming the line. More than kMaxReferenceBases bases in all are
// refused. False with `error` set on failure.
bool parseReference(const char* text, std::size_t size, ReferenceFile& out, std::string& error);

// Reads the file `path` (a regular file) as parseReference does.
bool loadReference(const std::string& path, ReferenceFile& out, std::string& error);

// The record called `name`, or the first one when `name` is empty; null
// when there is no such record.
const ReferenceRecord* findRecord(const ReferenceFile& file, const std::string& name);

// The names of the records, in file order, for error messages and choosers.
std::string recordNames(const ReferenceFile& file);

}  // namespace align
