#include "formats/scf.h"

#include <algorithm>

#include "formats/quality.h"

namespace {

// Reads the 128-byte header field by field into `h` and the record, cuts
// the counts to the data the file holds, and allocates the record's arrays.
// The version 3 layout stores each channel and each base field as a column
// of the header's length: a point or a base is read when all its columns
// hold it. A sample size the readers cannot use reads no samples (zeros),
// its count capped as if each value took one byte.
void readHeader(TraceStream* fp, Read& r, Header& h, bool columns) {
    clearData(&r);
    fp->rewind();
    h.magic_number = read_uint_4(fp);
    h.samples = read_uint_4(fp);
    h.samples_offset = read_uint_4(fp);
    h.bases = read_uint_4(fp);
    h.bases_left_clip = read_uint_4(fp);
    h.bases_right_clip = read_uint_4(fp);
    h.bases_offset = read_uint_4(fp);
    h.comments_size = read_uint_4(fp);
    h.comments_offset = read_uint_4(fp);
    for (char& c : h.version) c = static_cast<char>(read_uint_1(fp));
    h.sample_size = read_uint_4(fp);
    h.code_set = read_uint_4(fp);
    h.private_size = read_uint_4(fp);
    h.private_offset = read_uint_4(fp);

    r.format = h.magic_number;
    std::copy(h.version, h.version + 4, r.version);
    r.samples_size = h.sample_size;
    r.bases_left_clip = h.bases_left_clip;
    r.bases_right_clipPos = h.bases_right_clip;

    const uint64_t n = h.samples, nb = h.bases;
    const unsigned ss = h.sample_size;
    const bool usable = ss == 1 || ss == 2;
    if (!usable) {
        r.samples = capCount(fp, n, 4);
    } else if (columns) {
        uint_4 points = h.samples;
        for (uint64_t k = 0; k < 4; ++k)
            points = std::min(points, itemsAt(fp, h.samples_offset + k * n * ss, n, ss));
        r.samples = points;
    } else {
        r.samples = itemsAt(fp, h.samples_offset, n, 4 * ss);
    }
    if (columns) {
        uint_4 bases = itemsAt(fp, h.bases_offset, nb, 4);
        for (uint64_t k = 0; k < 8; ++k)
            bases = std::min(bases, itemsAt(fp, h.bases_offset + (4 + k) * nb, nb, 1));
        r.bases = bases;
    } else {
        r.bases = itemsAt(fp, h.bases_offset, nb, 12);
    }

    // The samples of the stated size and every base array are overwritten
    // whole.
    const bool one = ss == 1, two = ss == 2;
    allocateRecord(&r, one ? SignalArrays::Bytes : SignalArrays::Processed,
                   {two ? &r.sample_G : nullptr, two ? &r.sample_A : nullptr,
                    two ? &r.sample_T : nullptr, two ? &r.sample_C : nullptr,
                    one ? &r.sample1_G : nullptr, one ? &r.sample1_A : nullptr,
                    one ? &r.sample1_T : nullptr, one ? &r.sample1_C : nullptr, &r.base,
                    &r.peak_Index, &r.prob_A, &r.prob_C, &r.prob_G, &r.prob_T, &r.prob_sub,
                    &r.prob_ins, &r.prob_del, &r.quality});
}

// Each base's quality from its four probabilities.
void fillQualities(Read& r) {
    const uint_1 *a = r.prob_A.data(), *c = r.prob_C.data(), *g = r.prob_G.data(),
                 *t = r.prob_T.data(), *letter = r.base.data();
    uint_1* q = r.quality.data();
    for (std::size_t i = 0; i < r.bases; ++i) q[i] = calledQuality(letter[i], a[i], c[i], g[i], t[i]);
}

// Copies `size` bytes at `offset` into `block` and ends them with a NUL;
// a block running past the end of the file stops there. Size 0 leaves an
// empty text.
void readBlock(TraceStream* fp, uint_4 size, uint_4 offset, Array<uint_1>& block) {
    const std::size_t n = capCount(fp, size, 1);
    block.resize(n + 1);
    std::size_t got = 0;
    if (n) {
        fp->seek(offset);
        got = fp->readBytes(block.data(), n);
    }
    block[got] = 0;
}

// The comment block into `info` and the private block into `pData`.
void readTextBlocks(TraceStream* fp, const Header& h, Read& r) {
    readBlock(fp, h.comments_size, h.comments_offset, r.info);
    readBlock(fp, h.private_size, h.private_offset, r.pData);
}

inline void raise(uint_2& most, uint_2 v) {
    if (v > most) most = v;
}

// Two running sums undo the second-order differences of one channel in
// place; the sums wrap at the value width. Returns `most` raised to the
// largest decoded value.
template <typename T>
uint_2 undoDeltas(T* samples, uint_4 n, uint_2 most) {
    T sum = 0;
    for (uint_4 i = 0; i < n; ++i) samples[i] = sum = static_cast<T>(sum + samples[i]);
    sum = 0;
    for (uint_4 i = 0; i < n; ++i) {
        samples[i] = sum = static_cast<T>(sum + samples[i]);
        raise(most, sum);
    }
    return most;
}

}  // namespace

