#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// Asks the cache for the lines holding [at, at + bytes) without waiting for them. Walks over many
// separately allocated objects call it a few items ahead, so the misses overlap instead of
// following one another.
inline void PrefetchBytes(const void* at, size_t bytes) {
    constexpr uintptr_t kLine = 64;
    const auto begin = reinterpret_cast<uintptr_t>(at) & ~(kLine - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(at) + bytes;
    for (uintptr_t line = begin; line < end; line += kLine)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}

}  // namespace engine
