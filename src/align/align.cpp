#include "align/align.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <minimap.h>
#include <ssw.h>

#include "sequence/sequence.h"

namespace align {

namespace {

// The IUPAC nucleotide letters and the bases (bit A=1, C=2, G=4, T=8) each
// stands for; the index in this table is the letter's number for libssw.
constexpr char kLetters[] = "ACGTRYSWKMBDHVN";
constexpr int kAlphabet = 15;
constexpr unsigned char kBases[kAlphabet] = {1, 2, 4, 8, 5, 10, 6, 9, 12, 3, 14, 13, 11, 7, 15};

int letterNumber(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'U') c = 'T';
    for (int i = 0; i < kAlphabet; ++i)
        if (kLetters[i] == c) return i;
    return kAlphabet - 1;  // anything else is no call: N
}

char letterOf(char c) { return kLetters[letterNumber(c)]; }

unsigned basesOf(char c) { return kBases[letterNumber(c)]; }

int countBits(unsigned bits) {
    int n = 0;
    for (; bits; bits &= bits - 1) ++n;
    return n;
}

// The letter for exactly one base bit.
char baseLetter(unsigned bit) {
    switch (bit) {
    case 1: return 'A';
    case 2: return 'C';
    case 4: return 'G';
    default: return 'T';
    }
}

// A reference letter matches a read letter when every base it stands for
// is one the read letter stands for.
bool matches(char refLetter, char readLetter) {
    const unsigned ref = basesOf(refLetter);
    return (ref & basesOf(readLetter)) == ref;
}

// libssw's score matrix, indexed [reference letter][read letter].
const int8_t* scoreMatrix() {
    static const auto matrix = [] {
        std::vector<int8_t> m(kAlphabet * kAlphabet);
        for (int ref = 0; ref < kAlphabet; ++ref)
            for (int rd = 0; rd < kAlphabet; ++rd)
                m[ref * kAlphabet + rd] =
                    static_cast<int8_t>(matches(kLetters[ref], kLetters[rd]) ? kMatch : kMismatch);
        return m;
    }();
    return matrix.data();
}

std::vector<int8_t> numbers(const char* text, std::size_t n) {
    std::vector<int8_t> out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<int8_t>(letterNumber(text[i]));
    return out;
}

// One libssw alignment: the path as reference/query index pairs.
struct Path {
    int score = -1;
    long refBegin = 0;  // in the searched target
    int queryBegin = 0;
    std::vector<std::pair<char, int>> cigar;  // 'M', 'I', 'D' and lengths
};

struct ProfileDeleter {
    void operator()(s_profile* p) const { init_destroy(p); }
};
struct AlignDeleter {
    void operator()(s_align* a) const { align_destroy(a); }
};

// The best local alignment of `query` (numbers) in target[from, to).
Path sswAlign(const std::vector<int8_t>& query, const std::vector<int8_t>& target, long from,
              long to) {
    Path path;
    if (query.empty() || to <= from) return path;
    std::unique_ptr<s_profile, ProfileDeleter> profile(
        ssw_init(query.data(), static_cast<int32_t>(query.size()), scoreMatrix(), kAlphabet,
                 // Scores that may reach 255 are searched with 16-bit
                 // cells at once, not first with 8-bit ones that overflow.
                 query.size() * kMatch >= 255 ? 1 : 2));
    if (!profile) return path;
    const int32_t maskLength = std::max<int32_t>(15, static_cast<int32_t>(query.size() / 2));
    std::unique_ptr<s_align, AlignDeleter> result(ssw_align(
        profile.get(), target.data() + from, static_cast<int32_t>(to - from), kGapOpen, kGapExtend,
        1, 0, 0, maskLength));
    if (!result) return path;
    path.score = result->score1;
    if (result->ref_begin1 < 0 || result->read_begin1 < 0 || !result->cigar) {
        path.cigar.clear();
        return path;
    }
    path.refBegin = from + result->ref_begin1;
    path.queryBegin = result->read_begin1;
    for (int32_t i = 0; i < result->cigarLen; ++i) {
        const char op = cigar_int_to_op(result->cigar[i]);
        const int length = static_cast<int>(cigar_int_to_len(result->cigar[i]));
        path.cigar.emplace_back(op == '=' || op == 'X' ? 'M' : op, length);
    }
    return path;
}

// Reference spans [from, to) of the target where minimap2 places the
// query, on either strand, widened by the query's length on each side.
std::vector<std::pair<long, long>> locate(const std::string& target, const std::string& query) {
    std::vector<std::pair<long, long>> windows;
    mm_idxopt_t indexOptions;
    mm_mapopt_t mapOptions;
    mm_set_opt(nullptr, &indexOptions, &mapOptions);
    const char* sequences[1] = {target.c_str()};
    const char* names[1] = {"reference"};
    std::unique_ptr<mm_idx_t, void (*)(mm_idx_t*)> index(
        mm_idx_str(indexOptions.w, indexOptions.k, 0, indexOptions.bucket_bits, 1, sequences,
                   names),
        mm_idx_destroy);
    if (!index) return windows;
    mm_mapopt_update(&mapOptions, index.get());
    std::unique_ptr<mm_tbuf_t, void (*)(mm_tbuf_t*)> buffer(mm_tbuf_init(), mm_tbuf_destroy);
    int hits = 0;
    mm_reg1_t* regions = mm_map(index.get(), static_cast<int>(query.size()), query.c_str(), &hits,
                                buffer.get(), &mapOptions, "read");
    const long margin = static_cast<long>(query.size()) + 32;
    const long length = static_cast<long>(target.size());
    for (int i = 0; i < hits; ++i) {
        if (i < 16)
            windows.emplace_back(std::max(0L, regions[i].rs - margin),
                                 std::min(length, regions[i].re + margin));
        std::free(regions[i].p);
    }
    std::free(regions);
    return windows;
}

// The aligned stretch of the read in one orientation, with its letters.
struct Query {
    std::string letters;        // IUPAC letters, in the aligned orientation
    std::vector<int> readIndex;  // query position -> 0-based read index
};

struct Candidate {
    Path path;
    bool reverse = false;
};

}  // namespace

