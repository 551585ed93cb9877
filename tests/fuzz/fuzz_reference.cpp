// Feeds arbitrary bytes to the reference reader as if they were a FASTA or
// GenBank file and aligns a read cut from the first record (with a change
// in it) back to it: sanitizers report memory and undefined-behaviour
// faults; the checks below report records and alignments that contradict
// their input.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <string>

#include "align/align.h"
#include "align/reference.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    align::ReferenceFile file;
    std::string error;
    const bool ok = align::parseReference(reinterpret_cast<const char*>(data), size, file, error);
    check(ok != file.records.empty() || !ok);
    if (!ok) {
        check(!error.empty());
        return 0;
    }
    std::size_t bases = 0;
    for (const align::ReferenceRecord& record : file.records) {
        check(!record.name.empty());
        for (char c : record.sequence) check(std::string("ACGTRYSWKMBDHVN").find(c) != std::string::npos);
        bases += record.sequence.size();
    }
    check(bases <= size && bases <= align::kMaxReferenceBases);
    align::ReferenceRecord& first = file.records.front();
    if (first.sequence.size() < 30) return 0;
    // A read of up to 300 bases from the middle, one base changed, aligned
    // as a linear and as a circular reference.
    const std::size_t length = std::min<std::size_t>(300, first.sequence.size() / 2);
    align::ReadInput read;
    read.bases = first.sequence.substr(first.sequence.size() / 4, length);
    read.bases[length / 2] = read.bases[length / 2] == 'A' ? 'C' : 'A';
    for (const bool circular : {false, true}) {
        first.circular = circular;
        const align::Alignment a = align::alignRead(read, first);
        if (!a.aligned) continue;
        const long n = static_cast<long>(first.sequence.size());
        check(a.refStart >= 1 && a.refStart <= n && a.refEnd >= 1 && a.refEnd <= n);
        check(a.readStart >= 1 && a.readEnd <= static_cast<int>(length));
        for (const align::Difference& d : a.differences) {
            check(d.refPos >= 0 && d.refPos <= n);
            check(d.readPos >= 1 && d.readPos <= static_cast<int>(length));
        }
        for (const align::Column& c : a.columns) check(c.ref < n && c.read < static_cast<int>(length));
    }
    return 0;
}
