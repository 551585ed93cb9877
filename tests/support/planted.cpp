/*
 * Builds a test reference from a read's own bases by copying a stretch of it and changing chosen
 * places, and records the differences an aligner has to find there. plantInRead cuts the stretch,
 * lets spreadEdits choose the places, and hands them to plant, which writes the reference and the
 * expected list in one pass. Rotation comes last, because it only renumbers a finished reference.
 * Fixed seeds make the random flanks repeatable.
 */
#include "planted.h"

#include <algorithm>
#include <random>

namespace planted {

std::string reverseComplement(const std::string& bases) {
    // Letters pair up by index, so AACR turns into YGTT; a letter not listed, lower case included,
    // becomes N.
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
        // Edits are taken strictly in order: one whose `at` is already behind j never matches and
        // holds back those after it.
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
            // Within a repeat the gap fits several places, so it slides left while the base before
            // it equals its own last base. With a run at 50 to 53 and one base inserted at 52, q
            // ends at 50.
            int q = j;
            while (q > 0 && stretch[q - 1] == stretch[q + k - 1]) --q;
            d.kind = align::Kind::ins;
            // An insertion is reported at the reference base before it, so q must stay above 0 and
            // base q - 1 must have a place in the reference.
            d.refPos = refOf[q - 1] + 1;
            d.ref = "-";
            d.read = stretch.substr(q, k);
            // On a reverse read the original index falls as q rises: with last 10, q 3 and k 2 the
            // indexes are 6 and 5, giving position 6.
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
            // The slide moves the read's gap as well: for AAA at 5 to 7 with an A added before 6,
            // shift is 1 and the neighbours are 4 and 5.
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
    // Taken before `right` is added, while the length is still the 1-based position of the
    // stretch's last base.
    out.refEnd = static_cast<long>(out.reference.size());
    out.reference += right;
    return out;
}

void rotate(Planted& planted, long cut) {
    const long length = static_cast<long>(planted.reference.size());
    planted.reference = planted.reference.substr(static_cast<std::size_t>(cut)) +
                        planted.reference.substr(0, static_cast<std::size_t>(cut));
    // In C++ % keeps the sign of a negative value, hence the second round: with length 100 and cut
    // 30, position 31 becomes 1 and position 30 becomes 100.
    const auto moved = [&](long pos) { return ((pos - 1 - cut) % length + length) % length + 1; };
    for (align::Difference& d : planted.expected) d.refPos = moved(d.refPos);
    planted.refStart = moved(planted.refStart);
    planted.refEnd = moved(planted.refEnd);
}

namespace {

bool isBase(char c) { return c == 'A' || c == 'C' || c == 'G' || c == 'T'; }

// Indexes of the stretch at or after `from` where `ok` holds.
template <typename Ok>
int findFrom(const std::string& s, int from, Ok ok) {
    for (int j = std::max(from, 2); j + 6 < static_cast<int>(s.size()); ++j)
        if (ok(j)) return j;
    return -1;
}

}  // namespace

// Edits spread over the stretch: substitutions, a plain two-base
// insertion and three-base deletion, a one-base insertion and deletion in
// runs of one letter. Each edit lies on plain bases A, C, G, T that are
// not mixed (`mixed` per stretch index).
std::vector<Edit> spreadEdits(const std::string& s, const std::vector<bool>& mixed) {
    const int n = static_cast<int>(s.size());
    const auto around = [&](int j, int w) {
        for (int i = j - 3; i < j + w + 3; ++i)
            if (!isBase(s[i]) || mixed[i]) return false;
        return true;
    };
    const auto run = [&](int j, int length) {
        for (int i = 1; i < length; ++i)
            if (s[j + i] != s[j]) return false;
        return j > 0 && s[j - 1] != s[j] && around(j, length);
    };
    std::vector<Edit> edits;
    // The searches start at shares of the length, for 400 bases at 40, 88, 136, 184, 240 and 320;
    // an edit with no fitting place is left out.
    int j = findFrom(s, n * 10 / 100, [&](int i) { return around(i, 1); });
    if (j >= 0) edits.push_back({Edit::substitution, j, std::string(1, s[j] == 'A' ? 'C' : 'A')});
    // Different letters at i - 1 and i + 1 stop the leftward slide in plant, so this gap stays
    // where it is put.
    j = findFrom(s, n * 22 / 100, [&](int i) { return around(i, 2) && s[i - 1] != s[i + 1]; });
    if (j >= 0) edits.push_back({Edit::readInsertion, j, "", 2});
    // TGA ends in A, so another letter before it keeps the deletion from sliding.
    j = findFrom(s, n * 34 / 100, [&](int i) { return around(i, 1) && s[i - 1] != 'A'; });
    if (j >= 0) edits.push_back({Edit::readDeletion, j, "TGA"});
    j = findFrom(s, n * 46 / 100, [&](int i) { return run(i, 4); });
    if (j >= 0) edits.push_back({Edit::readInsertion, j + 2, "", 1});
    j = findFrom(s, n * 60 / 100, [&](int i) { return run(i, 3); });
    if (j >= 0) edits.push_back({Edit::readDeletion, j + 1, std::string(1, s[j])});
    j = findFrom(s, n * 80 / 100, [&](int i) { return around(i, 1); });
    if (j >= 0) edits.push_back({Edit::substitution, j, std::string(1, s[j] == 'G' ? 'T' : 'G')});
    return edits;
}



// The stretch aligned: the clear range, or the whole read without one.
void clearOf(const align::ReadInput& in, int& first, int& last) {
    // A clearStart of 0 means no clear range; both ends are 1-based and inclusive, so an empty
    // read gives 1 and 0.
    first = in.clearStart ? in.clearStart : 1;
    last = in.clearStart ? in.clearEnd : static_cast<int>(in.bases.size());
}

bool isMixed(const align::ReadInput& in, int i) {
    return static_cast<std::size_t>(i) < in.mixedSecondary.size() && in.mixedSecondary[i] != 0;
}

Planted plantInRead(const align::ReadInput& in, int first, int last, bool reverse,
                    bool circular) {
    std::string stretch = in.bases.substr(first - 1, last - first + 1);
    std::vector<bool> mixed;
    for (int i = first - 1; i < last; ++i) mixed.push_back(isMixed(in, i));
    if (reverse) {
        stretch = reverseComplement(stretch);
        // The flags must turn with the bases, or mixed[i] would describe another base than
        // stretch[i].
        std::reverse(mixed.begin(), mixed.end());
    }
    // The left flank's 500 bases are also the offset of the cut below: a 400-base stretch is cut
    // at index 780, between the searches from 240 and 320.
    Planted p = plant(in.bases, in.qualities, first, last, reverse,
                                        spreadEdits(stretch, mixed), randomBases(500, 21),
                                        randomBases(700, 22));
    // Across the origin: cut between the last two edits.
    if (circular) rotate(p, 500 + static_cast<long>(stretch.size()) * 70 / 100);
    return p;
}

}  // namespace planted
