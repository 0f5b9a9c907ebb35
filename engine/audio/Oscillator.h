#pragma once

namespace engine {

// A phase-accumulating oscillator for synthesis at load time: call Next once per sample with the
// frequency of that sample, so sweeps and vibrato stay continuous.
class Oscillator {
public:
    enum class Wave { Sine, Triangle, Saw, Square };

    explicit Oscillator(Wave wave, int sampleRate = 48000, float phase = 0.0f)
        : m_wave(wave), m_sampleRate(static_cast<float>(sampleRate)), m_phase(phase) {}

    // The next sample in -1..1 at the given frequency in hertz.
    float Next(float frequency);

private:
    Wave m_wave;
    float m_sampleRate;
    float m_phase;  // 0..1
};

}  // namespace engine
