// The text the chromatogram's copy commands put on the clipboard: a
// stretch of the called bases as a FASTA record, in the direction shown.
#pragma once

#include <string>

namespace analysis {

// Bases `first` to `last` (1-based, inclusive, counted in the file's
// direction; held to the read) as FASTA: a header line ">NAME first-last"
// (with " reverse complement" when `reversed`), then the bases (their
// reverse complement when `reversed`) in lines of 60. Empty when the
// stretch holds no base.
std::string fastaText(const std::string& name, const std::string& bases, int first, int last,
                      bool reversed);

}  // namespace analysis
