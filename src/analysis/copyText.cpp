/*
 * Cuts a stretch out of a read's bases and formats it as one FASTA record.
 */
#include "analysis/copyText.h"

#include <algorithm>

#include "sequence/sequence.h"

namespace analysis {

std::string fastaText(const std::string& name, const std::string& bases, int first, int last,
                      bool reversed) {
    first = std::max(first, 1);
    // Limits outside the read are pulled in: 0 to 1000 on 700 bases becomes 1 to 700. The header
    // prints these held numbers, in forward counting even when the bases are reversed.
    last = std::min<long long>(last, static_cast<long long>(bases.size()));
    if (first > last) return "";
    std::string stretch = bases.substr(std::size_t(first - 1), std::size_t(last - first + 1));
    if (reversed) stretch = reverseComplementOf(stretch);
    std::string text = ">" + name + " " + std::to_string(first) + "-" + std::to_string(last) +
                       (reversed ? " reverse complement" : "") + "\n";
    constexpr std::size_t kLine = 60;
    for (std::size_t at = 0; at < stretch.size(); at += kLine)
        text += stretch.substr(at, kLine) + "\n";
    return text;
}

}  // namespace analysis
