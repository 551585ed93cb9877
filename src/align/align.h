// A read checked against a reference: local alignment with affine gaps of
// the read's bases (its clear range) to the reference and to its reverse
// complement, and the differences between them.
//
// Scores: match +3, mismatch -5, a gap of length k costs 10 + 4 (k - 1).
// An IUPAC letter of the read matches every base it stands for (a reference
// letter matches a read letter when each base the reference letter stands
// for is one the read letter stands for). The striped Smith-Waterman of
// libssw aligns; for a large reference minimap2 finds the locus first and
// libssw aligns exactly there.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "align/reference.h"

namespace align {

constexpr int kMatch = 3;
constexpr int kMismatch = -5;
constexpr int kGapOpen = 10;    // the cost of a gap's first base
constexpr int kGapExtend = 4;   // the cost of each further base

// References longer than this are searched for the read's locus first.
constexpr std::size_t kLocateAbove = 200'000;
// The longest stretch of read aligned (its scores must fit libssw's 16 bits).
constexpr std::size_t kMaxReadBases = 20'000;
// The least score that counts as an alignment (about 20 matching bases).
constexpr int kMinScore = 60;

// The read as the trace gives it.
struct ReadInput {
    std::string bases;            // the called bases, one letter per base
    std::vector<int> qualities;   // one per base; empty when the read has none
    // The part aligned, 1-based inclusive; 0/0 is the whole read.
    int clearStart = 0;
    int clearEnd = 0;
    // Per base: the IUPAC code written for a mixed base (the called letter
    // when not mixed) and the second base (0 when not mixed). Empty when
    // no mixed calls were made.
    std::vector<char> mixedCode;
    std::vector<char> mixedSecondary;
};

enum class Kind { sub, ins, del, mixed };
const char* kindName(Kind kind);

// One difference of the read against the reference, in the reference's
// strand and coordinates.
//  sub:   refPos the base, ref/read one letter each.
//  mixed: refPos the base, read the two bases "A/G" (called base first);
//         `first`/`second` hold them.
//  ins:   refPos the reference base after which the bases lie, ref "-",
//         read the inserted bases.
//  del:   refPos the first deleted base, ref the deleted bases, read "-".
// readPos is the 1-based position in the read as called (for an insertion
// its inserted base nearest the read's start, for a deletion the read base
// before it on the reference); quality that base's (for an insertion the
// lowest of its bases, for a deletion the lower of the two read bases
// around it), -1 when the read has none.
struct Difference {
    Kind kind = Kind::sub;
    long refPos = 0;
    std::string ref;
    std::string read;
    int readPos = 0;
    int quality = -1;
    char first = 0;
    char second = 0;
};

// One column of the alignment, in reference order: the reference index
// (0-based, modulo the length for a circular reference) or -1 for a base
// inserted in the read, and the read index (0-based in the read as called)
// or -1 for a deleted reference base. `readLetter` is the read's letter on
// the reference strand (complemented for a reverse read), '-' in a gap.
struct Column {
    long ref = -1;
    int read = -1;
    char refLetter = '-';
    char readLetter = '-';
    bool differs = false;
};

struct Alignment {
    bool aligned = false;
    std::string why;          // when not aligned
    bool reverse = false;     // the read's reverse complement aligned
    int score = 0;
    long refStart = 0;        // 1-based inclusive; for a circular reference
    long refEnd = 0;          // refEnd < refStart when it crosses the origin
    int readStart = 0;        // 1-based inclusive in the read as called
    int readEnd = 0;
    double identity = 0;      // matching columns / all columns, in percent
    std::vector<Column> columns;
    std::vector<Difference> differences;
    int count(Kind kind) const;
};

struct AlignOptions {
    // Polled between the stages of the work (one stage can take a second
    // on a large reference): when set, alignRead stops, not aligned.
    const std::atomic<bool>* cancel = nullptr;
    // References with more bases are searched for the read's locus first;
    // the read is aligned there only.
    std::size_t locateAbove = kLocateAbove;
};

// Aligns `read` to `reference`. Not aligned (with `why`) for an empty read
// or reference, a read longer than kMaxReadBases, a large reference where
// the read's locus is not found, or a best score below kMinScore.
Alignment alignRead(const ReadInput& read, const ReferenceRecord& reference,
                    const AlignOptions& options = AlignOptions());

// The local alignment score of two sequences under the scores above (both
// as given, no orientation or circular handling): for checks.
int localScore(const std::string& query, const std::string& target);

std::string reverseComplementIupac(const std::string& bases);

// Moves every gap of an alignment's columns (with their letters set) as far
// towards the reference's start as the sequences allow without changing the
// score, as variant normalisation wants: alignRead does this to the
// aligner's path, which may place a gap in a repeat anywhere in it.
void leftAlignGaps(std::vector<Column>& columns);

}  // namespace align
