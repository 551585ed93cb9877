/*
 * Turns short descriptions of ABIF and SCF traces into file bytes, and gives tests temporary
 * folders and whole-file reading and writing. Multi-byte numbers pass through appenders and
 * setters that spell out big-endian order, so the output does not depend on the host. ABIF builder
 * calls only queue entries or record options; build() places the data, then the directory, and
 * fills the header last, once the positions are known. The SCF builder assembles its sections
 * separately, so their sizes give the header offsets. Both small sample traces share one Gaussian
 * peak generator and return a builder that can still be changed before it is built.
 */
#include "fixtures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fixtures {

void putU8(Bytes& out, uint8_t v) { out.push_back(v); }

void putU16(Bytes& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void putU32(Bytes& out, uint32_t v) {
    // The shift must be signed: the loop ends when it drops from 0 to -8, which an unsigned
    // counter could never do.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void putText(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

// Grows the buffer but never shortens it, so a setter can patch the middle of a finished file and
// keep what follows.
static void ensure(Bytes& out, std::size_t end) {
    if (out.size() < end) out.resize(end, 0);
}

void setU8(Bytes& out, std::size_t at, uint8_t v) {
    ensure(out, at + 1);
    out[at] = v;
}

void setU16(Bytes& out, std::size_t at, uint16_t v) {
    ensure(out, at + 2);
    out[at] = static_cast<uint8_t>(v >> 8);
    out[at + 1] = static_cast<uint8_t>(v);
}

void setU32(Bytes& out, std::size_t at, uint32_t v) {
    ensure(out, at + 4);
    for (int k = 0; k < 4; ++k) out[at + k] = static_cast<uint8_t>(v >> (24 - 8 * k));
}

Bytes shortsBE(const std::vector<int>& values) {
    Bytes out;
    out.reserve(values.size() * 2);
    // The cast keeps the low 16 bits, which gives two's complement for negatives: -30 is stored as
    // FF E2. Values outside 16 bits wrap rather than saturate.
    for (int v : values) putU16(out, static_cast<uint16_t>(v));
    return out;
}

Bytes longsBE(const std::vector<long long>& values) {
    Bytes out;
    out.reserve(values.size() * 4);
    for (long long v : values) putU32(out, static_cast<uint32_t>(v));
    return out;
}

Bytes textBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

bool writeBytes(const std::string& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // An empty buffer counts as success without calling fwrite, and leaves an empty file.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the disk only at the close, so a failure there means the file is
    // incomplete even if fwrite accepted everything.
    if (std::fclose(f) != 0) ok = false;
    return ok;
}

Bytes readBytes(const std::string& path) {
    Bytes out;
    FILE* f = std::fopen(path.c_str(), "rb");
    // An unreadable file and an empty one give the same result, so callers cannot tell them apart
    // here.
    if (!f) return out;
    uint8_t chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
    std::fclose(f);
    return out;
}

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/lumtra-test-XXXXXX";
    // mkdtemp replaces the X's in place and expects a terminated, writable string, hence the copy
    // with its own zero byte. On failure the directory name stays empty, which the destructor
    // takes as nothing to remove.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) dir = buf.data();
}

TempDir::~TempDir() {
    if (dir.empty()) return;
    namespace fs = std::filesystem;
    // Every call takes the error code, so a failed cleanup does not throw out of the destructor.
    std::error_code ec;
    // Tests may leave read-only folders behind; open them up so they can go.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        // The iterator enters a folder only on the next increment, so permissions have to be
        // widened here, before the step that lists its contents.
        if (it->is_directory(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(dir, ec);
}

// ---------------------------------------------------------------- ABIF ----

static std::string tag4(const std::string& tag) {
    // Entry tags take exactly four bytes, and a shorter or longer one would shift every field
    // after it. "AB" becomes "AB" and two blanks.
    std::string t = tag.substr(0, 4);
    t.resize(4, ' ');
    return t;
}

AbifBuilder& AbifBuilder::withPrefix(bool on) {
    prefix = on;
    return *this;
}

AbifBuilder& AbifBuilder::directoryCount(uint32_t n) {
    statedCount = n;
    return *this;
}

AbifBuilder& AbifBuilder::trailer(const Bytes& bytes) {
    tail = bytes;
    return *this;
}

namespace {

// An entry of `type` whose elements are `elementSize` bytes each, holding `data`.
AbifEntry typedEntry(const std::string& tag, int32_t number, uint16_t type, uint16_t elementSize,
                     Bytes data) {
    AbifEntry e;
    e.tag = tag;
    e.number = number;
    e.type = type;
    e.elementSize = elementSize;
    // Counted before the data is moved away. elementSize must not be zero, and a remainder is
    // dropped: four shorts are 8 bytes and give 4 elements, while a date is 4 bytes of size 4 and
    // gives 1.
    e.elements = static_cast<uint32_t>(data.size() / elementSize);
    e.data = std::move(data);
    return e;
}

}  // namespace

AbifBuilder& AbifBuilder::add(const AbifEntry& entry) {
    // Appends without looking for an equal tag and number, so duplicates all reach the directory
    // in the order of the calls.
    list.push_back(entry);
    return *this;
}

AbifBuilder& AbifBuilder::shorts(const std::string& tag, int32_t number,
                                 const std::vector<int>& values) {
    return add(typedEntry(tag, number, abif::Short, 2, shortsBE(values)));
}

AbifBuilder& AbifBuilder::longs(const std::string& tag, int32_t number,
                                const std::vector<long long>& values) {
    return add(typedEntry(tag, number, abif::Long, 4, longsBE(values)));
}

AbifBuilder& AbifBuilder::bytes(const std::string& tag, int32_t number, const Bytes& values,
                                uint16_t type) {
    return add(typedEntry(tag, number, type, 1, values));
}

AbifBuilder& AbifBuilder::chars(const std::string& tag, int32_t number, const std::string& text) {
    return bytes(tag, number, textBytes(text), abif::Char);
}

AbifBuilder& AbifBuilder::pString(const std::string& tag, int32_t number,
                                  const std::string& text) {
    // The length byte comes first and counts as an element: "sample-1" gives 9 bytes and 9
    // elements. One byte can state at most 255 characters.
    Bytes data{static_cast<uint8_t>(text.size())};
    putText(data, text);
    return add(typedEntry(tag, number, abif::PString, 1, std::move(data)));
}

AbifBuilder& AbifBuilder::cString(const std::string& tag, int32_t number,
                                  const std::string& text) {
    Bytes data = textBytes(text);
    // The terminator is part of the data, so it is included in both the element count and the data
    // size.
    data.push_back(0);
    return add(typedEntry(tag, number, abif::CString, 1, std::move(data)));
}

AbifBuilder& AbifBuilder::date(const std::string& tag, int32_t number, int year, int month,
                               int day) {
    Bytes data;
    // Two bytes of year, then month and day: 2004-03-07 is 07 D4 03 07. Being four bytes long, it
    // ends up inside the directory entry.
    putU16(data, static_cast<uint16_t>(year));
    putU8(data, static_cast<uint8_t>(month));
    putU8(data, static_cast<uint8_t>(day));
    return add(typedEntry(tag, number, abif::Date, 4, std::move(data)));
}

AbifBuilder& AbifBuilder::time(const std::string& tag, int32_t number, int hour, int minute,
                               int second, int hundredths) {
    Bytes data;
    for (int v : {hour, minute, second, hundredths}) putU8(data, static_cast<uint8_t>(v));
    return add(typedEntry(tag, number, abif::Time, 4, std::move(data)));
}

AbifBuilder& AbifBuilder::filterWheel(const std::string& order) {
    return chars("FWO_", 1, tag4(order));
}

Bytes AbifBuilder::build() const {
    // Reserving the header first makes every index into body an offset from "ABIF", which is what
    // the entries store. The first data placed in the data area therefore lands at 128.
    Bytes body(128, 0);  // header, filled in below
    std::vector<uint32_t> word5(list.size(), 0);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const AbifEntry& e = list[i];
        // The order of these cases matters: a forced data word wins over a position, and a
        // position wins over size, so even data of four bytes or less is written outside the entry
        // when a position is given.
        if (e.word5) {
            word5[i] = *e.word5;
        } else if (e.position) {
            word5[i] = *e.position;
        } else if (e.data.size() <= 4) {
            // Unused bytes on the right stay zero: the single short 7 is 00 07 and becomes the
            // word 00070000.
            uint8_t in[4] = {0, 0, 0, 0};
            std::copy(e.data.begin(), e.data.end(), in);
            word5[i] = (uint32_t(in[0]) << 24) | (uint32_t(in[1]) << 16) | (uint32_t(in[2]) << 8) |
                       in[3];
        } else {
            // The position is taken before the data is appended. With 6 bytes for the first such
            // entry, it gets 128 and the next one 134.
            word5[i] = static_cast<uint32_t>(body.size());
            body.insert(body.end(), e.data.begin(), e.data.end());
        }
    }
    // A second pass, after all ordinary data is in place, so that data with a chosen position
    // overwrites what it overlaps instead of being overwritten. It may also lengthen the body, so
    // the directory position is taken only afterwards.
    for (const AbifEntry& e : list) {
        if (e.word5 || !e.position) continue;
        ensure(body, *e.position + e.data.size());
        std::copy(e.data.begin(), e.data.end(), body.begin() + *e.position);
    }
    const uint32_t dirPos = static_cast<uint32_t>(body.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const AbifEntry& e = list[i];
        // Each entry is exactly 28 bytes (4+4+2+2+4+4+4+4), the size the header states. A field
        // added or widened here would break that stride.
        putText(body, tag4(e.tag));
        putU32(body, static_cast<uint32_t>(e.number));
        putU16(body, e.type);
        putU16(body, e.elementSize);
        putU32(body, e.elements);
        putU32(body, e.dataSize.value_or(static_cast<uint32_t>(e.data.size())));
        putU32(body, word5[i]);
        putU32(body, e.handle);
    }
    body.insert(body.end(), tail.begin(), tail.end());

    // Only the header uses the stated count; the loop above has written every entry. Stating 2
    // gives a directory size of 56 whatever the list holds.
    const uint32_t count = statedCount.value_or(static_cast<uint32_t>(list.size()));
    Bytes header;
    putText(header, "ABIF");
    putU16(header, 101);
    putText(header, "tdir");
    putU32(header, 1);
    putU16(header, abif::Directory);
    putU16(header, 28);
    putU32(header, count);
    putU32(header, count * 28);
    putU32(header, dirPos);
    putU32(header, 0);
    // Overwrites the first 34 bytes of the reserved block, including any data positioned there;
    // the rest of the block stays as it was.
    std::copy(header.begin(), header.end(), body.begin());

    if (!prefix) return body;
    Bytes out;
    out.reserve(128 + body.size());
    // The filler cycles through 'm' to 's', so it cannot contain "ABIF" itself. Stored offsets are
    // not adjusted for it and still count from "ABIF".
    for (int i = 0; i < 128; ++i) out.push_back(static_cast<uint8_t>('m' + i % 7));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

bool AbifBuilder::write(const std::string& path) const { return writeBytes(path, build()); }

std::size_t AbifBuilder::directoryPosition() const {
    const Bytes b = build();
    // Byte 26 of the header holds the directory offset (4+2+4+4+2+2+4+4 bytes come before it).
    // Reading it from a full build keeps the answer in step with the layout, but the result holds
    // only until the builder is changed.
    const std::size_t at = abifStart() + 26;
    const uint32_t pos = (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) |
                         (uint32_t(b[at + 2]) << 8) | b[at + 3];
    return abifStart() + pos;
}

// One Gaussian peak per base in the channel of its letter (all four for any
// other letter), evenly spaced.
static void gaussianChannels(const std::string& sequence, int samples, double height,
                             std::vector<double> (&signal)[4], std::vector<int>& peaks) {
    const char letters[4] = {'G', 'A', 'T', 'C'};
    for (auto& ch : signal) ch.assign(static_cast<std::size_t>(samples), 0.0);
    const std::size_t n = sequence.size();
    // No bases leaves four channels of zeros and no peaks, and avoids dividing by zero below.
    if (n == 0) return;
    const double spacing = static_cast<double>(samples) / static_cast<double>(n);
    // With 120 samples and 10 bases the spacing is 12, sigma is 3 and the centres are 6, 18, 30
    // and so on. The lower limit keeps crowded peaks from becoming too narrow to show in whole
    // samples.
    const double sigma = std::max(0.8, spacing / 4.0);
    for (std::size_t i = 0; i < n; ++i) {
        const double centre = (static_cast<double>(i) + 0.5) * spacing;
        // Positions are appended, so the caller must pass an empty vector to have peaks[i] belong
        // to base i.
        peaks.push_back(static_cast<int>(std::lround(centre)));
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(sequence[i])));
        for (int c = 0; c < 4; ++c) {
            const bool mine = upper == letters[c];
            const bool undetermined = upper != 'G' && upper != 'A' && upper != 'T' && upper != 'C';
            if (!mine && !undetermined) continue;
            // Heights cycle through 1.0, 1.1 and 1.2 times the base height. An N at index 4 with
            // height 1000 gives 0.3 * 1000 * 1.1 = 330 in all four channels.
            const double h = (undetermined ? 0.3 : 1.0) * height * (1.0 + 0.1 * static_cast<double>(i % 3));
            for (int s = 0; s < samples; ++s) {
                const double d = (s - centre) / sigma;
                signal[c][static_cast<std::size_t>(s)] += h * std::exp(-0.5 * d * d);
            }
        }
    }
}

AbifBuilder smallAbifTrace(const std::string& sequence, int samples) {
    std::vector<double> signal[4];
    std::vector<int> peaks;
    gaussianChannels(sequence, samples, 1000.0, signal, peaks);
    AbifBuilder b;
    for (int c = 0; c < 4; ++c) {
        std::vector<int> processed, raw;
        for (double v : signal[c]) {
            processed.push_back(static_cast<int>(std::lround(v)));
            // The raw copy is scaled down and shifted below zero: a peak of 1000 becomes 370 and
            // an empty stretch -30, so readers must treat the values as signed.
            raw.push_back(static_cast<int>(std::lround(v * 0.4)) - 30);
        }
        b.shorts("DATA", 9 + c, processed);
        b.shorts("DATA", 1 + c, raw);
    }
    b.filterWheel("GATC");
    b.chars("PBAS", 1, sequence);
    b.chars("PBAS", 2, sequence);
    Bytes q1, q2;
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        // The two quality rows follow different patterns, 10 to 59 here and 5 to 44 below, so a
        // reader that mixes them up gets different numbers.
        q1.push_back(static_cast<uint8_t>(10 + (i * 7) % 50));
        q2.push_back(static_cast<uint8_t>(5 + (i * 3) % 40));
    }
    b.bytes("PCON", 1, q1, abif::Char);
    b.bytes("PCON", 2, q2, abif::Char);
    b.shorts("PLOC", 1, peaks);
    b.shorts("PLOC", 2, peaks);
    b.pString("CMNT", 1, "demo comment");
    b.pString("SMPL", 1, "sample-1");
    b.shorts("LANE", 1, {7});
    b.shorts("S/N%", 1, {110, 220, 330, 440});
    b.shorts("PPOS", 1, {5});
    b.date("RUND", 1, 2004, 3, 7);
    b.date("RUND", 2, 2004, 3, 8);
    b.time("RUNT", 1, 9, 8, 7);
    b.time("RUNT", 2, 13, 14, 15);
    b.pString("PDMF", 1, "KB_3730_POP7_BDTv3.mob");
    b.pString("MCHN", 1, "lumtra-unit");
    b.shorts("ASPt", 1, {3});
    b.shorts("AEPt", 2, {samples - 3});
    b.chars("MODL", 1, "3730");
    b.pString("MTXF", 1, "matrix-1");
    b.pString("SPAC", 2, "KB.bcp");
    b.pString("SVER", 1, "collect 2.0");
    b.pString("SVER", 2, "KB 1.2");
    b.pString("GELN", 1, "gel-1");
    return b;
}

