#include "model/ranger.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <new>
#include <cstring>

namespace {

uint64_t nextGeneration() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

}  // namespace

bool TraceStream::open(const char* path, bool (*wanted)(const uint8_t* head, std::size_t n)) {
    bytes.clear();
    rewind();
    wasDamaged = false;
    error = 0;
    gen = nextGeneration();
    if (!path) {
        error = EINVAL;
        return false;
    }
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        error = errno;
        return false;
    }
    // Regular files and pipes only: a folder or a device such as /dev/zero
    // is not a trace and could be read forever.
    struct stat st;
    if (fstat(fileno(f), &st) != 0) {
        error = errno;
        std::fclose(f);
        return false;
    }
    if (!(S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode))) {
        error = S_ISDIR(st.st_mode) ? EISDIR : NotRegularFile;
        std::fclose(f);
        return false;
    }
    bool ok = true;
    try {
        // The first bytes decide whether the rest is wanted: a large file
        // that is no trace is never read whole. 132 bytes cover a magic at
        // the start and one behind a 128-byte prefix.
        uint8_t head[132];
        std::size_t filled = std::fread(head, 1, sizeof head, f);
        const bool whole = !wanted || wanted(head, filled);
        // Straight into the buffer; a file that grew meanwhile, or a pipe,
        // is read on in chunks.
        const std::size_t stated =
            S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
        bytes.resize(whole ? std::max(stated, filled) : filled);
        std::copy(head, head + filled, bytes.data());
        for (;;) {
            if (!whole || std::ferror(f) || std::feof(f)) break;
            if (filled == bytes.size()) {
                // Full: only a file that grew, or a pipe, has more. Growing
                // the buffer first would double its capacity (and copy the
                // whole file) for the end of file that nearly always comes.
                uint8_t chunk[4096];
                const std::size_t n = std::fread(chunk, 1, sizeof chunk, f);
                if (n == 0) break;
                bytes.resize(filled + std::max<std::size_t>(n, 65536));
                std::copy(chunk, chunk + n, bytes.data() + filled);
                filled += n;
                if (n < sizeof chunk) break;
                continue;
            }
            const std::size_t want = bytes.size() - filled;
            const std::size_t n = std::fread(bytes.data() + filled, 1, want, f);
            filled += n;
            if (n < want) break;
        }
        if (std::ferror(f)) {
            error = errno ? errno : EIO;
            ok = false;
        }
        bytes.resize(filled);
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
        ok = false;  // more than this process can hold: not a file it can read
    }
    std::fclose(f);
    if (!ok) {
        bytes.clear();
        bytes.shrink_to_fit();
    }
    return ok;
}

void TraceStream::assign(const void* src, std::size_t n) {
    const auto* p = static_cast<const uint8_t*>(src);
    if (p && n) bytes.assign(p, p + n);
    else bytes.clear();
    rewind();
    wasDamaged = false;
    error = 0;
    gen = nextGeneration();
}

void TraceStream::seek(uint64_t position) {
    atEnd = false;
    pos = position < bytes.size() ? position : bytes.size();
}

std::size_t TraceStream::readBytes(void* dst, std::size_t n) {
    const uint64_t left = remaining();
    const std::size_t copied = n <= left ? n : static_cast<std::size_t>(left);
    if (copied) std::memcpy(dst, bytes.data() + pos, copied);
    pos += copied;
    if (copied < n) {
        atEnd = true;
        wasDamaged = true;
    }
    return copied;
}

// Each reader takes its item whole or not at all: a cut-off item consumes
// the rest of the file and gives all ones.
uint_1 read_uint_1(TraceStream* fp) {
    uint_1 b;
    return fp->readBytes(&b, 1) == 1 ? b : 0xFF;
}

uint_2 read_uint_2(TraceStream* fp) {
    uint8_t b[2];
    if (fp->readBytes(b, 2) != 2) return 0xFFFF;
    return bigEndian16(b);
}

uint_4 read_uint_4(TraceStream* fp) {
    uint8_t b[4];
    if (fp->readBytes(b, 4) != 4) return 0xFFFFFFFFu;
    return bigEndian32(b);
}

int_1 read_int_1(TraceStream* fp) { return static_cast<int_1>(read_uint_1(fp)); }
int_2 read_int_2(TraceStream* fp) { return static_cast<int_2>(read_uint_2(fp)); }
int_4 read_int_4(TraceStream* fp) { return static_cast<int_4>(read_uint_4(fp)); }

std::string infoText(const Read& r) {
    if (r.info.empty()) return std::string();
    const auto* text = reinterpret_cast<const char*>(r.info.data());
    const std::size_t n = r.info.size();
    const void* nul = std::memchr(text, 0, n);
    return std::string(text, nul ? static_cast<const char*>(nul) - text : n);
}

void readAllocate(Read* r) {
    const std::size_t n = r->samples;
    const std::size_t b = r->bases;
    for (Array<uint_2>* a : {&r->sample_G, &r->sample_A, &r->sample_T, &r->sample_C})
        *a = Array<uint_2>(n);
    for (Array<int_2>* a : {&r->sampleRaw_G, &r->sampleRaw_A, &r->sampleRaw_T, &r->sampleRaw_C})
        *a = Array<int_2>(n);
    for (Array<uint_1>* a : {&r->sample1_G, &r->sample1_A, &r->sample1_T, &r->sample1_C})
        *a = Array<uint_1>(n);
    r->maxSampleVal = 0;
    r->minRawVal = 0;
    r->base = Array<uint_1>(b);
    r->peak_Index = Array<uint_4>(b);
    for (Array<uint_1>* a : {&r->prob_G, &r->prob_A, &r->prob_T, &r->prob_C, &r->prob_sub,
                             &r->prob_ins, &r->prob_del, &r->quality})
        *a = Array<uint_1>(b);
}

