/*
 * Turns game and UI events into sounds and keeps the looping voices in step with the game. Events
 * arrive through the two listeners set in the constructor and start one-shot effects at once; for
 * music they only set fade targets. The per-frame hook then applies the sound switch, follows the
 * craft with the rotor loop and moves both music gains towards their targets. Loop handles are
 * kept between frames, and a loop that should sound but has stopped is started again.
 */
#include "game/audio/GameAudio.h"

#include <algorithm>
#include <cmath>

#include "app/CommonSettingsSaveData.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/craft/MainGamePlayer.h"
#include "game/craft/MainGamePlayerBodyManager.h"

namespace Zephra {
namespace {

using engine::AudioBus;

constexpr int kLoopPriority = 100;  // rotor and music: a burst never takes their voices
constexpr int kFanfarePriority = 50;
constexpr int kUiPriority = 20;
constexpr std::string_view kCraftTag = "Player";

// Steps of a major scale in semitones, two octaves: the catch pops and the gate's arpeggio.
constexpr std::array<int, 15> kScale{0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 17, 19, 21, 23, 24};

// Converts a scale step to a pitch factor, 2^(semitones / 12): step 7 is 12 semitones and gives
// 2.0. Steps below 0 play as step 0, and steps above 14 stay at the top note, 4.0.
float ScaleStep(int step) {
    const int clamped = std::clamp(step, 0, static_cast<int>(kScale.size()) - 1);
    return std::exp2(static_cast<float>(kScale[static_cast<size_t>(clamped)]) / 12.0f);
}

// Moves value towards target at rate per second, without overshoot.
float Approach(float value, float target, float rate, float seconds) {
    // The gap shrinks by exp(-rate * seconds), so the result does not depend on how the time is
    // cut into frames. At rate 5, 0.1 s leaves about 61% of the gap.
    return target + (value - target) * std::exp(-rate * seconds);
}

bool RotorRuns(MainGamePlayer::State state) {
    return state != MainGamePlayer::State::ShootDown && state != MainGamePlayer::State::Failed;
}

}  // namespace

GameAudio::GameAudio(engine::Engine& engine)
    : m_engine(engine), m_audio(engine.Get<engine::AudioSystem>()), m_bank(GameSoundBank::Build(m_audio)) {
    m_audio.SetBusGain(AudioBus::Music, kMusicBusGain);
    m_audio.SetMasterGain(kMasterGain);
    // Sets the starting state; later changes of the switch are picked up each frame by
    // ApplySwitch.
    m_audio.SetMuted(!Tollvane::CommonSettingsSaveData::s_isSound);
    engine.Get<GameSoundEvents>().SetListener([this](const GameSoundEvent& event) { OnGameSound(event); });
    engine.Get<engine::UIFeedback>().SetListener([this](engine::UIFeedbackKind kind) { OnUIFeedback(kind); });
}

// The listeners are left in place: services end together with the engine, after every scene, so
// nothing raises an event once this is gone (and the engine may already have dropped the others).
GameAudio::~GameAudio() = default;

engine::VoiceHandle GameAudio::PlayEffect(engine::SoundId sound, float gain, float pitch, int priority) {
    engine::VoiceSettings settings;
    settings.gain = gain;
    settings.pitch = pitch;
    settings.priority = priority;
    return m_audio.Play(sound, settings);
}

void GameAudio::OnGameSound(const GameSoundEvent& event) {
    switch (event.sound) {
        case GameSound::TitleShown:
            ChangeMusic(Music::Title);
            break;
        case GameSound::PlayStart:
            ChangeMusic(Music::Play);
            break;
        case GameSound::Catch:
            PlayCatch(event.value);
            break;
        case GameSound::GateStore:
            // Starts the arpeggio over: the StoreArrive events that follow climb from the lowest
            // note again.
            m_storeNote = 0;
            break;
        case GameSound::StoreArrive:
            PlayStoreNote();
            break;
        case GameSound::LevelUp:
            PlayEffect(m_bank.levelUp, kLevelUpGain);
            break;
        case GameSound::Cut:
            PlayCut(event.value);
            break;
        case GameSound::CraftHit:
            PlayShotDown();
            break;
        case GameSound::CraftCrash:
            PlayCrash();
            break;
        case GameSound::EnemyAttack: {
            engine::VoiceSettings settings;
            settings.gain = kEnemyGain;
            settings.positional = event.positional;
            settings.position = event.position;
            m_audio.Play(m_bank.enemyGrowl, settings);
            break;
        }
        case GameSound::Clear:
            PlayEffect(m_bank.fanfare, kFanfareGain, 1.0f, kFanfarePriority);
            ChangeMusic(Music::Title);
            break;
        case GameSound::Failed:
            PlayEffect(m_bank.sting, kStingGain, 1.0f, kFanfarePriority);
            ChangeMusic(Music::Title);
            break;
    }
}

void GameAudio::OnUIFeedback(engine::UIFeedbackKind kind) {
    engine::VoiceSettings settings;
    // On its own bus, UI feedback is not lowered when ApplySwitch ducks the music bus.
    settings.bus = AudioBus::UI;
    settings.priority = kUiPriority;
    switch (kind) {
        case engine::UIFeedbackKind::Tap:
            settings.gain = kTapGain;
            m_audio.Play(m_bank.uiTap, settings);
            break;
        case engine::UIFeedbackKind::Toggle:
            settings.gain = kToggleGain;
            m_audio.Play(m_bank.uiToggle, settings);
            break;
        case engine::UIFeedbackKind::Tick:
            settings.gain = kTickGain;
            m_audio.Play(m_bank.uiTick, settings);
            break;
    }
}

void GameAudio::PlayCatch(int hanging) {
    engine::VoiceSettings settings;
    settings.gain = kCatchGain;
    // The count starts at 1, so the first catch plays step 0, the clip's own pitch. A third one
    // plays step 2, 4 semitones up, a factor of about 1.26.
    settings.pitch = ScaleStep(hanging - 1);
    m_catches.Play(m_audio, m_bank.catchPop, settings);
}

void GameAudio::PlayStoreNote() {
    engine::VoiceSettings settings;
    settings.gain = kGateGain;
    settings.pitch = ScaleStep(m_storeNote);
    m_storeNotes.Play(m_audio, m_bank.gateNote, settings);
    // May count past the end of the scale; ScaleStep then repeats the top note until the next
    // GateStore.
    ++m_storeNote;
}

void GameAudio::PlayCut(int falling) {
    PlayEffect(m_bank.cutSnap, kCutGain);
    // The whistle grows with the number falling: one gives 0.7 of kFallGain, four or more give all
    // of it. With none falling, the snap plays alone.
    if (falling > 0)
        PlayEffect(m_bank.fallWhistle, kFallGain * std::min(1.0f, 0.6f + 0.1f * static_cast<float>(falling)));
}

void GameAudio::PlayShotDown() {
    PlayEffect(m_bank.impact, kImpactGain, 1.0f, kFanfarePriority);
    // The handle is kept so that PlayCrash can cut the whine off when the craft crashes.
    m_whine = PlayEffect(m_bank.fallWhine, kWhineGain, 1.0f, kFanfarePriority);
}

void GameAudio::PlayCrash() {
    m_audio.Stop(m_whine);
    PlayEffect(m_bank.crash, kCrashGain, 1.0f, kFanfarePriority);
}

// Only sets the targets; UpdateMusic does the fading over the next frames. Asking for the music
// already playing therefore does not restart it.
void GameAudio::ChangeMusic(Music music) {
    m_music = music;
    m_title.target = music == Music::Title ? 1.0f : 0.0f;
    m_play.target = music == Music::Play ? 1.0f : 0.0f;
}

void GameAudio::ApplySwitch(const engine::Time& time) {
    const bool muted = !Tollvane::CommonSettingsSaveData::s_isSound;
    if (muted != m_audio.muted()) m_audio.SetMuted(muted);
    // A time scale of zero counts as paused. The music bus then drops from 0.2 to 0.08, and the
    // gain is set only when this state changes.
    const bool ducked = time.timeScale <= 0.0f;
    if (ducked != m_musicDucked) {
        m_musicDucked = ducked;
        m_audio.SetBusGain(AudioBus::Music, kMusicBusGain * (ducked ? kMusicPausedFactor : 1.0f));
    }
}

void GameAudio::FindCraft() {
    if (m_craft) return;
    // Cleared before the search, so a former craft's components are not used when no new one is
    // found.
    m_player = engine::Ref<MainGamePlayer>();
    m_bodies = engine::Ref<MainGamePlayerBodyManager>();
    engine::Scene* scene = m_engine.scenes().active();
    engine::GameObject* craft = scene ? scene->FindWithTag(kCraftTag) : nullptr;
    if (!craft) return;
    m_craft = engine::Ref<engine::GameObject>(craft);
    m_player = engine::Ref<MainGamePlayer>(craft->GetComponent<MainGamePlayer>());
    m_bodies = engine::Ref<MainGamePlayerBodyManager>(craft->GetComponent<MainGamePlayerBodyManager>());
    // Starting from the craft's present position keeps the first frame from reading the distance
    // to the old one as a fast sideways move.
    m_lastCraftX = craft->transform().position().x;
    m_sideways = 0.0f;
}

void GameAudio::UpdateRotor(const engine::Time& time) {
    FindCraft();
    const bool runs = m_craft && m_player && RotorRuns(m_player->state());
    // With no craft the loop stops at once instead of fading, and the gain returns to zero so that
    // the next craft's rotor rises from silence.
    if (!m_craft) {
        m_audio.Stop(m_rotor);
        m_rotor = {};
        m_rotorGain = 0.0f;
        return;
    }
    // A paused frame has no game time: it would divide by zero, so the last sideways value is
    // kept.
    if (time.deltaTime > 0.0f) {
        const float x = m_craft->transform().position().x;
        const float speed = std::fabs(x - m_lastCraftX) / time.deltaTime;
        m_lastCraftX = x;
        // Eight units a second or more count as full speed; 4 gives a target of 0.5. The smoothing
        // keeps uneven frames from making the rotor flutter.
        m_sideways = Approach(m_sideways, std::min(1.0f, speed / 8.0f), 6.0f, time.deltaTime);
    }
    const float level = m_bodies ? static_cast<float>(m_bodies->playerType()) : 0.0f;
    // Low and steady: a bigger craft and a fast sideways move lift it a little, never much.
    const float pitch = 1.0f + 0.12f * level + 0.08f * m_sideways;
    // At level 0 and standing still this gives 0.14 * 0.85 = 0.119; at level 1 and full sideways
    // speed, 0.14 * 1.2 = 0.168.
    const float gain = runs ? kRotorGain * (0.85f + 0.1f * level + 0.25f * m_sideways) : 0.0f;
    // Real time, so that the rotor's fades go on while the game time is stopped.
    const float seconds = time.unscaledDeltaTime;
    m_rotorPitch = Approach(m_rotorPitch, pitch, 5.0f, seconds);
    // Falls faster (12) than it rises (5), so the rotor dies away quickly once the craft is shot
    // down or has failed.
    m_rotorGain = Approach(m_rotorGain, gain, runs ? 5.0f : 12.0f, seconds);
    if (runs && !m_audio.IsPlaying(m_rotor)) {
        engine::VoiceSettings settings;
        settings.loop = true;
        settings.priority = kLoopPriority;
        settings.gain = m_rotorGain;
        settings.pitch = m_rotorPitch;
        m_rotor = m_audio.Play(m_bank.rotor, settings);
    }
    m_audio.SetGain(m_rotor, m_rotorGain);
    m_audio.SetPitch(m_rotor, m_rotorPitch);
}

bool GameAudio::rotorPlaying() const {
    return m_audio.IsPlaying(m_rotor);
}

// Moves the gain linearly and stops exactly at the target, because min and max cut the last step.
// At zero the voice is released; if the fade turns back before that, the same voice goes on from
// where it is.
void GameAudio::FadeMusic(MusicVoice& music, engine::SoundId sound, float step) {
    if (music.gain < music.target) music.gain = std::min(music.target, music.gain + step);
    if (music.gain > music.target) music.gain = std::max(music.target, music.gain - step);
    if (music.gain <= 0.0f) {
        m_audio.Stop(music.voice);
        music.voice = {};
        return;
    }
    // Covers the first start as well as a voice that ended for another reason. It begins at the
    // faded gain, not at full level, so the start does not jump.
    if (!m_audio.IsPlaying(music.voice)) {
        engine::VoiceSettings settings;
        settings.bus = AudioBus::Music;
        settings.loop = true;
        settings.priority = kLoopPriority;
        settings.gain = music.gain;
        music.voice = m_audio.Play(sound, settings);
    }
    m_audio.SetGain(music.voice, music.gain);
}

void GameAudio::UpdateMusic(const engine::Time& time) {
    // Real time: the music goes on under an open menu.
    const float step = time.unscaledDeltaTime / kCrossfadeSeconds;
    // Both loops get the same step, so in a full cross-fade one rises as the other falls: 0.3
    // against 0.7, for example.
    FadeMusic(m_title, m_bank.titleMusic, step);
    FadeMusic(m_play, m_bank.playMusic, step);
}

void GameAudio::OnAfterLateUpdate(const engine::Time& time) {
    ApplySwitch(time);
    UpdateRotor(time);
    UpdateMusic(time);
}

}  // namespace Zephra
