// Sequence tools without any window: reverse complement, the overlapping
// substring search and the primer rules with their scan.
#pragma once

#include <string>
#include <vector>

// The complement of one base letter by IUPAC code, case kept: A<->T, G<->C,
// R<->Y, K<->M, B<->V, D<->H; S, W, N, the gap "-" and every other
// character unchanged. The one complement of the program: the base strips,
// the search and primer dialogs and lumtra-trace all use it.
char complementOf(char base);

// Characters from last to first, each replaced by its complementOf.
std::string reverseComplementOf(const std::string& bases);

// 0-based start of every occurrence of `query` in `bases`, overlapping hits
// included (AA in AAAA: 0, 1, 2). Letters are compared ignoring case on
// both sides. An empty query finds nothing.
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
