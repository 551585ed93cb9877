// The in-memory record of one chromatogram, the integer names of the format
// code, the SCF file records, the big-endian field readers and the record's
// allocation helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

typedef uint32_t uint_4;
typedef int32_t int_4;
typedef uint16_t uint_2;
typedef int16_t int_2;
typedef uint8_t uint_1;
typedef int8_t int_1;

// An allocator whose elements start uninitialised (default-initialised):
// for blocks that are filled right after they are made, zeroing them first
// would only cost time.
template <typename T>
struct DefaultInitAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };
    DefaultInitAllocator() = default;
    template <typename U>
    DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}
    template <typename U>
    void construct(U* p) {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// A block of values owned jointly by every record that holds it. Copying a
// record copies the handle, so the copy and its source see the same values;
// a re-allocation by the reader gives the reader's record a new block while
// older copies keep the old one alive instead of dangling.
template <typename T>
class Array {
public:
    Array() = default;
    // n values, all 0.
    explicit Array(std::size_t n) : block(std::make_shared<Block>(n, T())) {}
    T& operator[](std::size_t i) { return (*block)[i]; }
    const T& operator[](std::size_t i) const { return (*block)[i]; }
    T* data() { return block ? block->data() : nullptr; }
    const T* data() const { return block ? block->data() : nullptr; }
    std::size_t size() const { return block ? block->size() : 0; }
    bool empty() const { return size() == 0; }
    explicit operator bool() const { return static_cast<bool>(block); }
    void reset() { block.reset(); }
    // Resize keeping the block shared with copies (used for info/pData,
    // which a reader resizes rather than replaces); new values are 0.
    void resize(std::size_t n) {
        if (!block) block = std::make_shared<Block>(n, T());
        else block->resize(n, T());
    }
    bool sharesWith(const Array& other) const { return block == other.block; }
    // n values for the next read: the old block is reused when no other
    // record holds it (saves the allocator a round trip per load), else a
    // fresh block is made and the other holders keep the old one. The values
    // are 0, unless `willFill` says the caller overwrites all n of them: then
    // they are left as they come.
    void renew(std::size_t n, bool willFill = false) {
        if (!block || block.use_count() != 1) block = std::make_shared<Block>();
        block->resize(n);
        if (n && !willFill) std::memset(static_cast<void*>(block->data()), 0, n * sizeof(T));
    }

private:
    using Block = std::vector<T, DefaultInitAllocator<T>>;
    std::shared_ptr<Block> block;
};

struct Read {
    uint_4 format = 0;
    char version[4] = {0, 0, 0, 0};
    uint_1* trace_name = nullptr;  // declared, never used
    uint_4 samples = 0;
    uint_4 samples_size = 0;
    uint_4 bases = 0;
    // The sample arrays that hold the record's signal are `samples` long:
    // sample_* for two-byte samples and the processed ABIF record (zeros
    // for an SCF sample size other than 1 or 2),
    // sample1_* for one-byte SCF samples, sampleRaw_* for the raw ABIF
    // record. A record filled by a reader leaves the others empty.
    Array<uint_2> sample_G, sample_A, sample_T, sample_C;
    Array<int_2> sampleRaw_G, sampleRaw_A, sampleRaw_T, sampleRaw_C;
    // The fifth dye of an ABIF file (DATA 105, the size standard of
    // fragment analysis), raw and signed like the four; `samples` long in
    // the raw record of a file that has it, else empty. maxSampleVal and
    // minRawVal are those of the four channels.
    Array<int_2> sampleRaw_S;
    uint_2 maxSampleVal = 0;
    int_2 minRawVal = 0;
    uint_4 baseline = 0;
    Array<uint_1> sample1_G, sample1_A, sample1_T, sample1_C;
    Array<uint_1> base;
    Array<uint_4> peak_Index;
    uint_4 bases_left_clip = 0;
    uint_4 bases_right_clipPos = 0;
    Array<uint_1> prob_A, prob_C, prob_G, prob_T;
    Array<uint_1> prob_sub, prob_ins, prob_del;
    // Each called base's own quality value as the file gives it, whatever
    // its letter (the prob arrays keep only A, C, G, T calls); `bases` long.
    Array<uint_1> quality;
    // NUL-terminated comment text (KEY=VALUE lines); empty when absent.
    Array<uint_1> info;
    std::string comCOMM, comNAME, comLANE, comG, comA, comT, comC, comSPAC, comPRIM,
        comSTRD, comSTOD, comSTRT, comSTOT, comDYEP, comMACH, comMODL, comMTXF,
        comBCAL, comANAV, comCOLV, comGELN, comASPt, comAEPt;
    // Average peak spacing in samples (ABIF SPAC 1); 0 when the file holds none.
    float peakSpacing = 0;
    // An ABIF file without a filter-wheel order (FWO_): its channels were
    // read in the usual order G, A, T, C.
    bool channelOrderGuessed = false;
    // NUL-terminated private data block of an SCF file; nothing reads it.
    Array<uint_1> pData;
    uint_4 orig_trace_format = 0;      // declared, never used
    void (*orig_trace_free)() = nullptr;  // declared, never used
    void* orig_trace = nullptr;        // declared, never used
    uint_1* ident = nullptr;           // declared, never used
    uint_4 nflows = 0;                 // declared, never used
    uint_1* flow_order = nullptr;      // declared, never used
    float* flow = nullptr;             // declared, never used
    uint32_t* flow_raw = nullptr;      // declared, never used
};

// Mirror of the SCF layout (big-endian on disk). The reader and the writer
// work field by field; these records document the layout.
struct Header {
    uint_4 magic_number, samples, samples_offset, bases, bases_left_clip,
        bases_right_clip, bases_offset, comments_size, comments_offset;
    char version[4];
    uint_4 sample_size, code_set, private_size, private_offset;
    uint_4 spare[18];
};
struct Samples1 { uint_1 sample_A, sample_C, sample_G, sample_T; };
struct Samples2 { uint_2 sample_A, sample_C, sample_G, sample_T; };
struct Bases {
    uint_4 peak_index;
    uint_1 prob_A, prob_C, prob_G, prob_T;
    char base;
    uint_1 spare[3];
};
typedef char Comments;
typedef char PrivData;
union Samples { Samples1* samples1; Samples2* samples2; };
struct Scf {
    Header header;
    Samples samples;
    Bases* bases;
    Comments* comments;
    PrivData* private_data;
};

// The bytes of one trace file and a read position: the stream every reader
// decodes from, field by field. The whole file is read into memory once, so
// each field costs a bounds check instead of a library call.
class TraceStream {
public:
    TraceStream() = default;
    // Reads the whole file; false when it cannot be opened or read (also
    // when it is larger than memory can hold). With `wanted`, the rest of
    // the file is read only when `wanted` accepts its first (up to four)
    // bytes; otherwise the stream holds just those.
    bool open(const char* path, bool (*wanted)(const uint8_t* head, std::size_t n) = nullptr);
    // Why the last open() failed: the errno of the failing call, or
    // NotRegularFile for a device, socket or the like; 0 after a success.
    static constexpr int NotRegularFile = -1;
    int openError() const { return error; }
    // Uses a copy of the given bytes (tests, the fuzzer).
    void assign(const void* bytes, std::size_t n);
    void rewind() { pos = 0; atEnd = false; }
    // Moves to an absolute position; a position past the end leaves the
    // stream at its end, so the next read fails.
    void seek(uint64_t position);
    uint64_t tell() const { return pos; }
    std::size_t size() const { return bytes.size(); }
    bool eof() const { return atEnd; }
    // Set when a read ran past the end of the bytes or a count read from
    // them was capped at what they can hold: the file was cut short or its
    // counts are wrong. Cleared by open, assign and clearDamage.
    bool damaged() const { return wasDamaged; }
    void noteDamage() const { wasDamaged = true; }
    void clearDamage() { wasDamaged = false; }
    // Copies up to n bytes; returns how many were copied. A short read
    // leaves the stream at its end.
    std::size_t readBytes(void* dst, std::size_t n);
    const uint8_t* data() const { return bytes.data(); }
    // Bytes left after the read position.
    uint64_t remaining() const { return pos < bytes.size() ? bytes.size() - pos : 0; }
    // The next n bytes, consumed, when all of them are there; otherwise null
    // and nothing consumed (the caller then falls back to the field readers).
    const uint8_t* take(uint64_t n) {
        if (n > remaining()) return nullptr;
        const uint8_t* p = bytes.data() + pos;
        pos += n;
        return p;
    }
    // Changes with every open or assign: tells a cache built on these bytes
    // whether they are still the same.
    uint64_t generation() const { return gen; }

private:
    // Leaves new bytes uninitialised: every one is read from the file.
    std::vector<uint8_t, DefaultInitAllocator<uint8_t>> bytes;
    uint64_t pos = 0;
    bool atEnd = false;
    mutable bool wasDamaged = false;
    int error = 0;
    uint64_t gen = 0;
};

// The first four bytes of the two trace formats, read as one big-endian
// number: ".scf" and "ABIF".
constexpr uint_4 SCF_MAGIC = 0x2E736366;
constexpr uint_4 ABIF_MAGIC = 0x41424946;

// Big-endian values from bytes in memory. Shifts instead of a copy into a
// host integer, so every host reads the same numbers.
template <typename Byte>
constexpr uint_2 bigEndian16(const Byte* p) {
    return static_cast<uint_2>((uint_2(uint8_t(p[0])) << 8) | uint8_t(p[1]));
}
template <typename Byte>
constexpr uint_4 bigEndian32(const Byte* p) {
    return (uint_4(uint8_t(p[0])) << 24) | (uint_4(uint8_t(p[1])) << 16) |
           (uint_4(uint8_t(p[2])) << 8) | uint_4(uint8_t(p[3]));
}

// Big-endian readers at the stream's position. Each multi-byte value is one
// item: a value cut off by the end of the file is a failure, which returns
// all ones (0xFF.., or -1 for the signed readers).
uint_1 read_uint_1(TraceStream* fp);
uint_2 read_uint_2(TraceStream* fp);
uint_4 read_uint_4(TraceStream* fp);
int_1 read_int_1(TraceStream* fp);
int_2 read_int_2(TraceStream* fp);
int_4 read_int_4(TraceStream* fp);

// Reads `count` consecutive items of `itemSize` bytes each and returns their
// bytes: straight from the stream when all are there, else copied into
// `scratch` with every item the file cannot supply whole set to all ones,
// exactly as reading them one by one would give.
const uint8_t* readItems(TraceStream* fp, uint64_t count, unsigned itemSize,
                         std::vector<uint8_t>& scratch);

// The largest count of items of `itemSize` bytes that the stream's whole
// file could hold: counts read from a file are capped at it before anything
// is allocated for them. A count that had to be capped marks the stream
// damaged.
uint_4 capCount(const TraceStream* fp, uint64_t count, unsigned itemSize);

// Big-endian 16-bit values from `src` into `dst`; the result is the largest
// value (never below 0), and `least` gets the smallest (never above 0). The
// loops are kept simple so that they vectorise.
uint_2 decodeU16(const uint8_t* src, uint_2* dst, std::size_t n);
int_2 decodeI16(const uint8_t* src, int_2* dst, std::size_t n, int_2* least);

// The comment text of a record up to its first NUL ("" when there is none).
std::string infoText(const Read& r);

// Allocation helpers: see the record's lifecycle (clear, counts, allocate, fill).
void readAllocate(Read* r);
void reReadAllocate(Read* r);
void clearData(Read* r);
void readFreecate(Read* r);

// Which sample arrays of a record hold its signal.
enum class SignalArrays {
    Processed,  // sample_G .. sample_C
    Bytes,      // sample1_G .. sample1_C
    Raw,        // sampleRaw_G .. sampleRaw_C
};
// What the readers use instead of readAllocate and reReadAllocate: gives
// the signal arrays `samples` values and the base arrays (base, peak_Index,
// the seven prob arrays, quality) `bases` values; the other sample arrays
// (and sampleRaw_S) are left empty, as nothing is read into them. Arrays
// listed in `filled` are overwritten whole by the reader and so are not
// zeroed first; every other array holds zeros. A block that no copy of the
// record shares is reused.
void allocateRecord(Read* r, SignalArrays signal, std::initializer_list<const void*> filled);

// The number of whole items of `itemSize` bytes, at most `count`, that the
// stream holds from `position` on: a count read from a file is cut to the
// data that is really there. A cut count marks the stream damaged.
uint_4 itemsAt(const TraceStream* fp, uint64_t position, uint64_t count, unsigned itemSize);
