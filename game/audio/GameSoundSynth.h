#pragma once

#include "engine/audio/SoundClip.h"

namespace Zephra {

// The recipes of the game's sound effects, from oscillators, noise, envelopes and filters. Each
// returns a clip normalised to a peak of 0.9.
class GameSoundSynth {
public:
    static engine::SoundClip Rotor();
    static engine::SoundClip CatchPop();
    static engine::SoundClip GateNote();
    static engine::SoundClip LevelUp();
    static engine::SoundClip CutSnap();
    static engine::SoundClip FallWhistle();
    static engine::SoundClip Impact();
    static engine::SoundClip FallWhine();
    static engine::SoundClip Crash();
    static engine::SoundClip EnemyGrowl();
    static engine::SoundClip Fanfare();
    static engine::SoundClip Sting();
    static engine::SoundClip UiTap();
    static engine::SoundClip UiToggle();
    static engine::SoundClip UiTick();
};

}  // namespace Zephra
