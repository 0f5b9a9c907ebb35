#pragma once

#include <array>

#include "engine/audio/AudioSystem.h"

namespace Zephra {

// A few voices that a run of quick repeats of one sound (catches, the gate's arpeggio) takes in
// turn: each new one replaces the oldest, and plays quieter the more of the others still ring, so
// a burst stays within its headroom instead of stacking up to a clip.
class VoiceRing {
public:
    static constexpr int kVoices = 4;
    static constexpr float kRingingShare = 0.6f;  // each ringing voice adds this to the divisor

    // Starts sound with settings on the next voice of the ring; allocates nothing.
    engine::VoiceHandle Play(engine::AudioSystem& audio, engine::SoundId sound,
                             engine::VoiceSettings settings);

private:
    std::array<engine::VoiceHandle, kVoices> m_voices{};
    int m_next = 0;
};

}  // namespace Zephra
