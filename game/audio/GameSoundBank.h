#pragma once

#include "engine/audio/AudioSystem.h"

namespace Zephra {

// Every sound of the game, synthesised by our own code when the bank is built (at launch, about a
// tenth of a second) and handed to the audio system. Each clip is normalised to its own peak; the
// mix is set by the gains GameAudio plays them with.
struct GameSoundBank {
    engine::SoundId rotor;        // a loop: blade thumps over a low engine hum
    engine::SoundId catchPop;     // a bright pop; pitched up a step per person hanging
    engine::SoundId gateNote;     // a bell note; the arpeggio plays it at rising pitches
    engine::SoundId levelUp;      // a quick rising run with a shimmer
    engine::SoundId cutSnap;      // a short snap
    engine::SoundId fallWhistle;  // a falling whistle for the people cut off
    engine::SoundId impact;       // the obstacle hitting the craft
    engine::SoundId fallWhine;    // the shot-down craft falling
    engine::SoundId crash;        // the craft on the ground
    engine::SoundId enemyGrowl;   // an enemy's attack
    engine::SoundId fanfare;      // the clear: the loudest sound of the game
    engine::SoundId sting;        // the failure
    engine::SoundId uiTap;
    engine::SoundId uiToggle;
    engine::SoundId uiTick;
    engine::SoundId titleMusic;  // loops
    engine::SoundId playMusic;   // loops

    // Synthesises every sound into audio. A closed audio system gets nothing and the ids stay
    // invalid, so nothing is synthesised for a run without sound.
    static GameSoundBank Build(engine::AudioSystem& audio);
};

}  // namespace Zephra
