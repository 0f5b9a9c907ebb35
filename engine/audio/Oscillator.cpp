/*
 * Turns an accumulated phase into samples of the chosen wave, reading the phase before advancing
 * it so the first sample uses the starting phase.
 */
#include "engine/audio/Oscillator.h"

#include <cmath>
#include <numbers>

namespace engine {

float Oscillator::Next(float frequency) {
    const float phase = m_phase;
    m_phase += frequency / m_sampleRate;
    // Subtracting the floor wraps negative steps too: -0.25 becomes 0.75.
    m_phase -= std::floor(m_phase);
    switch (m_wave) {
        case Wave::Sine:
            return std::sin(2.0f * std::numbers::pi_v<float> * phase);
        case Wave::Triangle:
            return 1.0f - 4.0f * std::fabs(phase - 0.5f);
        case Wave::Saw:
            return 2.0f * phase - 1.0f;
        case Wave::Square:
            return phase < 0.5f ? 1.0f : -1.0f;
    }
    return 0.0f;
}

}  // namespace engine
