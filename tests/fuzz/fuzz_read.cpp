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

// Every array a later user indexes by `samples` or `bases` must hold them,
// and no count may exceed what the input could supply.
void checkRecord(const Read& r, std::size_t inputSize) {
    const std::size_t n = r.samples;
    const std::size_t b = r.bases;
    if (n > inputSize || b > inputSize) __builtin_trap();
    const std::size_t sampleArrays[] = {
        r.sample_G.size(),    r.sample_A.size(),    r.sample_T.size(),    r.sample_C.size(),
        r.sampleRaw_G.size(), r.sampleRaw_A.size(), r.sampleRaw_T.size(), r.sampleRaw_C.size(),
        r.sample1_G.size(),   r.sample1_A.size(),   r.sample1_T.size(),   r.sample1_C.size(),
    };
    for (std::size_t size : sampleArrays)
        if (size < n) __builtin_trap();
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
    checkRecord(c.calcRead, inputSize);
    checkRecord(c.rawRead, inputSize);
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
        checkRecord(container.myAbi.calcRead, size);
        checkRecord(container.myAbi.rawRead, size);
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
