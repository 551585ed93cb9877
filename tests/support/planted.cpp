#include "planted.h"

#include <algorithm>
#include <random>

namespace planted {

std::string reverseComplement(const std::string& bases) {
    const std::string from = "ACGTRYKMBVDHSWN";
    const std::string to = "TGCAYRMKVBHDSWN";
    std::string out;
    for (auto it = bases.rbegin(); it != bases.rend(); ++it) {
        const std::size_t at = from.find(*it);
        out += at == std::string::npos ? 'N' : to[at];
    }
    return out;
}

std::string randomBases(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string out(n, 'A');
    for (char& c : out) c = "ACGT"[random() % 4];
    return out;
}

Planted plant(const std::string& read, const std::vector<int>& qualities, int first, int last,
              bool reverse, const std::vector<Edit>& edits, const std::string& left,
              const std::string& right) {
    std::string stretch = read.substr(static_cast<std::size_t>(first - 1),
                                      static_cast<std::size_t>(last - first + 1));
    if (reverse) stretch = reverseComplement(stretch);
    const int n = static_cast<int>(stretch.size());
    // The read's index (0-based, as called) of stretch index j.
    const auto original = [&](int j) { return reverse ? last - 1 - j : first - 1 + j; };
    const auto quality = [&](int j) {
        const int i = original(j);
        return i >= 0 && static_cast<std::size_t>(i) < qualities.size() ? qualities[i] : -1;
    };
    Planted out;
    out.reference = left;
    std::vector<long> refOf(static_cast<std::size_t>(n), -1);  // 0-based reference index
    std::size_t next = 0;
    for (int j = 0; j < n;) {
        const Edit* edit = next < edits.size() && edits[next].at == j ? &edits[next] : nullptr;
        if (!edit) {
            refOf[j] = static_cast<long>(out.reference.size());
            out.reference += stretch[j];
            ++j;
            continue;
        }
        ++next;
        align::Difference d;
        if (edit->type == Edit::substitution) {
            d.kind = align::Kind::sub;
            d.refPos = static_cast<long>(out.reference.size()) + 1;
            d.ref = edit->bases;
            d.read = std::string(1, stretch[j]);
            d.readPos = original(j) + 1;
            d.quality = quality(j);
            refOf[j] = static_cast<long>(out.reference.size());
            out.reference += edit->bases;
            ++j;
        } else if (edit->type == Edit::readInsertion) {
            const int k = edit->count;
            int q = j;
            while (q > 0 && stretch[q - 1] == stretch[q + k - 1]) --q;
            d.kind = align::Kind::ins;
            d.refPos = refOf[q - 1] + 1;
            d.ref = "-";
            d.read = stretch.substr(q, k);
            d.readPos = std::min(original(q), original(q + k - 1)) + 1;
            int lowest = -1;
            for (int i = q; i < q + k; ++i)
                lowest = lowest < 0 ? quality(i) : std::min(lowest, quality(i));
            d.quality = lowest;
            for (int i = j; i < j + k; ++i) refOf[i] = -1;
            j += k;
        } else {
            const long k = static_cast<long>(edit->bases.size());
            long p = static_cast<long>(out.reference.size());
            out.reference += edit->bases;
            int shift = 0;
            while (p > 0 && out.reference[p - 1] == out.reference[p + k - 1]) {
                --p;
                ++shift;
            }
            d.kind = align::Kind::del;
            d.refPos = p + 1;
            d.ref = out.reference.substr(static_cast<std::size_t>(p), static_cast<std::size_t>(k));
            d.read = "-";
            const int before = j - shift - 1, after = j - shift;
            d.readPos = original(before) + 1;
            const int qb = quality(before), qa = quality(after);
            d.quality = qb < 0 ? qa : (qa < 0 ? qb : std::min(qb, qa));
            // The read base `at` follows without moving j.
            refOf[j] = static_cast<long>(out.reference.size());
            out.reference += stretch[j];
            ++j;
        }
        out.expected.push_back(d);
    }
    out.refStart = static_cast<long>(left.size()) + 1;
    out.refEnd = static_cast<long>(out.reference.size());
    out.reference += right;
    return out;
}

void rotate(Planted& planted, long cut) {
    const long length = static_cast<long>(planted.reference.size());
    planted.reference = planted.reference.substr(static_cast<std::size_t>(cut)) +
                        planted.reference.substr(0, static_cast<std::size_t>(cut));
    const auto moved = [&](long pos) { return ((pos - 1 - cut) % length + length) % length + 1; };
    for (align::Difference& d : planted.expected) d.refPos = moved(d.refPos);
    planted.refStart = moved(planted.refStart);
    planted.refEnd = moved(planted.refEnd);
}

}  // namespace planted
