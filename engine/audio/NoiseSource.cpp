#include "engine/audio/NoiseSource.h"

namespace engine {

float NoiseSource::Next() {
    // xorshift32: cheap, deterministic, and good enough to hear as noise.
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return static_cast<float>(m_state) / 2147483648.0f - 1.0f;
}

}  // namespace engine