const char* kindName(Kind kind) {
    switch (kind) {
    case Kind::sub: return "sub";
    case Kind::ins: return "ins";
    case Kind::del: return "del";
    case Kind::mixed: return "mixed";
    }
    return "sub";
}

int Alignment::count(Kind kind) const {
    return static_cast<int>(std::count_if(differences.begin(), differences.end(),
                                          [kind](const Difference& d) { return d.kind == kind; }));
}

std::string reverseComplementIupac(const std::string& bases) {
    std::string letters = bases;
    for (char& c : letters) c = letterOf(c);
    return reverseComplementOf(letters);
}

// Moves every gap as far towards the reference's start as the sequences
// allow without changing the alignment's score: a gap of k bases shifts one
// column left while the column before it is an exact match whose letter on
// the gapped side equals the gap's last letter. The pair before the gap then
// moves behind it.
void leftAlignGaps(std::vector<Column>& columns) {
    const auto isGap = [](const Column& c) { return c.read < 0 || c.ref < 0; };
    for (std::size_t a = 1; a < columns.size(); ++a) {
        if (!isGap(columns[a]) || isGap(columns[a - 1])) continue;
        const bool deletion = columns[a].read < 0;
        const auto inBlock = [deletion](const Column& c) {
            return deletion ? c.read < 0 && c.ref >= 0 : c.ref < 0 && c.read >= 0;
        };
        std::size_t b = a;
        while (b < columns.size() && inBlock(columns[b])) ++b;
        std::size_t start = a;
        // Keep one aligned column before the gap.
        while (start > 1) {
            const Column before = columns[start - 1];
            const Column last = columns[b - 1];
            if (isGap(before) || before.refLetter != before.readLetter) break;
            if (deletion ? last.refLetter != before.refLetter : last.readLetter != before.readLetter)
                break;
            Column& opened = columns[start - 1];
            Column& closed = columns[b - 1];
            if (deletion) {
                // The reference base before the gap is deleted instead of
                // the gap's last one, which the read base now pairs with.
                opened.read = -1;
                opened.readLetter = '-';
                closed.read = before.read;
                closed.readLetter = before.readLetter;
            } else {
                opened.ref = -1;
                opened.refLetter = '-';
                closed.ref = before.ref;
                closed.refLetter = before.refLetter;
            }
            --start;
            --b;
        }
        a = b;
    }
}

int localScore(const std::string& query, const std::string& target) {
    const std::vector<int8_t> q = numbers(query.data(), query.size());
    const std::vector<int8_t> t = numbers(target.data(), target.size());
    return std::max(0, sswAlign(q, t, 0, static_cast<long>(t.size())).score);
}

