/*
 * Hands out small memory blocks from per-size free lists and slabs, and passes larger or more
 * strictly aligned requests to the general heap. A request is rounded up to a slot size, which
 * picks its size class; the class reuses a freed slot first, then cuts from its slab, then takes a
 * new slab from the current region. One mutex guards all classes. Release must be given the same
 * size and alignment as Allocate, since they alone decide where the block goes back.
 */
#include "engine/core/ObjectPool.h"

#include <sys/mman.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ZEPHRA_POOL_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEPHRA_POOL_BYPASS 1
#endif
#endif
#ifndef ZEPHRA_POOL_BYPASS
#define ZEPHRA_POOL_BYPASS 0
#endif

namespace engine {
namespace {

constexpr size_t kGranule = 16;
constexpr size_t kClassCount = ObjectPool::kLargestSlot / kGranule;
// Slabs are cut from regions the size of a large page, so the kernel may back a whole region with
// one page and a walk over its objects needs one translation.
constexpr size_t kRegionBytes = size_t{2} << 20;
constexpr size_t kSlabBytes = size_t{64} << 10;

struct FreeSlot {
    // The link lies in the freed slot itself, so a free list costs no extra memory.
    FreeSlot* next;
};

struct SizeClass {
    FreeSlot* free = nullptr;
    char* next = nullptr;  // the rest of the current slab
    char* end = nullptr;
};

class Pools {
public:
    void* Allocate(size_t slot) {
        std::lock_guard lock(m_mutex);
        // Slots are multiples of 16, so 16 maps to class 0, 48 to class 2 and 4096 to class 255.
        SizeClass& sizeClass = m_classes[slot / kGranule - 1];
        ++m_allocations;
        if (FreeSlot* reused = sizeClass.free) {
            sizeClass.free = reused->next;
            return reused;
        }
        // A class without a slab has next and end both null, so its first request lands here too.
        // A tail too short for a slot is left unused: 48-byte slots fill 65520 of 65536 bytes.
        if (sizeClass.next + slot > sizeClass.end) NewSlab(sizeClass);
        void* fresh = sizeClass.next;
        sizeClass.next += slot;
        return fresh;
    }

    void Release(void* memory, size_t slot) noexcept {
        std::lock_guard lock(m_mutex);
        SizeClass& sizeClass = m_classes[slot / kGranule - 1];
        auto* freed = static_cast<FreeSlot*>(memory);
        freed->next = sizeClass.free;
        sizeClass.free = freed;
    }

    uint64_t allocations() {
        std::lock_guard lock(m_mutex);
        return m_allocations;
    }

private:
    void NewSlab(SizeClass& sizeClass) {
        // A region holds 32 slabs exactly. If NewRegion throws, the size class has not been
        // touched yet.
        if (m_regionNext + kSlabBytes > m_regionEnd) NewRegion();
        sizeClass.next = m_regionNext;
        sizeClass.end = m_regionNext + kSlabBytes;
        m_regionNext += kSlabBytes;
    }

    void NewRegion() {
        void* region = std::aligned_alloc(kRegionBytes, kRegionBytes);
        if (!region) throw std::bad_alloc();
        madvise(region, kRegionBytes, MADV_HUGEPAGE);  // advice only: small pages serve as well
        m_regionNext = static_cast<char*>(region);
        m_regionEnd = m_regionNext + kRegionBytes;
    }

    std::mutex m_mutex;
    std::array<SizeClass, kClassCount> m_classes{};
    char* m_regionNext = nullptr;
    char* m_regionEnd = nullptr;
    uint64_t m_allocations = 0;
};

// Never destroyed: objects of static lifetime may be freed after every other static is gone.
Pools& ThePools() {
    static Pools* pools = new Pools;
    return *pools;
}

size_t SlotFor(size_t bytes, size_t alignment) {
    const size_t granule = alignment > kGranule ? alignment : kGranule;
    // Slots start at multiples of their size within an aligned slab, so rounding to the alignment
    // also aligns each slot: 40 bytes become 48 at alignment 16, but 64 at alignment 64.
    return (bytes + granule - 1) / granule * granule;
}

bool Pooled(size_t bytes, size_t alignment) {
    return !ZEPHRA_POOL_BYPASS && alignment <= ObjectPool::kLargestAlignment &&
           SlotFor(bytes, alignment) <= ObjectPool::kLargestSlot;
}

}  // namespace

void* ObjectPool::Allocate(size_t bytes, size_t alignment) {
    if (!Pooled(bytes, alignment)) return ::operator new (bytes, std::align_val_t{alignment});
    return ThePools().Allocate(SlotFor(bytes, alignment));
}

void ObjectPool::Release(void* memory, size_t bytes, size_t alignment) noexcept {
    if (!memory) return;
    if (!Pooled(bytes, alignment)) return ::operator delete (memory, std::align_val_t{alignment});
    ThePools().Release(memory, SlotFor(bytes, alignment));
}

bool ObjectPool::pooling() {
    return !ZEPHRA_POOL_BYPASS;
}

uint64_t ObjectPool::allocations() {
    // Blocks passed to the general heap are not counted.
    return ThePools().allocations();
}

}  // namespace engine
