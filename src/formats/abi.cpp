#include "formats/abi.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <optional>
#include <tuple>

namespace {

// The number of a four-letter item name, as the directory stores it.
constexpr uint_4 tagOf(const char* name) { return bigEndian32(name); }

constexpr int_4 DataCountCalc[4] = {9, 10, 11, 12};
constexpr int_4 DataCountRaw[4] = {1, 2, 3, 4};
constexpr const char* MonthNames[13] = {"Moep", "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul",  "Aug", "Sep", "Okt", "Nov", "Dez"};

enum Channel { G = 0, A = 1, T = 2, C = 3 };

// Letter k of the filter-wheel order (first letter in the top byte).
Channel channelOf(uint_4 fwo, int k) {
    switch (static_cast<char>((fwo >> (24 - 8 * k)) & 0xFF)) {
    case 'G': return G;
    case 'A': return A;
    case 'T': return T;
    default: return C;
    }
}

const char* monthName(unsigned month) { return month <= 12 ? MonthNames[month] : MonthNames[0]; }

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    char buf[512];
    va_list args;
    va_start(args, fmt);
    const int n = std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    return std::string(buf, n < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1));
}

void replaceNewlines(std::string& s) { std::replace(s.begin(), s.end(), '\n', ' '); }

}  // namespace

int abi::setABIOffset(TraceStream* fp, uint_4* indexO) {
    fp->rewind();
    abiOffset = read_uint_4(fp) == ABIF_MAGIC ? 0 : 128;
    fp->seek(uint64_t(abiOffset) + 26);
    *indexO = read_uint_4(fp);
    return 0;
}

// The scan walks 28-byte steps from the directory start until a tag name or
// number reads as -1 (which includes running out of file); entries beyond
// the stated directory size count too, and the first of equal keys wins.
bool abi::lookUp(TraceStream* fp, long indexO, uint_4 label, int_4 number, uint64_t* position) {
    if (indexO < 0) return false;
    const uint64_t start = uint64_t(abiOffset) + uint64_t(indexO);
    if (!indexBuilt || indexGeneration != fp->generation() || indexStart != start) {
        directoryIndex.clear();
        indexBuilt = true;
        indexGeneration = fp->generation();
        indexStart = start;
        const uint8_t* bytes = fp->data();
        const uint64_t size = fp->size();
        for (uint64_t at = start, k = 0; at < size && size - at >= 8; at += 28, ++k) {
            const uint8_t* p = bytes + at;
            const uint_4 tag = bigEndian32(p);
            const uint_4 num = bigEndian32(p + 4);
            if (tag == 0xFFFFFFFFu || num == 0xFFFFFFFFu) break;
            directoryIndex.emplace((uint64_t(tag) << 32) | num, k);
        }
    }
    const auto it = directoryIndex.find((uint64_t(label) << 32) | uint_4(number));
    if (it == directoryIndex.end()) return false;
    *position = uint64_t(indexO) + 28 * it->second;
    return true;
}

abi::Entry abi::findEntry(TraceStream* fp, long indexO, uint_4 label, int_4 number) {
    Entry e;
    if (!lookUp(fp, indexO, label, number, &e.position)) return e;
    e.found = true;
    fp->seek(uint64_t(abiOffset) + e.position + 8);
    e.type = read_uint_2(fp);
    (void)read_uint_2(fp);  // element size
    e.elements = read_uint_4(fp);
    e.dataSize = read_uint_4(fp);
    e.word5 = read_uint_4(fp);
    return e;
}

int abi::getIntAtIndexedLabel(TraceStream* fp, long indexO, int_4 label, int_4 count, int lw,
                              uint_4* val) {
    uint64_t position;
    if (!lookUp(fp, indexO, static_cast<uint_4>(label), count, &position)) return 0;
    // The words after the key: 2 type and element size, 3 elements, ...;
    // words 0 and 1 are the key itself and leave `val` alone.
    if (lw > 1) {
        fp->seek(uint64_t(abiOffset) + position + 4 * uint64_t(lw));
        *val = read_uint_4(fp);
    }
    return static_cast<int>(position);
}

