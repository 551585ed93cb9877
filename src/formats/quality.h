// Per-base quality values of a record and their summary, as shown by the
// base-call strip and the information page and written into FASTQ files.
#pragma once

#include <cstddef>
#include <vector>

#include "model/ranger.h"

// The quality of a base from four per-channel probabilities (SCF stores
// them so): the value on the channel of the base's own letter (A, C, G, T
// in either case), for any other letter the largest of the four.
uint_1 calledQuality(uint_1 letter, uint_1 a, uint_1 c, uint_1 g, uint_1 t);

// The quality of every called base (`bases` values, never more than the
// arrays hold): the record's `quality` array as the reader filled it; a
// record without one (built by hand) gets calledQuality of its prob
// arrays, missing values counting 0.
std::vector<int> baseQualities(const Read& r);

struct QualitySummary {
    bool hasValues = false;  // at least one base has a value above 0
    int atLeast20 = 0;       // bases of quality 20 or more
    double mean = 0.0;       // over all bases; 0 without bases
};

QualitySummary summariseQualities(const std::vector<int>& qualities);