// ----------------------------------------------------------------- SCF ----

Bytes ScfBuilder::build() const {
    // The longest channel sets the sample count; value() supplies zeros for the shorter ones.
    const std::size_t n = std::max({A.size(), C.size(), G.size(), T.size()});
    // Only the first character selects the layout, so "3.00" and "3.10" are built alike and an
    // empty version takes the interleaved form.
    const bool v3 = !version.empty() && version[0] == '3';
    const std::vector<uint16_t>* channels[4] = {&A, &C, &G, &T};
    auto value = [&](int c, std::size_t i) -> uint16_t {
        return i < channels[c]->size() ? (*channels[c])[i] : 0;
    };
    auto put = [&](Bytes& out, uint16_t v) {
        if (sampleSize == 1) putU8(out, static_cast<uint8_t>(v));
        else putU16(out, v);
    };
    const uint16_t mask = sampleSize == 1 ? 0xFF : 0xFFFF;

    Bytes sampleSection;
    if (rawSampleSection) {
        // The header's sample count still comes from the channels, so it can disagree with these
        // bytes; the offsets after them follow their real length.
        sampleSection = *rawSampleSection;
    } else if (v3) {
        for (int c = 0; c < 4; ++c) {
            // Inverse of two running sums: the second difference of each value.
            uint16_t prev = 0, prevDiff = 0;
            for (std::size_t i = 0; i < n; ++i) {
                // Arithmetic wraps at the sample width. In two bytes, 5, 9, 20 has differences 5,
                // 4, 11 and is stored as 5, FFFF, 7; summing twice with the same wrap restores the
                // values.
                const uint16_t v = value(c, i) & mask;
                const uint16_t diff = static_cast<uint16_t>(v - prev) & mask;
                put(sampleSection, static_cast<uint16_t>(diff - prevDiff) & mask);
                prev = v;
                prevDiff = diff;
            }
        }
    } else {
        for (std::size_t i = 0; i < n; ++i)
            for (int c = 0; c < 4; ++c) put(sampleSection, value(c, i));
    }

    Bytes baseSection;
    if (v3) {
        // One loop per column, because each field is stored for all bases before the next begins.
        // For 10 bases the peaks fill bytes 0 to 39 and probA bytes 40 to 49.
        for (const ScfBase& b : bases) putU32(baseSection, b.peak);
        for (const ScfBase& b : bases) putU8(baseSection, b.probA);
        for (const ScfBase& b : bases) putU8(baseSection, b.probC);
        for (const ScfBase& b : bases) putU8(baseSection, b.probG);
        for (const ScfBase& b : bases) putU8(baseSection, b.probT);
        for (const ScfBase& b : bases) putU8(baseSection, static_cast<uint8_t>(b.base));
        for (const ScfBase& b : bases) putU8(baseSection, b.sub);
        for (const ScfBase& b : bases) putU8(baseSection, b.ins);
        for (const ScfBase& b : bases) putU8(baseSection, b.del);
    } else {
        for (const ScfBase& b : bases) {
            putU32(baseSection, b.peak);
            for (uint8_t v : {b.probA, b.probC, b.probG, b.probT, static_cast<uint8_t>(b.base), b.sub,
                              b.ins, b.del})
                putU8(baseSection, v);
        }
    }

    const uint32_t samplesOffset = 128;
    // Each section starts where the previous one ends, so the order must match the appends at the
    // end. The default small trace has 960 sample bytes and 120 base bytes, giving 1088 for bases
    // and 1208 for comments.
    const uint32_t basesOffset = samplesOffset + static_cast<uint32_t>(sampleSection.size());
    const uint32_t commentsOffset = basesOffset + static_cast<uint32_t>(baseSection.size());
    const uint32_t privateOffset = commentsOffset + static_cast<uint32_t>(comments.size());

    Bytes out;
    putText(out, ".scf");
    putU32(out, static_cast<uint32_t>(n));
    putU32(out, samplesOffset);
    putU32(out, static_cast<uint32_t>(bases.size()));
    putU32(out, leftClip);
    putU32(out, rightClip);
    putU32(out, basesOffset);
    putU32(out, static_cast<uint32_t>(comments.size()));
    putU32(out, commentsOffset);
    std::string v = version.substr(0, 4);
    // Short versions are filled with '0' to keep the field at four bytes: "3.1" is written as
    // "3.10".
    v.resize(4, '0');
    putText(out, v);
    putU32(out, sampleSize);
    putU32(out, codeSet);
    putU32(out, static_cast<uint32_t>(privateData.size()));
    putU32(out, privateOffset);
    // The fourteen fields take 56 bytes; zeros fill the rest so that the samples start at the
    // offset stated above.
    out.resize(128, 0);
    out.insert(out.end(), sampleSection.begin(), sampleSection.end());
    out.insert(out.end(), baseSection.begin(), baseSection.end());
    putText(out, comments);
    putText(out, privateData);
    return out;
}

