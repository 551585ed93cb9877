// lumtra-trace report: one HTML page (and optionally a TSV table) of a
// whole run of traces. No wx in this header.
#pragma once

#include <string>
#include <vector>

namespace batch {
struct TraceOps;
}

// report --output REPORT.html [--tsv FILE] [--min-score S] [--min-crl N]
//        [--title TEXT] [--jobs N] FILE...|FOLDER...
int cmdReport(const std::vector<std::string>& args, const batch::TraceOps& ops);

#define LUMTRA_REPORT_COMMAND_USAGE                                                  \
    "  report --output REPORT.html [--tsv FILE] [--min-score S] [--min-crl N]\n"     \
    "         [--title TEXT] [--jobs N] FILE...|FOLDER...\n"                          \
    "      Writes one self-contained HTML page of a run (styles, pictures and\n"     \
    "      its sorting script inside it; nothing is fetched): the counts of\n"       \
    "      reads, passed and failed ones and the median trace score, then one\n"     \
    "      row per read with its sample name, plate well, bases, QV20+, trace\n"     \
    "      score, contiguous read length (CRL), clear range, mixed bases,\n"         \
    "      signal per channel, a pass/fail mark and a picture of the first 100\n"    \
    "      bases of its clear range. A FOLDER stands for every trace in it\n"        \
    "      (.ab1, .abi, .fsa, .scf in any case), sorted by name. A read passes\n"    \
    "      with a trace score of at least S (default 20) and a CRL of at least\n"    \
    "      N (default 300); a file that cannot be read is a failed row with its\n"   \
    "      reason (and a line on standard error); the exit status is 0 when\n"      \
    "      the report was written. --tsv writes the same table as\n"                \
    "      tab-separated text.\n"
