// The game's sound over whole scenes: the launch from the saved switch, the music across reloads.
#include <gtest/gtest.h>

#include "app/CommonSettingsSaveData.h"
#include "content/Content.h"
#include "engine/audio/AudioSystem.h"
#include "game/audio/GameAudio.h"
#include "tests/game/flow/GameSceneFixture.h"
#include "tests/kit/AudioCapture.h"

namespace flowtest {
namespace {

using testkit::AudioCapture;
using Saved = Tollvane::CommonSettingsSaveData;

// The loopback is opened before GameAudio is provided, so from the first frame the rendered mix
// lands in the capture and can be measured in decibels.
class GameAudioSceneTest : public GameSceneFixture {
protected:
    GameAudioSceneTest() {
        EXPECT_TRUE(engine().Get<engine::AudioSystem>().OpenLoopback(capture));
        engine().Provide(std::make_unique<Zephra::GameAudio>(engine()));
    }
    // The switch is a static that outlives the fixture, and two of these tests turn it off, so it
    // is set back on for whichever test runs next in the process.
    ~GameAudioSceneTest() override { Saved::s_isSound = true; }

    // Waits for the scene change first and for the title button second, each with its own time
    // limit. A failed ASSERT here leaves only this helper; the calling test records the failure
    // but runs on.
    void LaunchToTitle() {
        engine().scenes().LoadSceneNow(content::kLaunchScene);
        ASSERT_TRUE(RunUntil([this] { return scene().name() == content::kMainGameScene; }, 5.0f));
        ASSERT_TRUE(RunUntil([this] { return Shown("TitleButton"); }, 2.0f));
    }
    // The quietest 50 ms of the mix over [from, to).
    double QuietestDb(size_t from, size_t to) const {
        // Steps through whole windows side by side and drops a shorter remainder: 120 ms gives two
        // windows and leaves 20 ms unread. The minimum starts at 0 dB, which is also the result
        // for a range shorter than one window.
        const size_t window = AudioCapture::FramesOf(0.05f);
        double quietest = 0.0;
        for (size_t at = from; at + window <= to; at += window)
            quietest = std::min(quietest, capture.RmsDb(at, at + window));
        return quietest;
    }

    AudioCapture capture;  // outlives the engine's audio
};

TEST_F(GameAudioSceneTest, ASwitchStoredOffKeepsTheWholeLaunchSilent) {
    // Stored before the launch because the launch has to pick the setting up by itself; the test
    // never touches the static.
    store().SetInt("IsSound", 0);
    store().Save();
    LaunchToTitle();
    Simulate(3.0f);
    EXPECT_FALSE(Saved::s_isSound);
    // Measured from frame 0, so even a short sound played before the setting was read would raise
    // the level.
    EXPECT_LT(capture.RmsDb(0, capture.frames()), -80.0);
}

TEST_F(GameAudioSceneTest, TheTitleMusicPlaysOnWithoutAGapAcrossASceneReload) {
    // The music alone: the craft's rotor on the title would hide a gap.
    engine().Get<engine::AudioSystem>().SetBusGain(engine::AudioBus::Effects, 0.0f);
    LaunchToTitle();
    Simulate(2.0f);
    const size_t before = capture.frames();
    const int loadsBefore = loads();
    engine().scenes().LoadScene(content::kMainGameScene);
    // The title button is already shown when the reload is requested, so the load count must rise
    // as well; otherwise the wait could end on the old scene.
    ASSERT_TRUE(RunUntil([&] { return loads() > loadsBefore && Shown("TitleButton"); }, 3.0f));
    Simulate(1.0f);
    EXPECT_GT(QuietestDb(before, capture.frames()), -50.0);
}

TEST_F(GameAudioSceneTest, TheMenusSoundSwitchSilencesTheGameTheMomentItIsTurnedOff) {
    store().SetInt("AgreementTermsNo", 1);
    store().SetInt("AdvertisingStatus", static_cast<int32_t>(Status::OptOut));
    store().Save();
    LaunchToTitle();
    StartPlay();
    ASSERT_EQ(update().state(), UpdateState::Play);
    Simulate(1.0f);
    const double playing = capture.RmsDb(capture.frames() - AudioCapture::FramesOf(0.5f), capture.frames());
    Tap("SystemButton");
    ASSERT_EQ(engine().time().timeScale, 0.0f);
    Simulate(0.5f);
    // Only the last 0.3 s of the 0.5 s are measured, which keeps the change from flying to paused
    // out of the level.
    const double menuOpen = capture.RmsDb(capture.frames() - AudioCapture::FramesOf(0.3f), capture.frames());
    EXPECT_LT(menuOpen, playing - 3.0) << "the rotor pauses and the music is lowered";
    EXPECT_GT(menuOpen, -60.0) << "the music plays on";

    const size_t off = capture.frames();
    Tap("SoundToggle");  // the frame of the release flips it
    EXPECT_FALSE(Saved::s_isSound);
    EXPECT_EQ(store().GetInt("IsSound", 1), 0);
    Simulate(1.0f);
    // Two frames after the mark are skipped, because the tap itself runs frames and the switch is
    // still on until the release.
    EXPECT_LT(capture.RmsDb(off + AudioCapture::FramesOf(2.0f * kFrame), capture.frames()), -80.0);

    Tap("SoundToggle");
    const size_t on = capture.frames();
    Simulate(0.3f);
    EXPECT_GT(capture.RmsDb(on, capture.frames()), -60.0);
    Tap("CloseButton");
    Simulate(0.5f);
    // With the menu closed the mix must be louder than it was behind the open menu, so the
    // lowering and the pause have both to be undone.
    EXPECT_GT(capture.RmsDb(capture.frames() - AudioCapture::FramesOf(0.3f), capture.frames()), menuOpen);
}

}  // namespace
}  // namespace flowtest
