#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// A mono sound being synthesised at load time, in float samples at the mixer's rate. Built once,
// handed to AudioSystem::AddSound, then dropped; never touched while a stage runs.
class SoundClip {
public:
    static constexpr int kSampleRate = 48000;

    explicit SoundClip(float seconds);

    size_t size() const { return m_samples.size(); }
    float seconds() const { return static_cast<float>(m_samples.size()) / kSampleRate; }
    float& operator[](size_t i) { return m_samples[i]; }
    float operator[](size_t i) const { return m_samples[i]; }
    const std::vector<float>& samples() const { return m_samples; }

    // Adds another clip into this one from the given second on, scaled by gain; what runs past
    // the end is cut.
    void MixIn(const SoundClip& other, float atSeconds, float gain = 1.0f);
    // Scales the clip so its largest absolute sample is peak (a silent clip stays silent).
    void Normalize(float peak);
    // Fades the last seconds linearly to zero, so a loop or a cut-off tail does not click.
    void FadeOut(float seconds);
    // Makes a loop seamless: the last seconds are cross-faded into the start and dropped.
    void MakeLoop(float crossfadeSeconds);
    // Makes a loop of notes: what rings on past loopSeconds is added onto the start, then cut off.
    void WrapInto(float loopSeconds);
    float Peak() const;

private:
    std::vector<float> m_samples;
};

}  // namespace engine
