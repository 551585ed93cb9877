// lumtra-trace align: a read checked against its reference.
#pragma once

#include <string>
#include <vector>

#include "cli/batchCommands.h"

// The command's block of the usage text.
#define LUMTRA_ALIGN_USAGE \
    "  align FILE REF [--record NAME] [--format tsv|json|vcf]\n" \
    "      Aligns the called bases of FILE's clear range (the whole read when\n" \
    "      it has no quality values) to the reference REF, a FASTA file (the\n" \
    "      first record, or the one named by --record) or a GenBank file, and\n" \
    "      to its reverse complement; the better score sets the orientation.\n" \
    "      Local alignment, match +3, mismatch -5, a gap of k bases -10-4(k-1);\n" \
    "      a circular reference (GenBank LOCUS \"circular\") aligns across its\n" \
    "      origin. Prints the differences as TSV (default) after '#' summary\n" \
    "      lines, the columns ref_pos ref read read_pos quality kind (kind sub,\n" \
    "      ins, del or mixed; positions 1-based, bases on the reference's\n" \
    "      strand; an insertion lies after ref_pos, a deletion starts there;\n" \
    "      indels in repeats are placed leftmost); --format json prints one\n" \
    "      object, --format vcf a VCF 4.2 file against the reference record.\n" \
    "  align FILE... REF --output-dir DIR [--jobs N] [--record NAME] [--format F]\n" \
    "      Aligns each FILE to REF and writes DIR/NAME.tsv, .json or .vcf.\n" \
    "      Exit status 1 also when nothing aligns (the reason is printed).\n"

// align FILE REF [--record NAME] [--format tsv|json|vcf]
// align FILE... REF --output-dir DIR [--jobs N] [--record NAME] [--format F]
int cmdAlign(const std::vector<std::string>& args, const batch::TraceOps& ops);
