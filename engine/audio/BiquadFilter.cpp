/*
 * Computes second-order low-pass, high-pass or band-pass coefficients and filters a stream one
 * sample at a time. Compute derives the coefficients from type, cutoff and q; Process combines
 * them with the last two inputs and outputs, so samples must arrive in order and each stream needs
 * its own instance.
 */
#include "engine/audio/BiquadFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

BiquadFilter::BiquadFilter(Type type, float cutoff, float q, int sampleRate)
    : m_type(type), m_cutoff(cutoff), m_q(q), m_sampleRate(static_cast<float>(sampleRate)) {
    Compute();
}

// The sample history is kept, so the cutoff can move in mid-stream.
void BiquadFilter::SetCutoff(float cutoff) {
    m_cutoff = cutoff;
    Compute();
}

void BiquadFilter::Compute() {
    // At 48000 Hz the upper limit is 21600, below the 24000 where sin(w) reaches zero.
    const float cutoff = std::clamp(m_cutoff, 10.0f, m_sampleRate * 0.45f);
    const float w = 2.0f * std::numbers::pi_v<float> * cutoff / m_sampleRate;
    const float alpha = std::sin(w) / (2.0f * m_q);
    const float cosW = std::cos(w);
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;
    switch (m_type) {
        case Type::LowPass:
            b0 = (1.0f - cosW) / 2.0f;
            b1 = 1.0f - cosW;
            b2 = b0;
            break;
        case Type::HighPass:
            b0 = (1.0f + cosW) / 2.0f;
            b1 = -(1.0f + cosW);
            b2 = b0;
            break;
        case Type::BandPass:
            b0 = alpha;
            b1 = 0.0f;
            b2 = -alpha;
            break;
    }
    const float a0 = 1.0f + alpha;
    m_b0 = b0 / a0;
    m_b1 = b1 / a0;
    m_b2 = b2 / a0;
    m_a1 = -2.0f * cosW / a0;
    m_a2 = (1.0f - alpha) / a0;
}

float BiquadFilter::Process(float input) {
    const float output = m_b0 * input + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
    // The older value moves first, or m_x1 would be overwritten before m_x2 takes it.
    m_x2 = m_x1;
    m_x1 = input;
    m_y2 = m_y1;
    m_y1 = output;
    return output;
}

}  // namespace engine
