#pragma once

#include <cstdint>

namespace engine {

// White noise from a seeded generator, so every synthesised sound is the same on every run.
class NoiseSource {
public:
    explicit NoiseSource(uint32_t seed = 0x9e3779b9u) : m_state(seed ? seed : 1u) {}

    // The next sample in -1..1.
    float Next();

private:
    uint32_t m_state;
};

}  // namespace engine
