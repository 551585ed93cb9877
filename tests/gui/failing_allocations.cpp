/*
 * Replaces the global operator new and delete with versions built on malloc and free, so that a
 * chosen allocation can be made to fail. Each form of new first asks one shared check, which reads
 * the atomics set by failLarge. The throwing forms answer a failure with std::bad_alloc, the
 * nothrow forms with null.
 */
#include "failing_allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace failingAllocations {
namespace {

std::atomic<bool> armed{false};
std::atomic<std::size_t> threshold{0};
std::atomic<int> failAt{0};
std::atomic<int> seen{0};

// True when this allocation is the one to fail.
bool shouldFail(std::size_t size) {
    // Smaller requests are not counted: after failLarge(1000, 2), sizes 500, 1000 and 2000 leave
    // seen at 0, 1 and 2, and the last one fails.
    if (!armed.load(std::memory_order_relaxed) || size < threshold.load()) return false;
    if (++seen != failAt.load()) return false;
    armed = false;
    return true;
}

void* allocate(std::size_t size) {
    if (shouldFail(size)) throw std::bad_alloc();
    // malloc(0) may return null, which would pass for exhausted memory.
    void* block = std::malloc(size ? size : 1);
    if (!block) throw std::bad_alloc();
    return block;
}

void* allocateNoThrow(std::size_t size) noexcept {
    if (shouldFail(size)) return nullptr;
    return std::malloc(size ? size : 1);
}

}  // namespace

void failLarge(std::size_t bytes, int nth) {
    threshold = bytes;
    failAt = nth;
    seen = 0;
    // Set last, so that counting starts with the new limits in place.
    armed = true;
}

int disarm() {
    armed = false;
    return seen.load();
}

}  // namespace failingAllocations

void* operator new(std::size_t size) { return failingAllocations::allocate(size); }
void* operator new[](std::size_t size) { return failingAllocations::allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return failingAllocations::allocateNoThrow(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return failingAllocations::allocateNoThrow(size);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