bool ScfBuilder::write(const std::string& path) const { return writeBytes(path, build()); }

ScfBuilder smallScfTrace(const std::string& version, uint32_t sampleSize,
                         const std::string& sequence) {
    const int samples = static_cast<int>(sequence.size()) * 12;
    std::vector<double> signal[4];
    std::vector<int> peaks;
    // One-byte samples need the lower height: 150 peaks at about 180 after the 1.2 factor and fits
    // below 255, while 1000 would be cut to its low byte.
    gaussianChannels(sequence, samples, sampleSize == 1 ? 150.0 : 1000.0, signal, peaks);
    ScfBuilder b;
    b.version = version;
    b.sampleSize = sampleSize;
    // Builder channels are A, C, G, T; the Gaussian helper works in G, A, T, C.
    std::vector<uint16_t>* dst[4] = {&b.G, &b.A, &b.T, &b.C};
    for (int c = 0; c < 4; ++c)
        for (double v : signal[c]) dst[c]->push_back(static_cast<uint16_t>(std::lround(v)));
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        ScfBase base;
        base.peak = static_cast<uint32_t>(peaks[i]);
        base.base = sequence[i];
        const uint8_t q = static_cast<uint8_t>(20 + i % 30);
        // Only the called base gets a probability, with lower case treated as upper case. Any
        // other letter keeps all four at zero.
        switch (std::toupper(static_cast<unsigned char>(sequence[i]))) {
        case 'A': base.probA = q; break;
        case 'C': base.probC = q; break;
        case 'G': base.probG = q; break;
        case 'T': base.probT = q; break;
        default: break;
        }
        // The spare bytes get three neighbouring values, so swapped columns show up; they wrap
        // after 255.
        base.sub = static_cast<uint8_t>(i);
        base.ins = static_cast<uint8_t>(i + 1);
        base.del = static_cast<uint8_t>(i + 2);
        b.bases.push_back(base);
    }
    b.comments = "NAME=scf-sample\nMACH=lumtra-unit\n";
    b.rightClip = 2;
    return b;
}

}  // namespace fixtures
