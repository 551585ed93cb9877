// Builders of small ABIF and SCF trace files for tests, fuzz seeds and the
// demo trace. Each builder assembles the file in memory from a few lines of
// test code; build() returns its bytes and write() puts them in a file.
// Nothing here depends on the readers under test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<uint8_t>;

// Big-endian appenders and in-place setters (a setter grows the buffer with
// zeros when `at` lies past its end).
void putU8(Bytes& out, uint8_t v);
void putU16(Bytes& out, uint16_t v);
void putU32(Bytes& out, uint32_t v);
void putText(Bytes& out, const std::string& text);  // the characters, no terminator
void setU8(Bytes& out, std::size_t at, uint8_t v);
void setU16(Bytes& out, std::size_t at, uint16_t v);
void setU32(Bytes& out, std::size_t at, uint32_t v);

// Values as big-endian items.
Bytes shortsBE(const std::vector<int>& values);      // 16-bit each
Bytes longsBE(const std::vector<long long>& values); // 32-bit each
Bytes textBytes(const std::string& text);

// Whole-file helpers.
bool writeBytes(const std::string& path, const Bytes& bytes);
Bytes readBytes(const std::string& path);  // empty when unreadable

// A fresh directory under $TMPDIR (or /tmp), removed with its contents when
// the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return dir; }
    std::string file(const std::string& name) const { return dir + "/" + name; }

private:
    std::string dir;
};

// ---------------------------------------------------------------- ABIF ----

namespace abif {
// Element type codes of ABIF directory entries.
enum ElementType : uint16_t {
    Byte = 1,
    Char = 2,
    Word = 3,
    Short = 4,
    Long = 5,
    Float = 7,
    Double = 8,
    Date = 10,
    Time = 11,
    Bool = 13,
    PString = 18,
    CString = 19,
    Directory = 1023,
};
}  // namespace abif

// One directory entry. Data of four bytes or less is stored inside the
// entry, left-aligned; longer data goes into the data area and the entry
// holds its position.
struct AbifEntry {
    std::string tag;            // four characters (cut or padded with blanks)
    int32_t number = 1;
    uint16_t type = abif::Byte;
    uint16_t elementSize = 1;
    uint32_t elements = 0;
    Bytes data;
    std::optional<uint32_t> dataSize;  // stored data size instead of data.size()
    // Place the data here (relative to "ABIF") instead of the next free place
    // of the data area; it may overlap other data (the 128-byte header is
    // always written over it).
    std::optional<uint32_t> position;
    std::optional<uint32_t> word5;     // store this as data word; data is not placed
    uint32_t handle = 0;
};

class AbifBuilder {
public:
    // 128 bytes of other data before "ABIF".
    AbifBuilder& withPrefix(bool on = true);
    // Entry count stated in the header; the entries after it still follow in
    // the file, past the end of the directory. Default: all entries.
    AbifBuilder& directoryCount(uint32_t n);
    // Bytes appended after the directory.
    AbifBuilder& trailer(const Bytes& bytes);

    AbifBuilder& add(const AbifEntry& entry);
    // Typed shortcuts; each adds one entry.
    AbifBuilder& shorts(const std::string& tag, int32_t number, const std::vector<int>& values);
    AbifBuilder& longs(const std::string& tag, int32_t number,
                       const std::vector<long long>& values);
    AbifBuilder& bytes(const std::string& tag, int32_t number, const Bytes& values,
                       uint16_t type = abif::Byte);
    AbifBuilder& chars(const std::string& tag, int32_t number, const std::string& text);
    AbifBuilder& pString(const std::string& tag, int32_t number, const std::string& text);
    AbifBuilder& cString(const std::string& tag, int32_t number, const std::string& text);
    AbifBuilder& date(const std::string& tag, int32_t number, int year, int month, int day);
    AbifBuilder& time(const std::string& tag, int32_t number, int hour, int minute, int second,
                      int hundredths = 0);
    // FWO_ 1: the four dye letters of DATA channels 1-4 and 9-12.
    AbifBuilder& filterWheel(const std::string& order);

    Bytes build() const;
    bool write(const std::string& path) const;

    // Where things land in the built file (absolute, prefix included).
    std::size_t abifStart() const { return prefix ? 128 : 0; }
    std::size_t directoryPosition() const;  // absolute position of entry 0
    const std::vector<AbifEntry>& entries() const { return list; }

private:
    std::vector<AbifEntry> list;
    bool prefix = false;
    std::optional<uint32_t> statedCount;
    Bytes tail;
};

// A complete small ABIF trace: processed DATA 9-12 and raw DATA 1-4 of
// `samples` points with one Gaussian peak per base, PBAS/PCON 1 and 2, PLOC 1,
// FWO_ GATC and the run-information tags (SMPL "sample-1", CMNT "demo
// comment", MCHN, MODL "3730", ...). Tests add or override entries on it.
AbifBuilder smallAbifTrace(const std::string& sequence = "ACGTNACGTA", int samples = 120);

// ----------------------------------------------------------------- SCF ----

// One base record; the fields are in file order, so a braced list
// {peak, probA, probC, probG, probT, base, sub, ins, del} builds one.
struct ScfBase {
    uint32_t peak = 0;
    uint8_t probA = 0, probC = 0, probG = 0, probT = 0;
    char base = 'N';
    uint8_t sub = 0, ins = 0, del = 0;  // the three spare bytes
};

// Header field positions, for patching built files.
namespace scfhdr {
enum : std::size_t {
    Magic = 0,
    Samples = 4,
    SamplesOffset = 8,
    Bases = 12,
    LeftClip = 16,
    RightClip = 20,
    BasesOffset = 24,
    CommentsSize = 28,
    CommentsOffset = 32,
    Version = 36,
    SampleSize = 40,
    CodeSet = 44,
    PrivateSize = 48,
    PrivateOffset = 52,
};
}  // namespace scfhdr

// An SCF file: 128-byte header, then samples, bases, comments and the
// private block at the offsets written into the header. Version "1.xx" and
// "2.xx" store interleaved absolute samples and 12-byte base records;
// "3.xx" stores four channel blocks of second-order differences and the base
// values column by column.
struct ScfBuilder {
    std::string version = "2.00";  // four characters
    uint32_t sampleSize = 2;       // 1 stores the low byte of each value, others two bytes
    std::vector<uint16_t> A, C, G, T;  // absolute values, one per sample point
    std::vector<ScfBase> bases;
    std::string comments;     // stored as given; comments_size is its length
    std::string privateData;  // stored as given; private_size is its length
    uint32_t leftClip = 0, rightClip = 0, codeSet = 0;
    // Replaces the sample section with these bytes as they stand.
    std::optional<Bytes> rawSampleSection;

    Bytes build() const;
    bool write(const std::string& path) const;
};

// A small SCF trace with one Gaussian peak per base and a comment block.
ScfBuilder smallScfTrace(const std::string& version = "3.00", uint32_t sampleSize = 2,
                         const std::string& sequence = "ACGTNACGTA");

// ---------------------------------------------------------------- demo ----

// The demo trace: a synthetic ABIF read of a few hundred bases with Gaussian
// peaks, raw data that dips below zero and every run-information tag filled.
Bytes demoTrace();

}  // namespace fixtures
