// Feeds arbitrary bytes to the trace container as if they were a file:
// recognition, the SCF and ABIF readers, a second read through the same
// container (the readers' re-allocation path) and, for some inputs, both
// writers. Sanitizers report memory and undefined-behaviour faults; the
// checks below report records whose counts disagree with their arrays.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/read.h"

namespace {

// The arrays that hold a record's signal (the raw ones for the raw record
// of an ABIF file, the byte ones for one-byte SCF samples, the 16-bit ones
// otherwise) and every base array must hold `samples` and `bases` values, a
// fifth dye none or `samples`; no count may exceed what the input could
// supply, and no array is kept that holds nothing of the record.
void checkRecord(const Read& r, std::size_t inputSize, bool rawOfAbif) {
    const std::size_t n = r.samples;
    const std::size_t b = r.bases;
    if (n > inputSize || b > inputSize) __builtin_trap();
    const Array<uint_2>* processed[] = {&r.sample_G, &r.sample_A, &r.sample_T, &r.sample_C};
    const Array<uint_1>* bytes[] = {&r.sample1_G, &r.sample1_A, &r.sample1_T, &r.sample1_C};
    const Array<int_2>* raw[] = {&r.sampleRaw_G, &r.sampleRaw_A, &r.sampleRaw_T, &r.sampleRaw_C};
    const bool holdsRaw = rawOfAbif, holdsBytes = !rawOfAbif && r.samples_size == 1,
               holdsProcessed = !holdsRaw && !holdsBytes;
    for (int k = 0; k < 4; ++k) {
        if ((holdsProcessed ? processed[k]->size() < n : !processed[k]->empty()) ||
            (holdsBytes ? bytes[k]->size() < n : !bytes[k]->empty()) ||
            (holdsRaw ? raw[k]->size() < n : !raw[k]->empty()))
            __builtin_trap();
    }
    if (!r.sampleRaw_S.empty() && (!rawOfAbif || r.sampleRaw_S.size() != n)) __builtin_trap();
    const std::size_t baseArrays[] = {
        r.base.size(),   r.peak_Index.size(), r.prob_A.size(),   r.prob_C.size(),
        r.prob_G.size(), r.prob_T.size(),     r.prob_sub.size(), r.prob_ins.size(),
        r.prob_del.size(), r.quality.size(),
    };
    for (std::size_t size : baseArrays)
        if (size < b) __builtin_trap();
    (void)infoText(r).size();
}

void checkContainer(const class read& c, std::size_t inputSize) {
    if (!c.isAbi && !c.isScf) return;
    checkRecord(c.calcRead, inputSize, false);
    checkRecord(c.rawRead, inputSize, c.isAbi);
}

const std::string& scratchPath() {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir && *dir ? dir : "/tmp") + "/lumtra-fuzz-" +
               std::to_string(getpid());
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    class read container;  // `class`: unistd.h declares a function read
    TraceStream stream;
    stream.assign(data, size);
    container.transformFile(&stream);
    checkContainer(container, size);

    // The same bytes again: the reader objects now re-allocate.
    stream.assign(data, size);
    container.transformFile(&stream);
    checkContainer(container, size);

    // The ABIF reader itself also skips a 128-byte prefix, which the
    // container never hands it; reach that path directly.
    if (size >= 132 && data[128] == 'A' && data[129] == 'B' && data[130] == 'I' &&
        data[131] == 'F') {
        stream.assign(data, size);
        container.myAbi.abi2Read(&stream);
        container.myAbi.firstTime = false;
        checkRecord(container.myAbi.calcRead, size, false);
        checkRecord(container.myAbi.rawRead, size, true);
    }

    // Writing costs a file creation and a rename; do it for one input in
    // sixteen, chosen by content so that a failing input stays reproducible.
    if (size > 0 && (container.isAbi || container.isScf) && data[size - 1] % 16 == 0) {
        const std::string scf = scratchPath() + ".scf";
        const std::string fas = scratchPath() + ".fas";
        container.writeFile(2, scf.c_str());
        container.writeFile(1, fas.c_str());
        std::remove(scf.c_str());
        std::remove(fas.c_str());
    }
    return 0;
}
