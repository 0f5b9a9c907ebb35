// The game's sound through the same loopback path as --audio-out, measured in the rendered samples.
#include "game/audio/GameAudio.h"

#include <gtest/gtest.h>

#include "app/CommonSettingsSaveData.h"
// The counting replacement of operator new does not mix with AddressSanitizer's own (memory from
// one of them freed by the other); the sanitizer build leaves the count to the plain build.
#if defined(__SANITIZE_ADDRESS__)
#define ZEPHRA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The check is nested because a compiler without __has_feature could not parse the call in the
// same condition. Once this is defined the counter header stays out and the allocation test skips
// itself.
#define ZEPHRA_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef ZEPHRA_ADDRESS_SANITIZER
#include "bench/AllocationCounter.h"
#endif
#include "engine/audio/AudioSystem.h"
#include "engine/ui/UIFeedback.h"
#include "game/audio/GameSoundEvents.h"
#include "tests/game/craft/CraftFixture.h"
#include "tests/kit/AudioCapture.h"

namespace crafttest {
namespace {

using engine::AudioBus;
using testkit::AudioCapture;
using Zephra::GameAudio;
using Zephra::GameSound;
using Zephra::GameSoundEvents;
using Saved = Tollvane::CommonSettingsSaveData;

// The line between silence and sound in decibels: a muted mix must stay below it, and music that
// is merely lowered must stay above it.
constexpr double kSilentDb = -80.0;

class GameAudioTest : public CraftFixture {
protected:
    GameAudioTest() {
        // Set before GameAudio is made, so each test starts with sound on whatever an earlier one
        // left in this static.
        Saved::s_isSound = true;
        EXPECT_TRUE(engine().Get<engine::AudioSystem>().OpenLoopback(capture));
        // The engine takes ownership; the pointer kept here is only for reading the rotor's state
        // and for driving the sound by hand.
        sound = &engine().Provide(std::make_unique<GameAudio>(engine()));
    }
    ~GameAudioTest() override { Saved::s_isSound = true; }

    engine::AudioSystem& audio() { return engine().Get<engine::AudioSystem>(); }
    size_t Now() const { return capture.frames(); }
    // The mix over the next seconds of frames.
    double NextRmsDb(float seconds) {
        // Measuring runs the game forward, so two calls in a row cover two different stretches of
        // time and whatever was raised just before the call falls inside the range.
        const size_t from = Now();
        Simulate(seconds);
        return capture.RmsDb(from, Now());
    }
    void StartMusic() { GameSoundEvents::Raise(engine(), GameSound::PlayStart); }

