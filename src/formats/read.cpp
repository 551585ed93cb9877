#include "formats/read.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <utility>

#include "formats/atomicFile.h"
#include "formats/quality.h"

namespace {

// The magic that names the file's reader, or 0. Some programs save ABIF
// files behind a 128-byte prefix; the ABIF reader skips it, so such a file
// counts as ABIF too.
uint_4 traceMagic(const uint8_t* head, std::size_t n) {
    if (n < 4) return 0;
    const uint_4 magic = bigEndian32(head);
    if (magic == SCF_MAGIC || magic == ABIF_MAGIC) return magic;
    if (n >= 132 && bigEndian32(head + 128) == ABIF_MAGIC) return ABIF_MAGIC;
    return 0;
}

// Only files with one of the two magic numbers are worth reading whole.
bool isTraceMagic(const uint8_t* head, std::size_t n) {
    return traceMagic(head, n) != 0;
}

// The SCF reader reads versions 1, 2 and 3 (the major digit at byte 36).
bool knownScfVersion(TraceStream* fp) {
    fp->seek(36);
    const uint_1 major = read_uint_1(fp);
    fp->rewind();
    return major == '1' || major == '2' || major == '3';
}

template <typename T>
bool holds(const Array<T>& a, std::size_t n) {
    return a.size() >= n;
}

}  // namespace

int read::transformFile(const char* name) {
    truncated = false;
    openError = 0;
    if (!name || !stream.open(name, isTraceMagic)) {
        loadError = cannotOpen;
        openError = name ? stream.openError() : EINVAL;
        return 0;
    }
    // The accepted bytes are kept; the other buffer takes the next file.
    if (dispatch(&stream)) {
        std::swap(stream, shown);
        filePath = name;
    }
    return 1;
}

void read::releaseFileBytes() {
    stream = TraceStream();
    shown = TraceStream();
    // Nothing left to bring back: a later load that gives no trace leaves
    // the container empty rather than half of an earlier file.
    holdsTrace = false;
}

// The copies are refreshed right after the read, so they can let go of the
// reader's arrays before it: the reader then reuses blocks nobody else holds.
void read::dropCopies() {
    calcRead = Read();
    rawRead = Read();
}

void read::copyFrom(bool abif) {
    isAbi = abif;
    isScf = !abif;
    if (abif) {
        calcRead = myAbi.calcRead;
        rawRead = myAbi.rawRead;
    } else {
        calcRead = myScf.calcRead;
        rawRead = myScf.calcRead;
    }
}

void read::transformFile(TraceStream* fp) {
    truncated = false;
    openError = 0;
    // Accepted bytes from memory have no file name.
    if (dispatch(fp)) {
        shown.assign(fp->data(), fp->size());
        filePath.clear();
    }
}

bool read::dispatch(TraceStream* fp) {
    fp->rewind();
    const uint_4 magic = traceMagic(fp->data(), fp->size());
    if (magic == 0) {
        loadError = notATrace;
        return false;
    }
    const bool abif = magic == ABIF_MAGIC;
    const bool shownAbif = isAbi;
    fp->clearDamage();
    dropCopies();
    if (abif) {
        myAbi.abi2Read(fp);
        myAbi.firstTime = false;
        copyFrom(true);
    } else if (knownScfVersion(fp)) {
        myScf.scf2Read(fp);
        myScf.firstTime = false;
        copyFrom(false);
    } else {
        // The SCF reader reads nothing of a version it does not know and
        // would leave an earlier file in its record.
        copyFrom(false);
        dropCopies();
    }
    truncated = fp->damaged();
    if (calcRead.samples > 0 || rawRead.samples > 0) {
        loadError = loadOk;
        holdsTrace = true;
        return true;
    }

    // Nothing to show. The trace shown before comes back: its reader still
    // holds it, unless this file went through the same reader.
    loadError = noTraceData;
    if (!holdsTrace) return false;
    dropCopies();
    if (abif == shownAbif) {
        shown.rewind();
        if (abif) myAbi.abi2Read(&shown);
        else myScf.scf2Read(&shown);
    }
    copyFrom(shownAbif);
    return false;
}

