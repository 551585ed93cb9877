// An alignment written out: TSV with '#' summary lines, one JSON object, or
// VCF 4.2 against the reference record.
#pragma once

#include <string>

#include "align/align.h"

namespace align {

// The reference, the read's file and its alignment, as the writers see them.
struct ReportInput {
    const ReferenceRecord& reference;
    const Alignment& alignment;
    std::string sampleName;  // the VCF sample column: the trace's file name
    std::string referencePath;
};

std::string tsvReport(const ReportInput& input);
std::string jsonReport(const ReportInput& input);
std::string vcfReport(const ReportInput& input);

// The identity as the reports print it: two decimals.
std::string identityText(double identity);

}  // namespace align
