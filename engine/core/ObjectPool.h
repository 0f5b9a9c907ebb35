#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// Memory for the engine's many small objects (game objects, components, physics bodies), kept in
// slabs per slot size. Objects of one size made one after another sit next to each other, so a
// walk over thousands of them in the order they were made touches few pages and lines, where the
// general heap interleaves them with everything else each was built with. Freed slots are reused by
// the next object of that size; the slabs stay with the process.
//
// Thread-safe. Builds with the address sanitizer use the general heap, so it sees every object.
class ObjectPool {
public:
    static void* Allocate(size_t bytes, size_t alignment);
    static void Release(void* memory, size_t bytes, size_t alignment) noexcept;

    // Slots handed out so far, for benchmarks that count allocations.
    static uint64_t allocations();
    // False in builds that give every object to the general heap.
    static bool pooling();

    // The largest object and alignment the slabs hold; anything else goes to the general heap.
    static constexpr size_t kLargestSlot = 4096;
    static constexpr size_t kLargestAlignment = 64;
};

// A standard allocator over the pool, for what the engine's objects share out of line (their life
// tokens), so those too sit next to their own kind.
template <typename T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <typename U>
    PoolAllocator(const PoolAllocator<U>&) {}
    T* allocate(size_t count) { return static_cast<T*>(ObjectPool::Allocate(count * sizeof(T), alignof(T))); }
    void deallocate(T* memory, size_t count) noexcept {
        ObjectPool::Release(memory, count * sizeof(T), alignof(T));
    }
    template <typename U>
    friend bool operator==(const PoolAllocator&, const PoolAllocator<U>&) {
        return true;
    }
};

}  // namespace engine
