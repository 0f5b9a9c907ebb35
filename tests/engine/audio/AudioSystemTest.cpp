/*
 * Plays a tone through the audio system into a capture instead of a device, and judges the mix by
 * its loudness, length and zero crossings. Tests on AudioSystemTest start voices with PlayTone,
 * step frames and measure just the frames rendered meanwhile, next to what the voice handles and
 * buses report. The last two tests build an engine of their own, for a system that was not opened
 * and for one that finds no output device.
 */
#include "engine/audio/AudioSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "engine/audio/SoundClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/kit/AudioCapture.h"
#include "tests/kit/SceneFixture.h"

namespace {

using engine::AudioBus;
using engine::AudioSystem;
using engine::VoiceSettings;
using testkit::AudioCapture;

// Silence is tested as a level below this limit and not as exact zeros, since dither may remain in
// the output.
constexpr double kSilentDb = -80.0;

// The default amplitude of 0.5 has an RMS of about 0.354, or -9 dB against a full scale of 1, well
// above the -20 dB the tests take as audible.
std::vector<float> Sine(float hz, float seconds, float amplitude = 0.5f) {
    std::vector<float> samples(static_cast<size_t>(seconds * AudioSystem::kSampleRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = amplitude * std::sin(2.0f * std::numbers::pi_v<float> * hz * static_cast<float>(i) /
                                          AudioSystem::kSampleRate);
    return samples;
}

class AudioSystemTest : public testkit::SceneFixture {
protected:
    AudioSystemTest() : audio(engine().Get<AudioSystem>()) {
        engine::Log::SetConsoleEnabled(false);
        // Has to come before the first AddSound: a system that is not open returns an invalid
        // sound id.
        EXPECT_TRUE(audio.OpenLoopback(capture));
    }
    // The loop a voice of these settings plays, a 440 Hz tone.
    engine::VoiceHandle PlayTone(VoiceSettings settings = {}) {
        // Added on first use and shared by later voices. 0.25 s of 440 Hz is 110 whole cycles, so
        // the loop has no jump at its seam.
        if (!tone.valid()) tone = audio.AddSound(Sine(440.0f, 0.25f));
        settings.loop = true;
        return audio.Play(tone, settings);
    }
    // The mix over the next frames.
    double NextRmsDb(int frames) {
        // Noted before stepping, so that sound rendered earlier stays out of the measurement.
        const size_t from = capture.frames();
        Step(frames);
        return capture.RmsDb(from, capture.frames());
    }

    AudioCapture capture;  // outlives the engine's audio
    AudioSystem& audio;
    engine::SoundId tone;
};

struct FramePace {
    float frameSeconds;
    int frames;
};

class AudioPaceTest : public AudioSystemTest, public testing::WithParamInterface<FramePace> {};

TEST_P(AudioPaceTest, TheLoopbackRendersExactlyTheFramesOfTheRunsRealTime) {
    const FramePace pace = GetParam();
    engine().RunFrames(pace.frames, pace.frameSeconds);
    const double seconds = engine().time().unscaledTime;
    // The total is rounded once, over the whole run. A frame need not hold a whole number of
    // samples, so the system must carry the fraction over; rounding in each frame would drift,
    // most visibly over the 500 short ones.
    EXPECT_EQ(capture.frames(), static_cast<size_t>(std::llround(seconds * AudioSystem::kSampleRate)));
}

INSTANTIATE_TEST_SUITE_P(Paces, AudioPaceTest,
                         testing::Values(FramePace{1.0f / 60.0f, 60}, FramePace{1.0f / 30.0f, 31},
                                         FramePace{1.0f / 144.0f, 500}, FramePace{0.3f, 7}));

TEST_F(AudioSystemTest, AVoiceIsHeardInTheFrameItStartsAndNotAfterItStops) {
    EXPECT_LT(NextRmsDb(3), kSilentDb);  // the output's dither at most
    const engine::VoiceHandle voice = PlayTone();
    EXPECT_GT(NextRmsDb(1), -20.0);
    audio.Stop(voice);
    // This frame is left out of the measurement, which gives the stop one frame to take effect.
    Step(1);
    EXPECT_LT(NextRmsDb(3), kSilentDb);
    EXPECT_FALSE(audio.IsPlaying(voice));
}

TEST_F(AudioSystemTest, MutedSilencesEveryBusUntilUnmuted) {
    for (AudioBus bus : {AudioBus::Effects, AudioBus::UI, AudioBus::Music}) {
        VoiceSettings settings;
        settings.bus = bus;
        PlayTone(settings);
    }
    audio.SetMuted(true);
    // One bus still sounding would lift the mix above the limit, so a single reading covers the
    // three of them.
    EXPECT_LT(NextRmsDb(30), kSilentDb);
    audio.SetMuted(false);
    // The looping voices are not started again, so muting must silence them without stopping them.
    EXPECT_GT(NextRmsDb(2), -20.0);
}

TEST_F(AudioSystemTest, TimeScaleZeroPausesEffectsButUiAndMusicPlayOn) {
    const engine::VoiceHandle effect = PlayTone();
    Step();
    engine().time().timeScale = 0.0f;
    // Gives the system a frame in which to notice the new time scale and pause the bus.
    Step();
    EXPECT_TRUE(audio.busPaused(AudioBus::Effects));
    EXPECT_LT(NextRmsDb(10), kSilentDb);
    EXPECT_TRUE(audio.IsPlaying(effect)) << "paused, not lost";
    VoiceSettings ui;
    ui.bus = AudioBus::UI;
    PlayTone(ui);
    EXPECT_GT(NextRmsDb(2), -20.0);
    // Calls Play directly with the tone that PlayTone added above. Default settings go to the
    // Effects bus, which is paused here.
    EXPECT_FALSE(audio.Play(tone, VoiceSettings{}).valid()) << "no new effect while paused";
    engine().time().timeScale = 1.0f;
    Step();
    EXPECT_FALSE(audio.busPaused(AudioBus::Effects));
    EXPECT_TRUE(audio.IsPlaying(effect));
}

TEST_F(AudioSystemTest, ABurstOfLowPriorityVoicesNeverTakesTheLoops) {
    VoiceSettings loop;
    loop.priority = 100;
    const engine::VoiceHandle rotor = PlayTone(loop);
    loop.bus = AudioBus::Music;
    const engine::VoiceHandle music = PlayTone(loop);
    VoiceSettings burst;
    burst.priority = 10;
    std::vector<engine::VoiceHandle> voices;
    // The two loops keep their places, which leaves kMaxVoices - 2 for the burst. Once those are
    // full, a new voice replaces an older one of its own priority, while priority 100 stays out of
    // its reach.
    for (int i = 0; i < 3 * AudioSystem::kMaxVoices; ++i) voices.push_back(PlayTone(burst));
    EXPECT_TRUE(audio.IsPlaying(rotor));
    EXPECT_TRUE(audio.IsPlaying(music));
    EXPECT_EQ(audio.activeVoices(), AudioSystem::kMaxVoices);
    // The oldest of the burst gave way to the newest; its handle reads as stopped.
    EXPECT_FALSE(audio.IsPlaying(voices.front()));
    EXPECT_TRUE(audio.IsPlaying(voices.back()));
}

TEST_F(AudioSystemTest, AFullPoolOfHigherPrioritiesRefusesALowerOne) {
    VoiceSettings high;
    high.priority = 50;
    for (int i = 0; i < AudioSystem::kMaxVoices; ++i) PlayTone(high);
    VoiceSettings low;
    low.priority = 10;
    // Every voice in the pool has priority 50, so one of priority 10 finds none to replace and
    // gets an invalid handle.
    EXPECT_FALSE(PlayTone(low).valid());
}

TEST_F(AudioSystemTest, PitchScalesTheRenderedFrequency) {
    const engine::VoiceHandle voice = PlayTone();
    Step(2);
    size_t from = capture.frames();
    Step(30);
    const double base = capture.ZeroCrossingsPerSecond(from, capture.frames());
    audio.SetPitch(voice, 1.5f);
    // Skips two frames, so the count below starts clear of the pitch change.
    Step(2);
    from = capture.frames();
    Step(30);
    const double raised = capture.ZeroCrossingsPerSecond(from, capture.frames());
    // A sine crosses zero twice per cycle, so 440 Hz gives 880 crossings a second, and a pitch of
    // 1.5 gives about 1320.
    EXPECT_NEAR(base, 880.0, 10.0);
    EXPECT_NEAR(raised / base, 1.5, 0.03);
}

TEST(AudioSystemClosed, AClosedSystemTakesEveryCallAndPlaysNothing) {
    // No loopback or device is opened on this engine, so its audio system stays closed.
    engine::Engine engine;
    AudioSystem& audio = engine.Get<AudioSystem>();
    const engine::SoundId sound = audio.AddSound(Sine(440.0f, 0.1f));
    EXPECT_FALSE(sound.valid());
    // The invalid id is passed on deliberately, as is the invalid handle below: callers need not
    // check whether sound is available.
    const engine::VoiceHandle voice = audio.Play(sound, VoiceSettings{});
    EXPECT_FALSE(voice.valid());
    audio.SetGain(voice, 0.5f);
    audio.SetMuted(true);
    EXPECT_FALSE(audio.IsPlaying(voice));
    engine.RunFrames(10, 1.0f / 60.0f);
}

TEST(AudioSystemNoDevice, NoOutputDeviceIsOneLogLineAndASilentGame) {
    // No backend by that name: as a machine without a sound card or sound server.
    setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
    engine::Engine engine;
    // Starts after the engine is built, so the single line expected below comes from the failed
    // OpenDevice.
    engine::LogCapture log;
    AudioSystem& audio = engine.Get<AudioSystem>();
    EXPECT_FALSE(audio.OpenDevice());
    EXPECT_FALSE(audio.isOpen());
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.Contains("sound:"));
    // Frames must still run after the failure, with no sound system behind them.
    engine.RunFrames(5, 1.0f / 60.0f);
    // The environment belongs to the whole process, so the setting would otherwise reach tests
    // that run later.
    unsetenv("ALSOFT_DRIVERS");
}

}  // namespace