    AudioCapture capture;  // outlives the engine's audio
    GameAudio* sound = nullptr;
};

TEST_F(GameAudioTest, ACatchIsHeardWithinFiftyMillisecondsOverTheRotor) {
    MainGamePlayer& player = CraftInPlay(Vec3(0.0f, 3.0f, 0.0f));
    Simulate(1.0f);
    const double rotor = NextRmsDb(0.2f);
    // The mark is taken before the catch, and the measured window is exactly the 50 ms after it. A
    // sound that started later would leave the window at the rotor's own level and fail the 6 dB
    // step, about twice the amplitude.
    const size_t before = Now();
    player.RescuePeople();
    Simulate(0.05f);
    const double afterCatch = capture.RmsDb(before, before + AudioCapture::FramesOf(0.05f));
    EXPECT_GT(afterCatch, rotor + 6.0) << "rotor " << rotor << " dBFS, with the catch " << afterCatch;
}

TEST_F(GameAudioTest, WithTheSwitchOffTheMixIsSilentUntilItIsTurnedOn) {
    // Switched off before the craft exists, so rotor, music, catch and tap are all requested while
    // muted; the two measured seconds must hide every one of them.
    Saved::s_isSound = false;
    MainGamePlayer& player = CraftInPlay(Vec3(0.0f, 3.0f, 0.0f));
    StartMusic();
    Step();
    player.RescuePeople();
    engine::UIFeedback::Notify(engine(), engine::UIFeedbackKind::Tap);
    EXPECT_LT(NextRmsDb(2.0f), kSilentDb);
    // As the settings menu's switch does: the saved setting changes, the sound follows that frame.
    Saved::s_isSound = true;
    const size_t on = Now();
    // A single frame is rendered after the switch is turned on, so the mix has to be back at once
    // and without a new PlayStart.
    Step();
    EXPECT_GT(capture.RmsDb(on, Now()), -40.0);
}

TEST_F(GameAudioTest, FortySimultaneousCatchesOverMusicAndRotorNeverClip) {
    MainGamePlayer& player = CraftInPlay(Vec3(0.0f, 3.0f, 0.0f));
    StartMusic();
    Simulate(2.0f);
    const size_t from = Now();
    // No frame runs between the calls, so all forty catches fall into the same frame, which is the
    // worst case for the sum of voices.
    for (int i = 0; i < 40; ++i) player.RescuePeople();
    Simulate(1.0f);
    // Clipping is a matter of single samples, so the peak is tested and not the average. 0 dB is
    // full scale and half a decibel is kept free; the lower bound that follows rules out passing
    // by dropping the sounds.
    EXPECT_LT(capture.PeakDb(from, Now()), -0.5);
    EXPECT_GT(capture.PeakDb(from, Now()), -20.0) << "and they are heard";
}

TEST_F(GameAudioTest, TheRotorsPitchRisesWithTheBodyLevel) {
    MainGamePlayer& player = CraftInPlay(Vec3(0.0f, 3.0f, 0.0f));
    // The start of the flight is left out so that the rotor is steady before its pitch is
    // measured; the same wait is repeated after the gates.
    Simulate(1.5f);
    size_t from = Now();
    Simulate(1.0f);
    const double level1 = capture.ZeroCrossingsPerSecond(from, Now());
    const float pitch1 = sound->rotorPitch();
    // Two gates take the body from level 1 to level 3.
    BodiesOf(player).PassingGimmickGate();
    BodiesOf(player).PassingGimmickGate();
    Simulate(1.5f);
    from = Now();
    Simulate(1.0f);
    const double level3 = capture.ZeroCrossingsPerSecond(from, Now());
    // The reported pitch and the rendered samples are checked apart: the first shows what was
    // asked for, the second that it reached the mix.
    EXPECT_GT(sound->rotorPitch(), pitch1 * 1.15f);
    EXPECT_GT(level3, level1 * 1.12) << "zero crossings per second " << level1 << " then " << level3;
}

TEST_F(GameAudioTest, TheRotorFallsSilentWhenTheCraftIsShotDown) {
    MainGamePlayer& player = CraftInPlay(Vec3(0.0f, 3.0f, 0.0f));
    Simulate(1.0f);
    EXPECT_TRUE(sound->rotorPlaying());
    const double flying = NextRmsDb(0.5f);
    // Placed one unit below and one unit along z from the craft, so that the collision comes from
    // the flight itself within the next second.
    Place(content::kObstacleTemplate, player.transform().position() + Vec3(0.0f, -1.0f, 1.0f));
    const size_t hit = Now();
    Simulate(1.0f);
    ASSERT_EQ(player.state(), PlayerState::ShootDown);
    EXPECT_LT(sound->rotorGain(), 0.001f);
    // The peak is used because the impact is short and would be averaged away over a whole second
    // in which the rotor also stops.
    EXPECT_GT(capture.PeakDb(hit, Now()), flying + 6.0) << "the impact is heard";
}

TEST_F(GameAudioTest, TimeScaleZeroPausesTheGameLowersTheMusicAndStillPlaysTheUi) {
    MainGamePlayer& player = CraftInPlay(Vec3(0.0f, 3.0f, 0.0f));
    StartMusic();
    Simulate(2.0f);
    const double playing = NextRmsDb(2.0f);
    engine().time().timeScale = 0.0f;
    // One frame lets the sound layer notice the new time scale before the bus is checked and the
    // level measured.
    Step();
    EXPECT_TRUE(audio().busPaused(AudioBus::Effects));
    player.RescuePeople();  // a catch cannot happen now, but if one were raised it is not heard
    // The mixer keeps rendering at time scale zero, so the capture still grows while the game
    // stands still.
    const double paused = NextRmsDb(2.0f);
    EXPECT_LT(paused, playing - 3.0) << "the rotor stops and the music is lowered";
    EXPECT_GT(paused, kSilentDb) << "the music plays on";
    const size_t tap = Now();
    engine::UIFeedback::Notify(engine(), engine::UIFeedbackKind::Tap);
    // The window is only two frames long, so the tap must start promptly and is not thinned out by
    // the music around it.
    Step(2);
    EXPECT_GT(capture.RmsDb(tap, Now()), paused + 3.0) << "a UI tap is heard over the lowered music";
    engine().time().timeScale = 1.0f;
    Simulate(0.5f);
    EXPECT_TRUE(sound->rotorPlaying());
}

TEST_F(GameAudioTest, TheMusicCrossFadesFromTitleToPlayAndBack) {
    GameSoundEvents::Raise(engine(), GameSound::TitleShown);
    Simulate(2.0f);
    const double title = NextRmsDb(1.0f);
    StartMusic();
    // The wait is a little longer than the fade, so the voice of the old track has ended before
    // voices are counted. No craft is placed in this test, hence no rotor voice adds to the count.
    Simulate(GameAudio::kCrossfadeSeconds + 0.1f);
    EXPECT_EQ(audio().activeVoices(), 1) << "only the play music after the fade";
    GameSoundEvents::Raise(engine(), GameSound::Clear);
    // The two extra seconds let the fanfare finish; until then it would count as a second voice.
    Simulate(GameAudio::kCrossfadeSeconds + 2.0f);
    EXPECT_EQ(audio().activeVoices(), 1) << "the title music again, the fanfare over";
    EXPECT_GT(title, -40.0);
}

TEST_F(GameAudioTest, SteadyFramesAndFramesWithSoundsAllocateNothing) {
#ifdef ZEPHRA_ADDRESS_SANITIZER
    GTEST_SKIP() << "allocations are counted in the build without AddressSanitizer";
#else
    MainGamePlayer& player = CraftInPlay(Vec3(0.0f, 3.0f, 0.0f));
    StartMusic();
    // Two seconds of normal play come first, so that buffers and voices set up on first use are
    // not counted.
    Simulate(2.0f);
    // Only the audio layer's part of each frame, the clock advanced as a frame does; the game's
    // own frames are counted by the benchmarks.
    engine::AudioSystem& mixer = audio();
    engine::Time& time = engine().time();
    const size_t before = bench::AllocationCount();
    const size_t rendered = Now();
    for (int frame = 0; frame < 120; ++frame) {
        // No engine step runs in this loop, so scaled and unscaled time are both moved on by hand.
        time.unscaledDeltaTime = time.deltaTime = kFrame;
        time.unscaledTime += kFrame;
        time.time += kFrame;
        // Catches come on frames 0, 10, 20 and so on, twelve in all with values 0 to 11. On frame
        // 60 a catch, a tick and the clear sound fall together.
        if (frame % 10 == 0) GameSoundEvents::Raise(engine(), GameSound::Catch, frame / 10);
        if (frame % 30 == 0) engine::UIFeedback::Notify(engine(), engine::UIFeedbackKind::Tick);
        if (frame == 60) GameSoundEvents::Raise(engine(), GameSound::Clear);
        sound->OnAfterLateUpdate(time);
        mixer.OnAfterLateUpdate(time);
        mixer.OnEndOfFrame();
    }
    EXPECT_EQ(bench::AllocationCount() - before, 0u);
    // Proves that the loop really rendered 120 frames of sound; without this a mixer that did
    // nothing would pass the allocation check.
    EXPECT_EQ(Now() - rendered, AudioCapture::FramesOf(120 * kFrame));
    EXPECT_TRUE(sound->rotorPlaying()) << player.transform().position().z;
#endif
}

}  // namespace
}  // namespace crafttest
