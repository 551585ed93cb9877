// Running out of memory on purpose: this test program replaces the global
// operator new, and while armed the nth allocation of at least a given size
// throws std::bad_alloc, as a full machine would. Small allocations (the
// toolkit's own, strings, events) are never touched.
#pragma once

#include <cstddef>

namespace failingAllocations {

// Arms the failure: the `nth` allocation (from 1) of at least `bytes` bytes
// throws; it disarms itself after that one.
void failLarge(std::size_t bytes, int nth);
// Disarms it; returns how many allocations of the size were made since it
// was armed (including the failed one).
int disarm();

// Armed for the lifetime of the object.
struct Armed {
    Armed(std::size_t bytes, int nth) { failLarge(bytes, nth); }
    ~Armed() { disarm(); }
    Armed(const Armed&) = delete;
    Armed& operator=(const Armed&) = delete;
};

}  // namespace failingAllocations
