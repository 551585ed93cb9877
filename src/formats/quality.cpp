#include "formats/quality.h"

#include <algorithm>

std::vector<int> baseQualities(const Read& r) {
    std::size_t n = std::min<std::size_t>(r.bases, r.base.size());
    std::vector<int> out(n, 0);
    const Array<uint_1>* channel[4] = {&r.prob_A, &r.prob_C, &r.prob_G, &r.prob_T};
    auto valueOf = [&](int k, std::size_t i) {
        return i < channel[k]->size() ? int((*channel[k])[i]) : 0;
    };
    for (std::size_t i = 0; i < n; ++i) {
        switch (r.base[i]) {
        case 'A': case 'a': out[i] = valueOf(0, i); break;
        case 'C': case 'c': out[i] = valueOf(1, i); break;
        case 'G': case 'g': out[i] = valueOf(2, i); break;
        case 'T': case 't': out[i] = valueOf(3, i); break;
        default:
            out[i] = std::max({valueOf(0, i), valueOf(1, i), valueOf(2, i), valueOf(3, i)});
            break;
        }
    }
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
    if (!qualities.empty()) s.mean = sum / double(qualities.size());
    return s;
}