bool read::writeFile(int mode, const char* name) {
    if (mode == 2) return writeVersion2(name);
    if (mode == 1) return writeVersionFasta(name);
    if (mode == 3) return writeVersionFastq(name);
    writeError = unknownMode;
    return false;
}

// SCF version 2: header, interleaved A C G T samples, 12-byte base records
// and the comment text with its NUL. A record whose sample size is not 1 or
// 2, or whose arrays are shorter than its counts, is refused.
bool read::writeVersion2(const char* name) {
    const Read& r = calcRead;
    const uint_4 ss = r.samples_size;
    writeError = 0;
    if (ss != 1 && ss != 2) {
        writeError = badSampleSize;
        return false;
    }
    const std::size_t n = r.samples;
    const std::size_t b = r.bases;
    if ((ss == 1 && !(holds(r.sample1_A, n) && holds(r.sample1_C, n) && holds(r.sample1_G, n) &&
                      holds(r.sample1_T, n))) ||
        (ss == 2 && !(holds(r.sample_A, n) && holds(r.sample_C, n) && holds(r.sample_G, n) &&
                      holds(r.sample_T, n))) ||
        !(holds(r.peak_Index, b) && holds(r.base, b) && holds(r.prob_A, b) && holds(r.prob_C, b) &&
          holds(r.prob_G, b) && holds(r.prob_T, b) && holds(r.prob_sub, b) &&
          holds(r.prob_ins, b) && holds(r.prob_del, b))) {
        writeError = shortArrays;
        return false;
    }

    std::string comment;
    if (isAbi && !isScf) {
        abiInfo = "SIGN=A=" + r.comA + ",C=" + r.comC + ",G=" + r.comG + ",T=" + r.comT + "\n" +
                  "SPAC=" + r.comSPAC + "\n" + "PRIM=" + r.comPRIM + "\n" + "MACH=" + r.comMACH +
                  "\n" + "DYEP=" + r.comDYEP + "\n" + "NAME=" + r.comNAME + "\n" + "LANE=" +
                  r.comLANE + "\n" + "GELN=" + r.comGELN + "\n" + "CONV=LumtraViewer 0.50\n" +
                  "COMM=" + r.comCOMM + "\n";
        comment = abiInfo;
    } else {
        comment = infoText(r);
    }

    const uint64_t basesOffset = 128 + uint64_t(n) * 4 * ss;
    const uint64_t commentsSize = uint64_t(comment.size()) + 1;
    const uint64_t commentsOffset = basesOffset + 12 * uint64_t(b);
    const uint64_t end = commentsOffset + commentsSize;
    if (end > 0xFFFFFFFFu) {  // offsets would not fit the header
        writeError = tooLarge;
        return false;
    }

    // Every byte is written below, so the buffer is not cleared first (for
    // a typical trace that clearing cost as many instructions as the rest
    // of the writing).
    const std::size_t size = static_cast<std::size_t>(end);
    const std::unique_ptr<unsigned char[]> out(new unsigned char[size]);
    unsigned char* p = out.get();
    auto put32 = [&p](uint_4 v) {
        p[0] = static_cast<unsigned char>(v >> 24);
        p[1] = static_cast<unsigned char>(v >> 16);
        p[2] = static_cast<unsigned char>(v >> 8);
        p[3] = static_cast<unsigned char>(v);
        p += 4;
    };
    auto put16 = [&p](uint_2 v) {
        p[0] = static_cast<unsigned char>(v >> 8);
        p[1] = static_cast<unsigned char>(v);
        p += 2;
    };
    put32(SCF_MAGIC);
    put32(static_cast<uint_4>(n));
    put32(128);
    put32(static_cast<uint_4>(b));
    put32(r.bases_left_clip);
    put32(r.bases_right_clipPos);
    put32(static_cast<uint_4>(basesOffset));
    put32(static_cast<uint_4>(commentsSize));
    put32(static_cast<uint_4>(commentsOffset));
    for (char c : {'2', '.', '0', '2'}) *p++ = static_cast<unsigned char>(c);
    put32(ss);
    put32(0);  // code set
    put32(0);  // private size
    put32(static_cast<uint_4>(end));
    std::fill(p, p + 18 * 4, 0);  // spare words
    p += 18 * 4;

    if (ss == 1) {
        const uint_1 *a = r.sample1_A.data(), *c = r.sample1_C.data(), *g = r.sample1_G.data(),
                     *t = r.sample1_T.data();
        for (std::size_t i = 0; i < n; ++i, p += 4) {
            p[0] = a[i];
            p[1] = c[i];
            p[2] = g[i];
            p[3] = t[i];
        }
    } else {
        const uint_2 *a = r.sample_A.data(), *c = r.sample_C.data(), *g = r.sample_G.data(),
                     *t = r.sample_T.data();
        for (std::size_t i = 0; i < n; ++i) {
            put16(a[i]);
            put16(c[i]);
            put16(g[i]);
            put16(t[i]);
        }
    }
    for (std::size_t k = 0; k < b; ++k) {
        put32(r.peak_Index[k]);
        for (uint_1 v : {r.prob_A[k], r.prob_C[k], r.prob_G[k], r.prob_T[k], r.base[k],
                         r.prob_sub[k], r.prob_ins[k], r.prob_del[k]})
            *p++ = v;
    }
    p = std::copy(comment.begin(), comment.end(), p);
    *p = 0;  // the comment's NUL, the last byte
    return saveFileAtomically(name, out.get(), size, &writeError);
}

