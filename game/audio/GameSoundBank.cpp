/*
 * Runs the recipes one after another, hands each clip's samples to the audio system and keeps the
 * returned id in the matching field. The audio system must be open before the bank is built,
 * because the ids are only filled in at that moment.
 */
#include "game/audio/GameSoundBank.h"

#include "game/audio/GameMusic.h"
#include "game/audio/GameSoundSynth.h"

namespace Zephra {
namespace {

// The clips passed in below are temporaries that end with their statement; the bank holds on to
// the id alone.
engine::SoundId Add(engine::AudioSystem& audio, const engine::SoundClip& clip) {
    return audio.AddSound(clip.samples());
}

}  // namespace

GameSoundBank GameSoundBank::Build(engine::AudioSystem& audio) {
    GameSoundBank bank;
    if (!audio.isOpen()) return bank;
    using Synth = GameSoundSynth;
    bank.rotor = Add(audio, Synth::Rotor());
    bank.catchPop = Add(audio, Synth::CatchPop());
    bank.gateNote = Add(audio, Synth::GateNote());
    bank.levelUp = Add(audio, Synth::LevelUp());
    bank.cutSnap = Add(audio, Synth::CutSnap());
    bank.fallWhistle = Add(audio, Synth::FallWhistle());
    bank.impact = Add(audio, Synth::Impact());
    bank.fallWhine = Add(audio, Synth::FallWhine());
    bank.crash = Add(audio, Synth::Crash());
    bank.enemyGrowl = Add(audio, Synth::EnemyGrowl());
    bank.fanfare = Add(audio, Synth::Fanfare());
    bank.sting = Add(audio, Synth::Sting());
    bank.uiTap = Add(audio, Synth::UiTap());
    bank.uiToggle = Add(audio, Synth::UiToggle());
    bank.uiTick = Add(audio, Synth::UiTick());
    bank.titleMusic = Add(audio, GameMusic::Title());
    bank.playMusic = Add(audio, GameMusic::Play());
    return bank;
}

}  // namespace Zephra