// A pString (type 18) is a length byte and its characters; any other string
// item holds its characters as its elements. Either way at most 255
// characters, cut at the first NUL; a read cut off by the end of the file
// keeps what was there.
int abi::getStringAtIndexedLabel(TraceStream* fp, long indexO, uint_4 label, uint_4 count,
                                 char* string) {
    const Entry e = findEntry(fp, indexO, label, static_cast<int_4>(count));
    if (!e.found) return -1;
    if (e.dataSize == 0) return 0;
    fp->seek(uint64_t(abiOffset) + e.dataPosition());
    std::size_t n;
    if (e.type == 18) {
        const std::size_t want = read_uint_1(fp);
        n = fp->eof() ? 0 : want;
    } else {
        n = std::min<uint_4>(e.elements, 255);
    }
    const std::size_t got = fp->readBytes(string, n);
    string[got] = 0;
    return static_cast<int>(std::strlen(string));
}

void abi::replace_nl(char* string) {
    for (char* p = string; *p; ++p)
        if (*p == '\n') *p = ' ';
}

bool abi::readString(TraceStream* fp, uint_4 indexO, const char* tag, int_4 number,
                     std::string& out) {
    char buf[256];
    buf[0] = 0;
    if (getStringAtIndexedLabel(fp, indexO, tagOf(tag), static_cast<uint_4>(number), buf) < 0)
        return false;
    out = buf;
    return true;
}

// One quality byte per base. The record's quality keeps every byte; in the
// probabilities it belongs to the base's own letter, all four stay 0 for any
// other letter (an ambiguity code has no single channel in the SCF layout).
void abi::distributeQualities(TraceStream* fp, const Entry& pcon, Read& r) {
    if (!pcon.found) return;
    std::vector<uint8_t> scratch;
    fp->seek(uint64_t(abiOffset) + pcon.dataPosition());
    const uint8_t* q = readItems(fp, r.bases, 1, scratch);
    std::copy(q, q + r.bases, r.quality.data());
    const uint_1* letter = r.base.data();
    uint_1 *a = r.prob_A.data(), *c = r.prob_C.data(), *g = r.prob_G.data(), *t = r.prob_T.data();
    for (std::size_t i = 0; i < r.bases; ++i) {
        a[i] = c[i] = g[i] = t[i] = 0;
        switch (letter[i]) {
        case 'A': case 'a': a[i] = q[i]; break;
        case 'C': case 'c': c[i] = q[i]; break;
        case 'G': case 'g': g[i] = q[i]; break;
        case 'T': case 't': t[i] = q[i]; break;
        default: break;
        }
    }
}

