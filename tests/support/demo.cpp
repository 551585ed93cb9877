// The demo trace opened by `make run`: a synthetic 3730-style read.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "fixtures.h"

namespace fixtures {

namespace {

// Small deterministic generator, so every build writes the same file.
class Lcg {
public:
    explicit Lcg(uint32_t seed) : state(seed) {}
    uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    double uniform() { return static_cast<double>(next() & 0xFFFFFF) / 16777216.0; }
    // Roughly normal, mean 0 and deviation 1 (sum of uniforms).
    double normal() {
        double s = 0;
        for (int i = 0; i < 12; ++i) s += uniform();
        return s - 6.0;
    }

private:
    uint32_t state;
};

int clampShort(double v) { return static_cast<int>(std::lround(std::clamp(v, -32768.0, 32767.0))); }

}  // namespace

Bytes demoTrace() {
    const int baseCount = 420;
    const int lead = 280;  // samples before the first called base
    const char letters[4] = {'G', 'A', 'T', 'C'};  // DATA order (filter wheel)
    Lcg rng(20261218u);

    std::string sequence;
    for (int i = 0; i < baseCount; ++i) sequence.push_back("ACGT"[rng.next() % 4]);

    // Peak positions: spacing drifts from 11 to 13 samples along the read.
    std::vector<int> peaks;
    double pos = lead;
    for (int i = 0; i < baseCount; ++i) {
        const double spacing = 11.0 + 2.0 * i / baseCount + 0.6 * (rng.uniform() - 0.5);
        pos += spacing;
        peaks.push_back(static_cast<int>(std::lround(pos)));
    }
    const int samples = peaks.back() + 220;

    std::vector<double> signal[4];
    for (auto& ch : signal) ch.assign(static_cast<std::size_t>(samples), 0.0);
    for (int i = 0; i < baseCount; ++i) {
        const int c = static_cast<int>(std::find(letters, letters + 4, sequence[static_cast<std::size_t>(i)]) - letters);
        // Signal rises over the first bases, then decays slowly; peaks broaden.
        const double envelope = std::min(1.0, (i + 5) / 40.0) * std::exp(-i / 600.0);
        const double height = 1800.0 * envelope * (0.55 + 0.9 * rng.uniform());
        const double sigma = 1.7 + 1.6 * i / baseCount;
        const int from = std::max(0, peaks[static_cast<std::size_t>(i)] - 12);
        const int to = std::min(samples - 1, peaks[static_cast<std::size_t>(i)] + 12);
        for (int s = from; s <= to; ++s) {
            const double d = (s - peaks[static_cast<std::size_t>(i)]) / sigma;
            signal[c][static_cast<std::size_t>(s)] += height * std::exp(-0.5 * d * d);
        }
    }

    // The last bases fade into noise: the caller gives up with N there.
    std::string called = sequence;
    std::string rawCalled = sequence;
    for (int i = baseCount - 6; i < baseCount; i += 2) called[static_cast<std::size_t>(i)] = 'N';
    for (int i = 0; i < 8; i += 3) rawCalled[static_cast<std::size_t>(i)] = 'N';
    for (int i = baseCount - 12; i < baseCount; i += 2) rawCalled[static_cast<std::size_t>(i)] = 'N';

    // Spectral cross-talk between neighbouring dyes in the raw signal.
    const double crosstalk[4][4] = {
        {1.00, 0.28, 0.06, 0.02},
        {0.22, 1.00, 0.25, 0.05},
        {0.05, 0.24, 1.00, 0.30},
        {0.02, 0.06, 0.27, 1.00},
    };

    AbifBuilder b;
    for (int c = 0; c < 4; ++c) {
        std::vector<int> processed(static_cast<std::size_t>(samples));
        std::vector<int> raw(static_cast<std::size_t>(samples));
        for (int s = 0; s < samples; ++s) {
            const auto i = static_cast<std::size_t>(s);
            processed[i] = clampShort(std::max(0.0, signal[c][i] + 4.0 * rng.normal()));
            double mixed = 0;
            for (int k = 0; k < 4; ++k) mixed += crosstalk[c][k] * signal[k][i];
            // The raw baseline starts below zero and drifts upwards.
            const double baseline = -70.0 + 95.0 * s / samples + 18.0 * std::sin(s / 310.0 + c);
            raw[i] = clampShort(0.45 * mixed + baseline + 6.0 * rng.normal());
        }
        b.shorts("DATA", 1 + c, raw);
        b.shorts("DATA", 9 + c, processed);
    }
    b.filterWheel("GATC");
    b.chars("PBAS", 1, called);
    b.chars("PBAS", 2, rawCalled);

    Bytes quality, rawQuality;
    for (int i = 0; i < baseCount; ++i) {
        const double ramp = std::min(1.0, (i + 1) / 35.0) * std::min(1.0, (baseCount - i) / 60.0);
        double q = 8.0 + 52.0 * ramp + 4.0 * rng.normal();
        if (called[static_cast<std::size_t>(i)] == 'N') q = 2;
        quality.push_back(static_cast<uint8_t>(std::clamp(q, 1.0, 62.0)));
        double rq = q * 0.8 + 3.0 * rng.normal();
        if (rawCalled[static_cast<std::size_t>(i)] == 'N') rq = 1;
        rawQuality.push_back(static_cast<uint8_t>(std::clamp(rq, 1.0, 62.0)));
    }
    b.bytes("PCON", 1, quality, abif::Char);
    b.bytes("PCON", 2, rawQuality, abif::Char);
    b.shorts("PLOC", 1, peaks);
    b.shorts("PLOC", 2, peaks);

    b.pString("CMNT", 1, "LumtraViewer demo trace\nsynthetic read, not from a sequencer");
    b.pString("SMPL", 1, "demo-sample-01");
    b.shorts("LANE", 1, {23});
    b.shorts("S/N%", 1, {412, 530, 385, 467});  // G, A, T, C as the filter wheel orders
    b.shorts("PPOS", 1, {lead});
    b.date("RUND", 1, 2026, 11, 12);
    b.date("RUND", 2, 2026, 11, 12);
    b.time("RUNT", 1, 14, 3, 27);
    b.time("RUNT", 2, 15, 41, 9);
    b.pString("PDMF", 1, "KB_3730_POP7_BDTv3.mob");
    b.pString("MCHN", 1, "lumtra-seq-01");
    b.shorts("ASPt", 1, {lead});
    b.shorts("AEPt", 2, {peaks.back()});
    b.chars("MODL", 1, "3730");
    b.pString("MTXF", 1, "demo-matrix");
    b.pString("SPAC", 2, "KB.bcp");
    b.pString("SVER", 1, "Data Collection 3.0");
    b.pString("SVER", 2, "KB 1.2");
    b.pString("GELN", 1, "POP7");
    // Average peak spacing as the base caller states it (a float).
    float spacing = static_cast<float>(peaks.back() - peaks.front()) / (baseCount - 1);
    uint32_t bits;
    std::memcpy(&bits, &spacing, sizeof bits);
    AbifEntry spac;
    spac.tag = "SPAC";
    spac.number = 1;
    spac.type = abif::Float;
    spac.elementSize = 4;
    spac.elements = 1;
    putU32(spac.data, bits);
    b.add(spac);
    return b.build();
}

}  // namespace fixtures