// The record's own handles on its 22 arrays are dropped; copies made
// earlier keep the old blocks alive.
void readFreecate(Read* r) {
    for (Array<uint_2>* a : {&r->sample_G, &r->sample_A, &r->sample_T, &r->sample_C}) a->reset();
    for (Array<int_2>* a : {&r->sampleRaw_G, &r->sampleRaw_A, &r->sampleRaw_T, &r->sampleRaw_C})
        a->reset();
    for (Array<uint_1>* a : {&r->sample1_G, &r->sample1_A, &r->sample1_T, &r->sample1_C})
        a->reset();
    r->base.reset();
    r->peak_Index.reset();
    for (Array<uint_1>* a : {&r->prob_G, &r->prob_A, &r->prob_T, &r->prob_C, &r->prob_sub,
                             &r->prob_ins, &r->prob_del, &r->quality})
        a->reset();
}

namespace {

bool listed(std::initializer_list<const void*> filled, const void* array) {
    for (const void* f : filled)
        if (f == array) return true;
    return false;
}

// The base arrays get `bases` values: zeros, or left as they come where the
// reader fills them whole.
void renewBaseArrays(Read* r, std::initializer_list<const void*> filled) {
    const std::size_t b = r->bases;
    r->base.renew(b, listed(filled, &r->base));
    r->peak_Index.renew(b, listed(filled, &r->peak_Index));
    for (Array<uint_1>* a : {&r->prob_G, &r->prob_A, &r->prob_T, &r->prob_C, &r->prob_sub,
                             &r->prob_ins, &r->prob_del, &r->quality})
        a->renew(b, listed(filled, a));
}

}  // namespace

// Each array gets a block of the new size; a block that no copy shares is
// reused, one that a copy still holds stays with that copy.
void reReadAllocate(Read* r) {
    const std::size_t n = r->samples;
    for (Array<uint_2>* a : {&r->sample_G, &r->sample_A, &r->sample_T, &r->sample_C}) a->renew(n);
    for (Array<int_2>* a : {&r->sampleRaw_G, &r->sampleRaw_A, &r->sampleRaw_T, &r->sampleRaw_C})
        a->renew(n);
    for (Array<uint_1>* a : {&r->sample1_G, &r->sample1_A, &r->sample1_T, &r->sample1_C})
        a->renew(n);
    r->maxSampleVal = 0;
    r->minRawVal = 0;
    renewBaseArrays(r, {});
}

void clearData(Read* r) {
    r->format = 0;
    r->samples = 0;
    r->samples_size = 0;
    r->bases = 0;
    r->maxSampleVal = 0;
    r->minRawVal = 0;
    r->baseline = 0;
    r->bases_left_clip = 0;
    r->bases_right_clipPos = 0;
}

const uint8_t* readItems(TraceStream* fp, uint64_t count, unsigned itemSize,
                         std::vector<uint8_t>& scratch) {
    const uint64_t n = count * itemSize;
    if (n == 0) {
        scratch.clear();
        return scratch.data();
    }
    if (const uint8_t* direct = fp->take(n)) return direct;
    const uint64_t whole = itemSize ? fp->remaining() / itemSize * itemSize : 0;
    scratch.assign(static_cast<std::size_t>(n), 0xFF);
    fp->readBytes(scratch.data(), static_cast<std::size_t>(whole));
    fp->seek(fp->size());
    uint8_t none;
    fp->readBytes(&none, 1);  // leaves the stream at its end, as the failed read did
    return scratch.data();
}

uint_4 capCount(const TraceStream* fp, uint64_t count, unsigned itemSize) {
    const uint64_t most = itemSize ? fp->size() / itemSize : fp->size();
    if (count > most) fp->noteDamage();
    return static_cast<uint_4>(count < most ? count : most);
}

uint_2 decodeU16(const uint8_t* src, uint_2* dst, std::size_t n) {
    uint_2 most = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const uint_2 v = bigEndian16(src + 2 * i);
        dst[i] = v;
        most = v > most ? v : most;
    }
    return most;
}

int_2 decodeI16(const uint8_t* src, int_2* dst, std::size_t n, int_2* least) {
    int_2 most = 0, low = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int_2 v = static_cast<int_2>(bigEndian16(src + 2 * i));
        dst[i] = v;
        most = v > most ? v : most;
        low = v < low ? v : low;
    }
    *least = low;
    return most;
}

void allocateRecord(Read* r, SignalArrays signal, std::initializer_list<const void*> filled) {
    const std::size_t n = r->samples;
    auto give = [&](auto* array, bool used) {
        if (used) array->renew(n, listed(filled, array));
        else array->reset();
    };
    for (Array<uint_2>* a : {&r->sample_G, &r->sample_A, &r->sample_T, &r->sample_C})
        give(a, signal == SignalArrays::Processed);
    for (Array<uint_1>* a : {&r->sample1_G, &r->sample1_A, &r->sample1_T, &r->sample1_C})
        give(a, signal == SignalArrays::Bytes);
    for (Array<int_2>* a : {&r->sampleRaw_G, &r->sampleRaw_A, &r->sampleRaw_T, &r->sampleRaw_C})
        give(a, signal == SignalArrays::Raw);
    r->sampleRaw_S.reset();
    r->maxSampleVal = 0;
    r->minRawVal = 0;
    renewBaseArrays(r, filled);
}

uint_4 itemsAt(const TraceStream* fp, uint64_t position, uint64_t count, unsigned itemSize) {
    const uint64_t size = fp->size();
    const uint64_t there = position < size ? (size - position) / (itemSize ? itemSize : 1) : 0;
    if (count > there) fp->noteDamage();
    return static_cast<uint_4>(count < there ? count : there);
}
