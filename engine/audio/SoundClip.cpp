/*
 * Edits a clip's samples in place by mixing, scaling, fading and folding its end back onto its
 * start. Times in seconds are truncated to sample counts and checked against the clip's length.
 * MakeLoop and WrapInto shorten the clip, so edits made after them work on the new length.
 */
#include "engine/audio/SoundClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

SoundClip::SoundClip(float seconds)
    : m_samples(static_cast<size_t>(std::max(0.0f, seconds) * kSampleRate), 0.0f) {}

void SoundClip::MixIn(const SoundClip& other, float atSeconds, float gain) {
    const auto start = static_cast<size_t>(std::max(0.0f, atSeconds) * kSampleRate);
    if (start >= m_samples.size()) return;
    const size_t count = std::min(other.size(), m_samples.size() - start);
    for (size_t i = 0; i < count; ++i) m_samples[start + i] += other[i] * gain;
}

float SoundClip::Peak() const {
    float peak = 0.0f;
    for (float sample : m_samples) peak = std::max(peak, std::fabs(sample));
    return peak;
}

void SoundClip::Normalize(float peak) {
    const float current = Peak();
    // Scaling silence would divide by zero and fill the clip with NaN.
    if (current <= 0.0f) return;
    const float scale = peak / current;
    for (float& sample : m_samples) sample *= scale;
}

void SoundClip::FadeOut(float seconds) {
    const size_t count = std::min(m_samples.size(), static_cast<size_t>(seconds * kSampleRate));
    const size_t start = m_samples.size() - count;
    // The i + 1 makes the last sample exactly zero: over 4 samples the gains are 0.75, 0.5, 0.25
    // and 0.
    for (size_t i = 0; i < count; ++i)
        m_samples[start + i] *= 1.0f - static_cast<float>(i + 1) / static_cast<float>(count);
}

void SoundClip::MakeLoop(float crossfadeSeconds) {
    // At most half the clip, so the start and the tail cannot overlap.
    const size_t fade = std::min(m_samples.size() / 2, static_cast<size_t>(crossfadeSeconds * kSampleRate));
    if (fade == 0) return;
    const size_t tail = m_samples.size() - fade;
    // The tail fades out over the start's fade-in, so the loop's end meets its beginning.
    for (size_t i = 0; i < fade; ++i) {
        // At i = 0 the start is wholly the tail's first sample, the one that followed the new last
        // sample.
        const float t = static_cast<float>(i) / static_cast<float>(fade);
        m_samples[i] = m_samples[i] * t + m_samples[tail + i] * (1.0f - t);
    }
    m_samples.resize(tail);
}

void SoundClip::WrapInto(float loopSeconds) {
    const auto loop = static_cast<size_t>(std::max(0.0f, loopSeconds) * kSampleRate);
    if (loop == 0 || loop >= m_samples.size()) return;
    // The modulo folds long rings repeatedly: with a loop of 4, samples 4 and 8 both land on 0.
    for (size_t i = loop; i < m_samples.size(); ++i) m_samples[i % loop] += m_samples[i];
    m_samples.resize(loop);
}

}  // namespace engine
