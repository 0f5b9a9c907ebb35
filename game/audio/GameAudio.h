#pragma once

#include <array>

#include "engine/audio/AudioSystem.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/UIFeedback.h"
#include "game/audio/GameSoundBank.h"
#include "game/audio/GameSoundEvents.h"
#include "game/audio/VoiceRing.h"

namespace Zephra {

class MainGamePlayer;
class MainGamePlayerBodyManager;

// The game's sound: one engine service that lives for the process (so the music plays on across
// scene loads). It synthesises the sound bank when created, listens to the game's sound events and
// the UI's feedback, keeps the rotor loop following the craft, cross-fades the two music loops,
// and applies the player's sound switch (CommonSettingsSaveData::s_isSound) to every bus in the
// frame it changes. Create it after the audio system is opened; a closed one makes it silent.
class GameAudio : public engine::FrameHooks {
public:
    // The mix, as voice gains (1 = the clip's own peak of 0.9) and bus gains.
    static constexpr float kRotorGain = 0.14f;
    static constexpr float kCatchGain = 0.36f;
    static constexpr float kGateGain = 0.34f;
    static constexpr float kLevelUpGain = 0.4f;
    static constexpr float kCutGain = 0.4f;
    static constexpr float kFallGain = 0.22f;
    static constexpr float kImpactGain = 0.55f;
    static constexpr float kWhineGain = 0.3f;
    static constexpr float kCrashGain = 0.6f;
    static constexpr float kEnemyGain = 0.3f;
    static constexpr float kFanfareGain = 0.65f;  // the loudest of all
    static constexpr float kStingGain = 0.55f;
    static constexpr float kTapGain = 0.3f;
    static constexpr float kToggleGain = 0.3f;
    static constexpr float kTickGain = 0.15f;
    static constexpr float kMusicBusGain = 0.2f;
    static constexpr float kMasterGain = 1.9f;
    static constexpr float kMusicPausedFactor = 0.4f;  // the music under an open menu
    static constexpr float kCrossfadeSeconds = 1.5f;

    explicit GameAudio(engine::Engine& engine);
    ~GameAudio() override;
    GameAudio(const GameAudio&) = delete;
    GameAudio& operator=(const GameAudio&) = delete;

    // What the rotor loop plays at now (tests, the bench).
    float rotorPitch() const { return m_rotorPitch; }
    float rotorGain() const { return m_rotorGain; }
    bool rotorPlaying() const;

    int hookOrder() const override { return 90; }
    void OnAfterLateUpdate(const engine::Time& time) override;

private:
    enum class Music { None, Title, Play };
    struct MusicVoice {
        engine::VoiceHandle voice;
        float gain = 0.0f;
        float target = 0.0f;
    };

    void OnGameSound(const GameSoundEvent& event);
    void OnUIFeedback(engine::UIFeedbackKind kind);
    void PlayCatch(int hanging);
    void PlayStoreNote();
    void PlayCut(int falling);
    void PlayShotDown();
    void PlayCrash();
    engine::VoiceHandle PlayEffect(engine::SoundId sound, float gain, float pitch = 1.0f, int priority = 10);
    void ChangeMusic(Music music);

    void ApplySwitch(const engine::Time& time);
    void FindCraft();
    void UpdateRotor(const engine::Time& time);
    void UpdateMusic(const engine::Time& time);
    void FadeMusic(MusicVoice& music, engine::SoundId sound, float step);

    engine::Engine& m_engine;
    engine::AudioSystem& m_audio;
    GameSoundBank m_bank;

    VoiceRing m_catches;
    VoiceRing m_storeNotes;
    int m_storeNote = 0;
    engine::VoiceHandle m_whine;

    engine::Ref<engine::GameObject> m_craft;
    engine::Ref<MainGamePlayer> m_player;
    engine::Ref<MainGamePlayerBodyManager> m_bodies;
    float m_lastCraftX = 0.0f;
    float m_sideways = 0.0f;
    engine::VoiceHandle m_rotor;
    float m_rotorPitch = 1.0f;
    float m_rotorGain = 0.0f;

    Music m_music = Music::None;
    MusicVoice m_title;
    MusicVoice m_play;
    bool m_musicDucked = false;
};

}  // namespace Zephra