// Every base as stored: not clipped, not wrapped, not reverse-complemented.
bool read::fastaRecord(std::string& record) const {
    const Read& r = calcRead;
    if (!holds(r.base, r.bases)) return false;
    record = ">" + sampleName() + "\n";
    if (r.bases) record.append(reinterpret_cast<const char*>(r.base.data()), r.bases);
    record += '\n';
    return true;
}

bool read::writeVersionFasta(const char* name) {
    std::string out;
    writeError = 0;
    if (!fastaRecord(out)) {
        writeError = shortArrays;
        return false;
    }
    return saveFileAtomically(name, out.data(), out.size(), &writeError);
}

std::string read::sampleName() const {
    const Read& r = calcRead;
    std::string name;
    if (isAbi) {
        if (r.comNAME != "-") name = r.comNAME;
    } else {
        const std::string comment = infoText(r);
        for (std::size_t from = 0; from < comment.size();) {
            std::size_t end = comment.find('\n', from);
            if (end == std::string::npos) end = comment.size();
            if (comment.compare(from, 5, "NAME=") == 0 && end > from + 5) {
                name = comment.substr(from + 5, end - from - 5);
                break;
            }
            from = end + 1;
        }
    }
    // One header line: no line breaks, no trailing blanks.
    std::replace(name.begin(), name.end(), '\n', ' ');
    std::replace(name.begin(), name.end(), '\r', ' ');
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
    if (!name.empty()) return name;

    const std::size_t slash = filePath.find_last_of('/');
    std::string leaf = slash == std::string::npos ? filePath : filePath.substr(slash + 1);
    const std::size_t dot = leaf.find_last_of('.');
    if (dot != std::string::npos && dot > 0) leaf.erase(dot);
    return leaf;
}

bool read::fastqRecord(std::string& record) const {
    const Read& r = calcRead;
    if (!holds(r.base, r.bases)) return false;
    const std::vector<int> quality = baseQualities(r);
    record.clear();
    record.reserve(2 * std::size_t(r.bases) + 64);
    record += "@" + sampleName() + "\n";
    if (r.bases) record.append(reinterpret_cast<const char*>(r.base.data()), r.bases);
    record += "\n+\n";
    for (int q : quality) record += static_cast<char>(33 + std::min(q, 93));
    record += "\n";
    return true;
}

bool read::writeVersionFastq(const char* name) {
    std::string out;
    writeError = 0;
    if (!fastqRecord(out)) {
        writeError = shortArrays;
        return false;
    }
    return saveFileAtomically(name, out.data(), out.size(), &writeError);
}