void scf::scf2Read(TraceStream* fp) {
    fp->seek(36);
    const uint_1 major = read_uint_1(fp);
    fp->seek(38);
    (void)read_uint_1(fp);
    fp->rewind();
    if (major == '1' || major == '2') scf2ReadV12(fp);
    else if (major == '3') scf2ReadV3(fp);
}

void scf::scf2ReadV12(TraceStream* fp) {
    Header h;
    Read& r = calcRead;
    readHeader(fp, r, h, false);
    const std::size_t n = r.samples;
    std::vector<uint8_t> scratch;

    fp->seek(h.samples_offset);
    if (h.sample_size == 1) {
        const uint8_t* p = readItems(fp, n, 4, scratch);
        uint_1 *a = r.sample1_A.data(), *c = r.sample1_C.data(), *g = r.sample1_G.data(),
               *t = r.sample1_T.data();
        uint_2 most = r.maxSampleVal;
        for (std::size_t i = 0; i < n; ++i, p += 4) {
            a[i] = p[0];
            c[i] = p[1];
            g[i] = p[2];
            t[i] = p[3];
            raise(most, std::max(std::max(p[0], p[1]), std::max(p[2], p[3])));
        }
        r.maxSampleVal = most;
    } else if (h.sample_size == 2) {
        const uint8_t* p = readItems(fp, n, 8, scratch);
        uint_2 *a = r.sample_A.data(), *c = r.sample_C.data(), *g = r.sample_G.data(),
               *t = r.sample_T.data();
        uint_2 most = r.maxSampleVal;
        for (std::size_t i = 0; i < n; ++i, p += 8) {
            a[i] = bigEndian16(p);
            c[i] = bigEndian16(p + 2);
            g[i] = bigEndian16(p + 4);
            t[i] = bigEndian16(p + 6);
            raise(most, std::max(std::max(a[i], c[i]), std::max(g[i], t[i])));
        }
        r.maxSampleVal = most;
    }

    fp->seek(h.bases_offset);
    for (std::size_t i = 0; i < r.bases; ++i) {
        r.peak_Index[i] = read_uint_4(fp);
        r.prob_A[i] = read_uint_1(fp);
        r.prob_C[i] = read_uint_1(fp);
        r.prob_G[i] = read_uint_1(fp);
        r.prob_T[i] = read_uint_1(fp);
        r.base[i] = read_uint_1(fp);
        r.prob_sub[i] = read_uint_1(fp);
        r.prob_ins[i] = read_uint_1(fp);
        r.prob_del[i] = read_uint_1(fp);
    }
    fillQualities(r);

    readTextBlocks(fp, h, r);
}

void scf::scf2ReadV3(TraceStream* fp) {
    Header h;
    Read& r = calcRead;
    readHeader(fp, r, h, true);
    const std::size_t n = r.samples;
    std::vector<uint8_t> scratch;

    // Each channel's column starts where the header's count puts it.
    const unsigned ss = h.sample_size;
    if (ss == 1) {
        uint64_t k = 0;
        for (Array<uint_1>* ch : {&r.sample1_A, &r.sample1_C, &r.sample1_G, &r.sample1_T}) {
            fp->seek(h.samples_offset + k++ * uint64_t(h.samples));
            const uint8_t* p = readItems(fp, n, 1, scratch);
            std::copy(p, p + n, ch->data());
            delta_samples1(ch->data(), static_cast<uint_4>(n), 1);
        }
    } else if (ss == 2) {
        uint64_t k = 0;
        for (Array<uint_2>* ch : {&r.sample_A, &r.sample_C, &r.sample_G, &r.sample_T}) {
            fp->seek(h.samples_offset + k++ * uint64_t(h.samples) * 2);
            const uint8_t* p = readItems(fp, n, 2, scratch);
            uint_2* v = ch->data();
            for (std::size_t i = 0; i < n; ++i, p += 2) v[i] = bigEndian16(p);
            delta_samples2(v, static_cast<uint_4>(n), 1);
        }
    }

    fp->seek(h.bases_offset);
    for (std::size_t i = 0; i < r.bases; ++i) r.peak_Index[i] = read_uint_4(fp);
    uint64_t k = 0;
    for (Array<uint_1>* field : {&r.prob_A, &r.prob_C, &r.prob_G, &r.prob_T, &r.base,
                                 &r.prob_sub, &r.prob_ins, &r.prob_del}) {
        fp->seek(h.bases_offset + (4 + k++) * uint64_t(h.bases));
        const uint8_t* values = readItems(fp, r.bases, 1, scratch);
        std::copy(values, values + r.bases, field->data());
    }
    fillQualities(r);

    readTextBlocks(fp, h, r);
}

void scf::delta_samples1(uint_1* samples, uint_4 num_samples, int job) {
    calcRead.maxSampleVal = undoDeltas(samples, num_samples, calcRead.maxSampleVal);
}

void scf::delta_samples2(uint_2* samples, uint_4 num_samples, int job) {
    calcRead.maxSampleVal = undoDeltas(samples, num_samples, calcRead.maxSampleVal);
}
