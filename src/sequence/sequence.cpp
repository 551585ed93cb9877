#include "sequence/sequence.h"

#include <cctype>

char complementOf(char base) {
    // Each IUPAC code stands for a set of bases; its complement is the code
    // of the complementary set. S (G/C), W (A/T), N and the gap are their own
    // complements, as is anything that is not a base code.
    switch (base) {
        case 'A': return 'T';
        case 'T': return 'A';
        case 'G': return 'C';
        case 'C': return 'G';
        case 'R': return 'Y';
        case 'Y': return 'R';
        case 'K': return 'M';
        case 'M': return 'K';
        case 'B': return 'V';
        case 'V': return 'B';
        case 'D': return 'H';
        case 'H': return 'D';
        case 'a': return 't';
        case 't': return 'a';
        case 'g': return 'c';
        case 'c': return 'g';
        case 'r': return 'y';
        case 'y': return 'r';
        case 'k': return 'm';
        case 'm': return 'k';
        case 'b': return 'v';
        case 'v': return 'b';
        case 'd': return 'h';
        case 'h': return 'd';
        default: return base;
    }
}

std::string reverseComplementOf(const std::string& bases) {
    std::string out(bases.rbegin(), bases.rend());
    for (char& c : out) c = complementOf(c);
    return out;
}

namespace {

char upperCased(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

}  // namespace

std::vector<int> findSequenceHits(const std::string& bases, const std::string& query) {
    std::vector<int> hits;
    if (query.empty() || query.size() > bases.size()) return hits;
    // Some writers mark weak calls in lower case: both sides are compared
    // ignoring case.
    std::string needle(query);
    for (char& c : needle) c = upperCased(c);
    std::string haystack(bases);
    for (char& c : haystack) c = upperCased(c);
    // Each search starts one character after the start of the previous hit.
    for (std::size_t from = 0; from <= haystack.size();) {
        std::size_t at = haystack.find(needle, from);
        if (at == std::string::npos) break;
        hits.push_back(static_cast<int>(at));
        from = at + 1;
    }
    return hits;
}

static int countChar(const std::string& s, char c) {
    int n = 0;
    for (char x : s) n += (x == c);
    return n;
}

bool checkIfPrimer(std::string prim, int primLen) {
    // 1. All four bases present and nothing else: no undetermined base, no
    //    gap, no ambiguity code (a primer must be synthesised as one sequence).
    if (prim.find('G') == std::string::npos || prim.find('A') == std::string::npos ||
        prim.find('T') == std::string::npos || prim.find('C') == std::string::npos)
        return false;
    if (prim.find_first_not_of("GATC") != std::string::npos) return false;

    // 2. G+C count that keeps the melting temperature at 52-56 degrees.
    const int vorkommenGC = countChar(prim, 'G') + countChar(prim, 'C');
    switch (primLen) {
        case 17: if (vorkommenGC < 7 || vorkommenGC > 9) return false; break;
        case 18: if (vorkommenGC < 8 || vorkommenGC > 9) return false; break;
        case 19: if (vorkommenGC < 8 || vorkommenGC > 10) return false; break;
        default: return false;
    }

    // 3. G or C at the 3' end.
    const char last = prim.back();
    if (last != 'G' && last != 'C') return false;

    // 4. No run of four equal bases.
    for (const char* run : {"GGGG", "AAAA", "TTTT", "CCCC"})
        if (prim.find(run) != std::string::npos) return false;

    // 5. The last three bases hold at most two G/C unless the fourth base
    //    from the 3' end is A or T.
    if (prim.size() >= 4) {
        const char fourth = prim[prim.size() - 4];
        if (fourth == 'A' || fourth == 'T') return true;
    }
    const std::string last3 = prim.size() >= 3 ? prim.substr(prim.size() - 3) : prim;
    return countChar(last3, 'G') + countChar(last3, 'C') <= 2;
}

PrimerScan scanForPrimers(const std::string& bases, int primLen) {
    PrimerScan scan;
    if (primLen <= 0) return scan;
    const std::size_t len = static_cast<std::size_t>(primLen);
    std::size_t start = 0;
    while (bases.size() >= start + len) {
        std::string candidate = bases.substr(start, len);
        if (checkIfPrimer(candidate, primLen)) {
            scan.fundOrte.push_back(static_cast<int>(start));
            scan.primer.push_back(std::move(candidate));
            ++scan.basenFunde;
            start += 14;
        } else {
            ++start;
        }
    }
    return scan;
}
