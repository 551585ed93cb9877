// Sequence tools without any window: reverse complement, the overlapping
// substring search and the primer rules with their scan.
#pragma once

#include <string>
#include <vector>

// Characters from last to first, G<->C and A<->T exchanged, every other
// character (N, lower case, ambiguity codes) unchanged.
std::string reverseComplementOf(const std::string& bases);

// 0-based start of every occurrence of `query` in `bases`, overlapping hits
// included (AA in AAAA: 0, 1, 2). The query is upper-cased first; the
// sequence is compared as it is. An empty query finds nothing.
std::vector<int> findSequenceHits(const std::string& bases, const std::string& query);

// True when `prim` passes the five primer rules for length `primLen`
// (composition, G+C count by length, 3' clamp, no run of four, 3' end not
// too G/C-rich).
bool checkIfPrimer(std::string prim, int primLen);

struct PrimerScan {
    std::vector<int> fundOrte;       // 0-based start of each primer, ascending
    std::vector<std::string> primer; // the primers' texts
    int basenFunde = 0;
};

// Walks `bases` from its first base: every start is tried until a primer is
// found, then the scan jumps 14 bases ahead.
PrimerScan scanForPrimers(const std::string& bases, int primLen);
