/*
 * Steps one oscillator through the note sample by sample and adds the shaped result to the clip,
 * so overlapping notes mix.
 */
#include "game/audio/SynthVoice.h"

#include <cmath>
#include <numbers>

namespace Zephra {

void SynthVoice::AddTo(engine::SoundClip& clip, float atSeconds) const {
    constexpr float rate = engine::SoundClip::kSampleRate;
    const auto start = static_cast<long>(atSeconds * rate);
    const auto length = static_cast<long>((seconds + envelope.release) * rate);
    engine::Oscillator oscillator(wave);
    const float glide = std::log(endHz / startHz);
    for (long i = 0; i < length; ++i) {
        const long at = start + i;
        // A note may start before the clip; its early samples are skipped while its envelope and
        // glide keep their timing.
        if (at < 0) continue;
        if (static_cast<size_t>(at) >= clip.size()) break;
        const float t = static_cast<float>(i) / rate;
        // A zero hold counts as a finished glide, avoiding a division by zero.
        const float progress = seconds > 0.0f ? std::min(1.0f, t / seconds) : 1.0f;
        float frequency = startHz * std::exp(glide * progress);
        if (vibratoHz > 0.0f)
            frequency *= 1.0f + vibratoDepth * std::sin(2.0f * std::numbers::pi_v<float> * vibratoHz * t);
        clip[static_cast<size_t>(at)] += gain * envelope.At(t, seconds) * oscillator.Next(frequency);
    }
}

}  // namespace Zephra
