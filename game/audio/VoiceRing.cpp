/*
 * Takes the slots in rotation, stopping the old voice before the count and storing the new handle
 * for later calls.
 */
#include "game/audio/VoiceRing.h"

#include <algorithm>

namespace Zephra {

engine::VoiceHandle VoiceRing::Play(engine::AudioSystem& audio, engine::SoundId sound,
                                    engine::VoiceSettings settings) {
    engine::VoiceHandle& voice = m_voices[static_cast<size_t>(m_next)];
    m_next = (m_next + 1) % kVoices;
    audio.Stop(voice);
    const auto ringing = std::count_if(m_voices.begin(), m_voices.end(), [&audio](engine::VoiceHandle other) {
        return audio.IsPlaying(other);
    });
    // With three others ringing the divisor is 2.8, so a gain of 1 becomes about 0.36.
    settings.gain /= 1.0f + kRingingShare * static_cast<float>(ringing);
    voice = audio.Play(sound, settings);
    return voice;
}

}  // namespace Zephra
