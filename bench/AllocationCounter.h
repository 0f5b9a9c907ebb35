#pragma once

// Counts every heap allocation of a benchmark program, so a frame's allocations can be reported.
// Include it from exactly one file of a program: it replaces the global operator new.
#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/ObjectPool.h"

namespace bench {
inline std::atomic<size_t> s_allocations{0};
// The general heap's allocations and the object pool's slots, which it hands out without one.
inline size_t AllocationCount() {
    return s_allocations.load(std::memory_order_relaxed) +
           static_cast<size_t>(engine::ObjectPool::allocations());
}
}  // namespace bench

// Not inlined, so the compiler does not pair a new expression with the free inside.
[[gnu::noinline]] void* operator new(std::size_t size) {
    bench::s_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* memory) noexcept {
    std::free(memory);
}
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
