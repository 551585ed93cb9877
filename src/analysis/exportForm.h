// The trimmed and mixed forms of a read's FASTA and FASTQ exports: the
// record's called bases (and their qualities and peaks) replaced by those
// of its clear range, by their mixed calls, or both, so that the writers
// of the untrimmed exports write them unchanged.
#pragma once

#include "analysis/readAnalysis.h"

struct Read;

namespace analysis {

struct ExportForm {
    bool trim = false;   // only the clear range's bases
    bool mixed = false;  // IUPAC codes of mixed bases instead of the called letters
    double cutoff = kDefaultCutoff;
    double ratio = kDefaultRatio;
    bool plain() const { return !trim && !mixed; }
};

// What applyExportForm did.
struct ExportOutcome {
    ClearRange clear;       // the clear range with `trim` (may be empty)
    int mixedBases = 0;     // bases written as mixed codes with `mixed`
    bool noClearRange() const { return clear.empty(); }
};

// Gives `record` fresh base, quality and peak arrays holding the form
// asked for (the blocks other copies share are left alone); the count of
// bases follows. With `trim` and an empty clear range the record keeps no
// base. A plain form changes nothing.
ExportOutcome applyExportForm(Read& record, const ExportForm& form);

}  // namespace analysis