Alignment alignRead(const ReadInput& read, const ReferenceRecord& reference,
                    const AlignOptions& options) {
    Alignment result;
    const auto cancelled = [&options] { return options.cancel && options.cancel->load(); };
    const int readLength = static_cast<int>(read.bases.size());
    int first = read.clearStart, last = read.clearEnd;
    if (first <= 0 || last <= 0) {
        first = 1;
        last = readLength;
    }
    first = std::max(first, 1);
    last = std::min(last, readLength);
    if (readLength == 0 || first > last) {
        result.why = "the read has no bases to align";
        return result;
    }
    if (static_cast<std::size_t>(last - first + 1) > kMaxReadBases) {
        result.why = "the read is longer than " + std::to_string(kMaxReadBases) + " bases";
        return result;
    }
    const long refLength = static_cast<long>(reference.sequence.size());
    if (refLength == 0) {
        result.why = "the reference holds no bases";
        return result;
    }

    // The read's letters: its mixed codes where it has them.
    const auto code = [&](int i) {
        if (static_cast<std::size_t>(i) < read.mixedCode.size() && read.mixedCode[i])
            return letterOf(read.mixedCode[i]);
        return letterOf(read.bases[static_cast<std::size_t>(i)]);
    };
    Query forward, backward;
    for (int i = first - 1; i < last; ++i) {
        forward.letters += code(i);
        forward.readIndex.push_back(i);
    }
    for (int i = last - 1; i >= first - 1; --i) {
        backward.letters += complementOf(code(i));
        backward.readIndex.push_back(i);
    }

    // A circular reference is searched with its start repeated after its
    // end, so that a read across the origin aligns in one piece.
    std::string target = reference.sequence;
    if (reference.circular) {
        const long extra = std::min<long>(refLength - 1, static_cast<long>(forward.letters.size()));
        target.append(reference.sequence, 0, static_cast<std::size_t>(extra));
    }
    const std::vector<int8_t> targetNumbers = numbers(target.data(), target.size());
    const std::vector<int8_t> forwardNumbers = numbers(forward.letters.data(), forward.letters.size());
    const std::vector<int8_t> backwardNumbers =
        numbers(backward.letters.data(), backward.letters.size());

    std::vector<std::pair<long, long>> windows;
    if (reference.sequence.size() > options.locateAbove) {
        windows = locate(target, forward.letters);
        if (windows.empty()) {
            result.why = "the read's locus was not found on the reference";
            return result;
        }
    } else {
        windows.emplace_back(0, static_cast<long>(target.size()));
    }
    Candidate best;
    for (const auto& window : windows) {
        for (int orientation = 0; orientation < 2; ++orientation) {
            if (cancelled()) {
                result.why = "cancelled";
                return result;
            }
            Path path = sswAlign(orientation ? backwardNumbers : forwardNumbers, targetNumbers,
                                 window.first, window.second);
            if (path.score > best.path.score && !path.cigar.empty()) {
                best.path = std::move(path);
                best.reverse = orientation == 1;
            }
        }
    }
    if (best.path.score < kMinScore) {
        result.why = "nothing aligns (best score " + std::to_string(std::max(0, best.path.score)) +
                     ", at least " + std::to_string(kMinScore) + " needed)";
        return result;
    }

    const Query& query = best.reverse ? backward : forward;
    result.aligned = true;
    result.reverse = best.reverse;
    result.score = best.path.score;

    // The columns, with reference indexes into the searched target.
    long refIndex = best.path.refBegin;
    int queryIndex = best.path.queryBegin;
    std::vector<Column>& columns = result.columns;
    std::vector<int> queryOfColumn;
    for (const auto& op : best.path.cigar) {
        for (int k = 0; k < op.second; ++k) {
            Column c;
            if (op.first != 'I') {
                c.ref = refIndex++;
                c.refLetter = target[static_cast<std::size_t>(c.ref)];
            }
            if (op.first != 'D') {
                c.read = queryIndex++;  // query index for now
                c.readLetter = query.letters[static_cast<std::size_t>(c.read)];
            }
            columns.push_back(c);
        }
    }
    leftAlignGaps(columns);

    const auto qualityOf = [&](int readIdx) {
        return readIdx >= 0 && static_cast<std::size_t>(readIdx) < read.qualities.size()
                   ? read.qualities[static_cast<std::size_t>(readIdx)]
                   : -1;
    };
    const auto lower = [](int a, int b) { return a < 0 ? b : (b < 0 ? a : std::min(a, b)); };
    // Query indexes become read indexes, reference indexes fold onto the
    // record's length.
    for (Column& c : columns) {
        if (c.read >= 0) c.read = query.readIndex[static_cast<std::size_t>(c.read)];
        if (c.ref >= 0) c.ref %= refLength;
    }

    int matching = 0;
    for (std::size_t i = 0; i < columns.size();) {
        Column& c = columns[i];
        if (c.ref >= 0 && c.read >= 0) {
            const unsigned bits = basesOf(c.readLetter);
            const std::size_t readIdx = static_cast<std::size_t>(c.read);
            const char secondary =
                readIdx < read.mixedSecondary.size() ? read.mixedSecondary[readIdx] : 0;
            Difference d;
            d.refPos = c.ref + 1;
            d.ref = std::string(1, c.refLetter);
            d.readPos = c.read + 1;
            d.quality = qualityOf(c.read);
            if (c.readLetter == c.refLetter && countBits(bits) > 1) {
                // The reference names the same bases (its own code): no
                // difference.
                ++matching;
            } else if (secondary || countBits(bits) == 2) {
                // A mixed base: the called letter and the second base.
                char one, two;
                if (secondary) {
                    one = letterOf(read.bases[readIdx]);
                    two = letterOf(secondary);
                    if (best.reverse) {
                        one = complementOf(one);
                        two = complementOf(two);
                    }
                    if (countBits(basesOf(one)) != 1 || one == two) {
                        // Called letter is itself a code: take the code's bases.
                        unsigned rest = bits & ~basesOf(two);
                        one = rest ? baseLetter(rest & (~rest + 1)) : two;
                    }
                } else {
                    one = baseLetter(bits & (~bits + 1));
                    two = baseLetter(bits & ~(bits & (~bits + 1)));
                }
                d.kind = Kind::mixed;
                d.first = one;
                d.second = two;
                d.read = std::string(1, one) + "/" + std::string(1, two);
                c.differs = true;
                result.differences.push_back(d);
            } else if (matches(c.refLetter, c.readLetter)) {
                ++matching;
            } else {
                d.kind = Kind::sub;
                d.read = std::string(1, c.readLetter);
                c.differs = true;
                result.differences.push_back(d);
            }
            ++i;
            continue;
        }
        // A gap block: all columns of the same kind in a row.
        const bool deletion = c.read < 0;
        std::size_t end = i;
        while (end < columns.size() && (deletion ? columns[end].read < 0 : columns[end].ref < 0))
            ++end;
        const Column* before = i > 0 ? &columns[i - 1] : nullptr;
        const Column* after = end < columns.size() ? &columns[end] : nullptr;
        Difference d;
        if (deletion) {
            d.kind = Kind::del;
            d.refPos = c.ref + 1;
            for (std::size_t k = i; k < end; ++k) d.ref += columns[k].refLetter;
            d.read = "-";
            const int readBefore = before && before->read >= 0 ? before->read : -1;
            const int readAfter = after && after->read >= 0 ? after->read : -1;
            d.readPos = (readBefore >= 0 ? readBefore : readAfter) + 1;
            d.quality = lower(qualityOf(readBefore), qualityOf(readAfter));
        } else {
            d.kind = Kind::ins;
            const long anchor = before && before->ref >= 0 ? before->ref : -1;
            d.refPos = anchor >= 0 ? anchor + 1 : 0;
            d.ref = "-";
            int lowestRead = columns[i].read;
            int quality = -1;
            for (std::size_t k = i; k < end; ++k) {
                d.read += columns[k].readLetter;
                lowestRead = std::min(lowestRead, columns[k].read);
                quality = lower(quality, qualityOf(columns[k].read));
            }
            d.readPos = lowestRead + 1;
            d.quality = quality;
        }
        for (std::size_t k = i; k < end; ++k) columns[k].differs = true;
        result.differences.push_back(d);
        i = end;
    }

    result.identity = columns.empty() ? 0.0 : 100.0 * matching / static_cast<double>(columns.size());
    for (const Column& c : columns) {
        if (c.ref < 0) continue;
        if (!result.refStart) result.refStart = c.ref + 1;
        result.refEnd = c.ref + 1;
    }
    result.readStart = readLength;
    result.readEnd = 0;
    for (const Column& c : columns) {
        if (c.read < 0) continue;
        result.readStart = std::min(result.readStart, c.read + 1);
        result.readEnd = std::max(result.readEnd, c.read + 1);
    }
    return result;
}

}  // namespace align
