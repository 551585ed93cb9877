// References built from a read's own bases with planted differences, and
// the differences an aligner must report for them, worked out here from
// the sequences alone (not by the aligner under test).
#pragma once

#include <string>
#include <vector>

#include "align/align.h"

namespace planted {

// One change, at index `at` of the read's stretch as it lies on the
// reference (the reverse complement for a reverse read):
//  substitution: the reference holds `bases` (one letter) there;
//  readInsertion: the reference lacks the read's `count` bases from `at`;
//  readDeletion: the reference holds `bases` before the read's base `at`.
struct Edit {
    enum Type { substitution, readInsertion, readDeletion } type;
    int at;
    std::string bases;
    int count = 0;
};

struct Planted {
    std::string reference;
    std::vector<align::Difference> expected;  // in reference order
    long refStart = 0, refEnd = 0;           // the stretch's span, 1-based
};

// The reference: `left`, the stretch read[first-1, last) (reverse
// complemented when `reverse`) with the edits (sorted by `at`, far enough
// apart that no gap's leftmost place reaches the previous edit), then
// `right`. Expected indels are placed leftmost; read positions and
// qualities are those of the read as called.
Planted plant(const std::string& read, const std::vector<int>& qualities, int first, int last,
              bool reverse, const std::vector<Edit>& edits, const std::string& left,
              const std::string& right);

// The same reference turned into a circle cut at 0-based index `cut`
// (which lies inside the stretch, away from the edits): the reference
// starts at `cut` and positions move along.
void rotate(Planted& planted, long cut);

// Random bases A, C, G, T from a fixed seed.
std::string randomBases(std::size_t n, unsigned seed);

// Letter by letter: complement of IUPAC letters, read backwards.
std::string reverseComplement(const std::string& bases);

}  // namespace planted
