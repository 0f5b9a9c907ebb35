#pragma once

#include "engine/audio/Envelope.h"
#include "engine/audio/Oscillator.h"
#include "engine/audio/SoundClip.h"

namespace Zephra {

// One synthesised note written into a clip: an oscillator gliding from one frequency to another
// (exponentially, as the ear hears pitch) under an envelope. The building block of the game's
// effects and music.
struct SynthVoice {
    engine::Oscillator::Wave wave = engine::Oscillator::Wave::Sine;
    float startHz = 440.0f;
    float endHz = 440.0f;
    float seconds = 0.2f;  // held; the envelope's release follows
    engine::Envelope envelope;
    float gain = 1.0f;
    float vibratoHz = 0.0f;
    float vibratoDepth = 0.0f;  // fraction of the frequency

    // Adds the note into clip from atSeconds on.
    void AddTo(engine::SoundClip& clip, float atSeconds) const;
};

}  // namespace Zephra
