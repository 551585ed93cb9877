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

// The stretch aligned: the read's clear range, or the whole read without one.
void clearOf(const align::ReadInput& in, int& first, int& last);
// Base i (0-based) of the read has a mixed call.
bool isMixed(const align::ReadInput& in, int i);

// Up to seven edits spread over `stretch`: substitutions at about 10 % and
// 80 %, a plain two-base insertion and three-base deletion, a one-base
// insertion and deletion in runs of one letter (when the stretch has such
// runs). Each lies on plain bases A, C, G, T that are not `mixed`.
std::vector<Edit> spreadEdits(const std::string& stretch, const std::vector<bool>& mixed);

// The read's stretch first..last (1-based) with spreadEdits planted, between
// 500 and 700 random bases; `reverse` builds it from the reverse
// complement; `circular` cuts the circle between the last two edits.
Planted plantInRead(const align::ReadInput& in, int first, int last, bool reverse,
                    bool circular);

// Random bases A, C, G, T from a fixed seed.
std::string randomBases(std::size_t n, unsigned seed);

// Letter by letter: complement of IUPAC letters, read backwards.
std::string reverseComplement(const std::string& bases);

}  // namespace planted
