#pragma once

#include <cstdint>
#include <random>

namespace engine {

// Seedable random numbers with the engine's two ranges. Deterministic for a seed on every run.
class Random {
public:
    explicit Random(uint64_t seed = kDefaultSeed) : m_generator(seed) {}

    void Seed(uint64_t seed) { m_generator.seed(seed); }

    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);

    // A float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);

    // A float in [0, 1].
    float Value();

    static constexpr uint64_t kDefaultSeed = 20261223;

private:
    std::mt19937_64 m_generator;
};

}  // namespace engine
