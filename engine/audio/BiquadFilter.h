#pragma once

namespace engine {

// A second-order filter for synthesis (the usual low-pass, high-pass and band-pass responses),
// applied one sample at a time. The cutoff may be changed between samples for sweeps.
class BiquadFilter {
public:
    enum class Type { LowPass, HighPass, BandPass };

    BiquadFilter(Type type, float cutoff, float q = 0.707f, int sampleRate = 48000);

    void SetCutoff(float cutoff);
    float Process(float input);

private:
    void Compute();

    Type m_type;
    float m_cutoff;
    float m_q;
    float m_sampleRate;
    float m_b0 = 1.0f, m_b1 = 0.0f, m_b2 = 0.0f, m_a1 = 0.0f, m_a2 = 0.0f;
    float m_x1 = 0.0f, m_x2 = 0.0f, m_y1 = 0.0f, m_y2 = 0.0f;
};

}  // namespace engine