namespace {

void readBases(TraceStream* fp, uint_4 abiOffset, const abi::Entry& pbas, Read& r) {
    if (!pbas.found) return;
    std::vector<uint8_t> scratch;
    fp->seek(uint64_t(abiOffset) + pbas.dataPosition());
    const uint8_t* p = readItems(fp, r.bases, 1, scratch);
    std::copy(p, p + r.bases, r.base.data());
}

void readPeaks(TraceStream* fp, uint_4 abiOffset, const abi::Entry& ploc, Read& r) {
    if (!ploc.found) return;
    std::vector<uint8_t> scratch;
    fp->seek(uint64_t(abiOffset) + ploc.dataPosition());
    const uint8_t* p = readItems(fp, r.bases, 2, scratch);
    uint_4* peak = r.peak_Index.data();
    for (std::size_t i = 0; i < r.bases; ++i, p += 2) peak[i] = bigEndian16(p);
}

// Where one record's items lie: the DATA channels by filter-wheel letter
// (G, A, T, C), the bases (PBAS), their qualities (PCON) and peaks (PLOC 1).
struct RecordItems {
    std::optional<uint64_t> channelPos[4];
    abi::Entry pbas, pcon, ploc;
};

// Finds one record's items, sets its counts (cut to the data the file
// holds: the samples to what every channel found holds, the bases to what
// PBAS, PCON and PLOC hold) and allocates its arrays; the arrays that the
// items overwrite whole are not zeroed first. `number` is the tag number of
// PBAS and PCON. A `fifth` channel (raw record only) found in the file cuts
// the samples too where the file ends inside it.
template <typename Sample>
RecordItems prepareRecord(abi& reader, TraceStream* fp, long indexO, Read& r,
                          const int_4 (&dataNumbers)[4], int_4 number, uint_4 fwo,
                          Array<Sample>* const (&channels)[4], SignalArrays signal,
                          const abi::Entry* fifth = nullptr) {
    auto find = [&](const char* tag, int_4 n) { return reader.findEntry(fp, indexO, tagOf(tag), n); };
    const uint64_t origin = reader.abiOffset;
    RecordItems items;
    abi::Entry data[4];
    for (int k = 0; k < 4; ++k) data[k] = find("DATA", dataNumbers[k]);
    uint_4 samples = data[0].found ? data[0].elements : 0;
    for (int k = 0; k < 4; ++k)
        if (data[k].found) samples = itemsAt(fp, origin + data[k].dataPosition(), samples, 2);
    if (fifth && fifth->found) {
        const uint_4 stored = std::min(samples, fifth->elements);
        const uint_4 there = itemsAt(fp, origin + fifth->dataPosition(), stored, 2);
        if (there < stored) samples = there;
    }
    r.samples = samples;

    items.pbas = find("PBAS", number);
    items.pcon = find("PCON", number);
    items.ploc = find("PLOC", 1);
    uint_4 bases = items.pbas.found ? items.pbas.elements : 0;
    bases = itemsAt(fp, origin + items.pbas.dataPosition(), bases, 1);
    if (items.pcon.found) bases = itemsAt(fp, origin + items.pcon.dataPosition(), bases, 1);
    if (items.ploc.found) bases = itemsAt(fp, origin + items.ploc.dataPosition(), bases, 2);
    r.bases = bases;
    for (int k = 0; k < 4; ++k)
        if (data[k].found) items.channelPos[channelOf(fwo, k)] = data[k].dataPosition();

    const bool q = items.pcon.found;
    allocateRecord(&r, signal,
                   {items.channelPos[G] ? channels[G] : nullptr,
                    items.channelPos[A] ? channels[A] : nullptr,
                    items.channelPos[T] ? channels[T] : nullptr,
                    items.channelPos[C] ? channels[C] : nullptr,
                    items.pbas.found ? &r.base : nullptr, q ? &r.prob_A : nullptr,
                    q ? &r.prob_C : nullptr, q ? &r.prob_G : nullptr, q ? &r.prob_T : nullptr,
                    q ? &r.quality : nullptr, items.ploc.found ? &r.peak_Index : nullptr});
    return items;
}

// The 16-bit number of an item: inside the entry when it is that small,
// else at its data position (`inEntry` forces the entry).
std::optional<uint_2> shortItem(TraceStream* fp, uint_4 abiOffset, const abi::Entry& e,
                                bool inEntry) {
    if (!e.found) return std::nullopt;
    fp->seek(uint64_t(abiOffset) + (inEntry ? e.position + 20 : e.dataPosition()));
    return read_uint_2(fp);
}

// The average peak spacing: one float stored inside its entry (its bits are
// the entry's data word). Anything else (another type, no entry, a value
// that is not a positive number, as in a read without bases) counts as none.
float spacingOf(const abi::Entry& e) {
    if (!e.found || e.type != 7 || e.elements != 1 || e.dataSize != 4) return 0;
    float value;
    std::memcpy(&value, &e.word5, sizeof value);
    return std::isfinite(value) && value > 0 ? value : 0;
}

struct DateTime {
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Date and time stored inside their entries; a missing entry gives zeros.
void readDate(TraceStream* fp, uint_4 abiOffset, const abi::Entry& e, DateTime& dt) {
    if (!e.found) return;
    fp->seek(uint64_t(abiOffset) + e.position + 20);
    dt.year = read_uint_2(fp);
    dt.month = read_uint_1(fp);
    dt.day = read_uint_1(fp);
}

void readTime(TraceStream* fp, uint_4 abiOffset, const abi::Entry& e, DateTime& dt) {
    if (!e.found) return;
    fp->seek(uint64_t(abiOffset) + e.position + 20);
    dt.hour = read_uint_1(fp);
    dt.minute = read_uint_1(fp);
    dt.second = read_uint_1(fp);
}

}  // namespace

void abi::abi2Read(TraceStream* fp) {
    Read& r = calcRead;
    clearData(&r);
    uint_4 indexO = 0;
    setABIOffset(fp, &indexO);
    auto find = [&](const char* tag, int_4 number) { return findEntry(fp, indexO, tagOf(tag), number); };

    r.samples_size = 2;
    // Without a filter-wheel order (fragment-analysis files have none) the
    // channels come in the usual order.
    const Entry fwoEntry = find("FWO_", 1);
    const uint_4 fwo = fwoEntry.found ? fwoEntry.word5 : tagOf("GATC");
    r.channelOrderGuessed = !fwoEntry.found;
    Array<uint_2>* const channels[4] = {&r.sample_G, &r.sample_A, &r.sample_T, &r.sample_C};
    const RecordItems items = prepareRecord(*this, fp, indexO, r, DataCountCalc, 1, fwo, channels,
                                            SignalArrays::Processed);

    std::vector<uint8_t> scratch;
    uint_2 most = 0;
    for (int c = 0; c < 4; ++c) {
        if (!items.channelPos[c]) continue;
        fp->seek(uint64_t(abiOffset) + *items.channelPos[c]);
        most = std::max(most, decodeU16(readItems(fp, r.samples, 2, scratch),
                                        channels[c]->data(), r.samples));
    }
    r.maxSampleVal = most;

    readBases(fp, abiOffset, items.pbas, r);
    distributeQualities(fp, items.pcon, r);
    readPeaks(fp, abiOffset, items.ploc, r);

    // Run information: one comment line per item found, "-" for each missing.
    std::string text;
    std::string value;
    if (readString(fp, indexO, "CMNT", 1, value)) {
        std::size_t from = 0;
        for (;;) {
            const std::size_t nl = value.find('\n', from);
            const std::string piece = value.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
            text += "COMM=" + piece + "\n";
            r.comCOMM = piece;
            if (nl == std::string::npos) break;
            from = nl + 1;
        }
    } else {
        r.comCOMM = "-";
    }

    auto stringItem = [&](const char* tag, int_4 number, const char* key, std::string& field) {
        if (readString(fp, indexO, tag, number, value)) {
            replaceNewlines(value);
            text += std::string(key) + "=" + value + "\n";
            field = value;
        } else {
            field = "-";
        }
    };
    auto numberItem = [&](std::optional<uint_2> v, const char* key, std::string& field) {
        if (v) {
            text += format("%s=%u\n", key, unsigned(*v));
            field = format("%u", unsigned(*v));
        } else {
            field = "-";
        }
    };

    stringItem("SMPL", 1, "NAME", r.comNAME);
    numberItem(shortItem(fp, abiOffset, find("LANE", 1), false), "LANE", r.comLANE);

    const Entry sn = find("S/N%", 1);
    if (sn.found) {
        unsigned signal[4] = {0, 0, 0, 0};
        fp->seek(uint64_t(abiOffset) + sn.word5);
        for (int k = 0; k < 4; ++k) {
            const uint_2 v = read_uint_2(fp);
            signal[channelOf(fwo, k)] = v;
        }
        text += format("SIGN=G=%u,A=%u,T=%u,C=%u\n", signal[G], signal[A], signal[T], signal[C]);
        r.comG = format("%u", signal[G]);
        r.comA = format("%u", signal[A]);
        r.comT = format("%u", signal[T]);
        r.comC = format("%u", signal[C]);
    } else {
        r.comG = r.comA = r.comT = r.comC = "-";
    }
    r.comSPAC = "-";
    r.peakSpacing = spacingOf(find("SPAC", 1));
    numberItem(shortItem(fp, abiOffset, find("PPOS", 1), true), "PRIM", r.comPRIM);

    const Entry startDate = find("RUND", 1);
    if (startDate.found) {
        DateTime start, stop;
        readDate(fp, abiOffset, startDate, start);
        readTime(fp, abiOffset, find("RUNT", 1), start);
        readDate(fp, abiOffset, find("RUND", 2), stop);
        readTime(fp, abiOffset, find("RUNT", 2), stop);
        for (auto [key, dt, date, time] :
             {std::make_tuple("STRT", &start, &r.comSTRD, &r.comSTRT),
              std::make_tuple("STOP", &stop, &r.comSTOD, &r.comSTOT)}) {
            *date = format("%s %02u %u", monthName(dt->month), dt->day, dt->year);
            *time = format("%02u:%02u:%02u\n", dt->hour, dt->minute, dt->second);
            text += std::string(key) + "=" + *date + " " + *time;
        }
    } else {
        r.comSTRD = r.comSTOD = r.comSTRT = r.comSTOT = "-";
    }

    stringItem("PDMF", 1, "DYEP", r.comDYEP);
    stringItem("MCHN", 1, "MACH", r.comMACH);
    numberItem(shortItem(fp, abiOffset, find("ASPt", 1), true), "ASPt", r.comASPt);
    numberItem(shortItem(fp, abiOffset, find("AEPt", 2), true), "AEPt", r.comAEPt);
    stringItem("MODL", 1, "MODL", r.comMODL);
    stringItem("MTXF", 1, "MTXF", r.comMTXF);
    stringItem("SPAC", 2, "BCAL", r.comBCAL);
    stringItem("SVER", 1, "VER1", r.comCOLV);
    stringItem("SVER", 2, "VER2", r.comANAV);
    stringItem("GELN", 1, "GELN", r.comGELN);

    // The well is no part of the trace: an item cut off by the end of the
    // file gives what is there and does not mark the file as damaged.
    const bool damagedBefore = fp->damaged();
    if (!readString(fp, indexO, "TUBE", 1, plateWell)) plateWell.clear();
    if (!damagedBefore) fp->clearDamage();

    r.info.resize(text.size() + 1);
    std::copy(text.begin(), text.end(), r.info.data());
    r.info[text.size()] = 0;

    abi2RawRead(fp, indexO, fwo);
    rawRead.channelOrderGuessed = r.channelOrderGuessed;
}

void abi::abi2RawRead(TraceStream* fp, uint_4 offset, uint_4 fwo_) {
    Read& r = rawRead;
    clearData(&r);
    Array<int_2>* const channels[4] = {&r.sampleRaw_G, &r.sampleRaw_A, &r.sampleRaw_T,
                                       &r.sampleRaw_C};
    const Entry fifth = findEntry(fp, offset, tagOf("DATA"), 105);
    const RecordItems items = prepareRecord(*this, fp, offset, r, DataCountRaw, 2, fwo_, channels,
                                            SignalArrays::Raw, &fifth);

    std::vector<uint8_t> scratch;
    int_2 most = 0, least = 0;
    for (int c = 0; c < 4; ++c) {
        if (!items.channelPos[c]) continue;
        fp->seek(uint64_t(abiOffset) + *items.channelPos[c]);
        int_2 low;
        most = std::max(most, decodeI16(readItems(fp, r.samples, 2, scratch),
                                        channels[c]->data(), r.samples, &low));
        least = std::min(least, low);
    }
    r.maxSampleVal = static_cast<uint_2>(most);
    r.minRawVal = least;

    // The fifth dye: as many values as it stores, zeros after them.
    if (fifth.found && r.samples > 0) {
        const uint_4 stored = std::min(r.samples, fifth.elements);
        r.sampleRaw_S.renew(r.samples, stored == r.samples);
        fp->seek(uint64_t(abiOffset) + fifth.dataPosition());
        int_2 low;
        decodeI16(readItems(fp, stored, 2, scratch), r.sampleRaw_S.data(), stored, &low);
    }

    readBases(fp, abiOffset, items.pbas, r);
    distributeQualities(fp, items.pcon, r);
    readPeaks(fp, abiOffset, items.ploc, r);
}
