/*
 * Draws integers and floats from the seeded generator.
 */
#include "engine/core/Random.h"

namespace engine {

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range draws nothing, so the sequence does not advance.
    if (maxExclusive <= minInclusive) return minInclusive;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return minInclusive + static_cast<int>(m_generator() % span);
}

float Random::Value() {
    // 24 random bits give every float step of [0, 1], both ends included.
    constexpr uint64_t kSteps = (uint64_t{1} << 24);
    const uint64_t bits = m_generator() >> 40;
    // Dividing by the largest 24-bit value, not by 2^24, lets all ones give exactly 1.
    return static_cast<float>(static_cast<double>(bits) / static_cast<double>(kSteps - 1));
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace engine
