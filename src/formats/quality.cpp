/*
 * Gets one quality per base, from the record's own array or else from its four channel arrays, and
 * condenses such a list into a count and a mean.
 */
#include "formats/quality.h"

#include <algorithm>

uint_1 calledQuality(uint_1 letter, uint_1 a, uint_1 c, uint_1 g, uint_1 t) {
    switch (letter) {
    case 'A': case 'a': return a;
    case 'C': case 'c': return c;
    case 'G': case 'g': return g;
    case 'T': case 't': return t;
    default: return std::max({a, c, g, t});
    }
}

std::vector<int> baseQualities(const Read& r) {
    const std::size_t n = std::min<std::size_t>(r.bases, r.base.size());
    // An array shorter than the bases is ignored as a whole, not padded; a longer one is cut to n.
    if (r.quality.size() >= n) {
        const uint_1* q = r.quality.data();
        return std::vector<int>(q, q + n);
    }
    std::vector<int> out(n, 0);
    auto valueOf = [](const Array<uint_1>& channel, std::size_t i) -> uint_1 {
        return i < channel.size() ? channel[i] : 0;
    };
    for (std::size_t i = 0; i < n; ++i)
        out[i] = calledQuality(r.base[i], valueOf(r.prob_A, i), valueOf(r.prob_C, i),
                               valueOf(r.prob_G, i), valueOf(r.prob_T, i));
    return out;
}

QualitySummary summariseQualities(const std::vector<int>& qualities) {
    QualitySummary s;
    double sum = 0;
    for (int q : qualities) {
        if (q > 0) s.hasValues = true;
        if (q >= 20) ++s.atLeast20;
        sum += q;
    }
    // Bases of quality 0 count in the mean: 0 and 30 give 15. The check avoids dividing by zero.
    if (!qualities.empty()) s.mean = sum / double(qualities.size());
    return s;
}
