// The game's own tuning asset under a finger: a drag across half of a 540-pixel-wide window
// carries the craft across the course's 8-unit width, at the game's 60 frames per second; the same
// share of the window, slow or flicked, and the same time on a steering key, move the craft as far
// at every frame rate and window size.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "tests/game/craft/CraftFixture.h"

namespace crafttest {
namespace {

constexpr float kFrame60 = 1.0f / 60.0f;
constexpr float kHalfWindow = 270.0f;
constexpr float kCourseWidth = 8.0f;

class SteeringTuning : public CraftFixture {
protected:
    void UseTheGamesTuning() {
        std::filesystem::copy_file(
            std::filesystem::path(ZEPHRA_SOURCE_DIR) / "assets" / "MainGame" / "MainGameDefine.json",
            assets() / "MainGame" / "MainGameDefine.json", std::filesystem::copy_options::overwrite_existing);
        Zephra::MainGameDefine::Reset();
        resources().Unload(Zephra::MainGameDefine::kResourcePath);
    }
};

TEST_F(SteeringTuning, DragAcrossHalfTheWindowCrossesTheCourse) {
    UseTheGamesTuning();
    MainGamePlayer& craft = SpawnCraft(Vec3(-5.0f, 3.0f, 0.0f));
    craft.StartPlay();
    EXPECT_FLOAT_EQ(MainGamePlayer::s_xAxis,
                    static_cast<float>(Zephra::MainGameDefine::instance().playerXsensitivity()));
    const float startX = craft.transform().position().x;
    // A steady half-second drag, one pointer event per frame, then the finger lifts.
    constexpr int kFrames = 30;
    Vec2 pointer(135.0f, 300.0f);
    input().PointerDown(pointer);
    engine().RunFrames(1, kFrame60);
    for (int frame = 0; frame < kFrames; ++frame) {
        pointer.x += kHalfWindow / kFrames;
        input().PointerMove(pointer);
        engine().RunFrames(1, kFrame60);
    }
    input().PointerUp(pointer);
    engine().RunFrames(10, kFrame60);
    const float crossed = craft.transform().position().x - startX;
    EXPECT_NEAR(crossed, kCourseWidth, 1.0f);
    // Forward all the while at the speed factor times the step length, in units per second.
    const float seconds = static_cast<float>(kFrames + 11) * kFrame60;
    const float forward = Zephra::MainGameDefine::instance().playerSpeed() * kStep;
    EXPECT_NEAR(craft.transform().position().z, forward * seconds, forward * kStep);
}

struct FeelCase {
    int frameRate;
    int width;
    int height;
};

std::string NameOf(const testing::TestParamInfo<FeelCase>& info) {
    return std::to_string(info.param.frameRate) + "fps_" + std::to_string(info.param.width) + "x" +
           std::to_string(info.param.height);
}

// What a player does, at one frame rate and window size, with fixed frame lengths.
class SteeringFeel : public SteeringTuning, public testing::WithParamInterface<FeelCase> {
protected:
    float Frame() const { return 1.0f / static_cast<float>(GetParam().frameRate); }
    float Width() const { return static_cast<float>(GetParam().width); }
    // Frames covering the seconds, at least one.
    int FramesOf(float seconds) const {
        return std::max(1, static_cast<int>(std::lround(seconds / Frame())));
    }

    MainGamePlayer& Start() {
        engine().screen().width = GetParam().width;
        engine().screen().height = GetParam().height;
        UseTheGamesTuning();
        MainGamePlayer& craft = SpawnCraft(Vec3(-4.0f, 3.0f, 0.0f));
        craft.StartPlay();
        m_startX = craft.transform().position().x;
        return craft;
    }
    // A quarter of the window's width to the right over the seconds given, one move a frame, then
    // the finger lifts and the craft flies off what is left.
    float Drag(float seconds) {
        MainGamePlayer& craft = Start();
        Vec2 pointer(0.25f * Width(), 0.3f * static_cast<float>(GetParam().height));
        input().PointerDown(pointer);
        engine().RunFrames(1, Frame());
        const int frames = FramesOf(seconds);
        for (int frame = 0; frame < frames; ++frame) {
            pointer.x += 0.25f * Width() / static_cast<float>(frames);
            input().PointerMove(pointer);
            engine().RunFrames(1, Frame());
        }
        input().PointerUp(pointer);
        engine().RunFrames(FramesOf(1.0f), Frame());
        return craft.transform().position().x - m_startX;
    }
    float HoldKey(engine::KeyCode key, float seconds) {
        return Hold([&] { input().KeyDown(key); }, [&] { input().KeyUp(key); }, seconds);
    }
    float HoldStick(float x, float seconds) {
        return Hold([&] { input().SetGamepadLeftStick(Vec2(x, 0.0f)); },
                    [&] { input().SetGamepadLeftStick(Vec2(0.0f)); }, seconds);
    }
    float Hold(const std::function<void()>& press, const std::function<void()>& release, float seconds) {
        MainGamePlayer& craft = Start();
        press();
        engine().RunFrames(FramesOf(seconds), Frame());
        release();
        engine().RunFrames(FramesOf(1.0f), Frame());
        return craft.transform().position().x - m_startX;
    }

private:
    float m_startX = 0.0f;
};

// A quarter of the window is 270 reference units: 270 / 9 × 330 × 0.02 × 0.02 ≈ 3.96 units.
constexpr float kQuarterWindowCrossing = 3.96f;
// Half a second on an arrow key: 160 reference units, 2.35 units.
constexpr float kHalfSecondKeyCrossing = 2.35f;

TEST_P(SteeringFeel, ASlowDragMovesTheCraftAsFarAtEveryFrameRateAndWindowSize) {
    EXPECT_NEAR(Drag(0.5f), kQuarterWindowCrossing, 0.05f * kQuarterWindowCrossing);
}

TEST_P(SteeringFeel, AFlickTooFastForOneStepMovesTheCraftAsFarAsASlowDrag) {
    // Two frames: far more steering per step than the limit lets through at once.
    EXPECT_NEAR(Drag(2.0f * Frame()), kQuarterWindowCrossing, 0.05f * kQuarterWindowCrossing);
}

TEST_P(SteeringFeel, ASteeringKeyHeldAsLongMovesTheCraftAsFar) {
    EXPECT_NEAR(HoldKey(engine::KeyCode::RightArrow, 0.5f), kHalfSecondKeyCrossing,
                0.05f * kHalfSecondKeyCrossing);
    EXPECT_NEAR(HoldKey(engine::KeyCode::A, 0.5f), -kHalfSecondKeyCrossing, 0.05f * kHalfSecondKeyCrossing);
}

TEST_P(SteeringFeel, TheStickPushedAllTheWaySteersAsTheKeyAndRestingItDoesNot) {
    EXPECT_NEAR(HoldStick(1.0f, 0.5f), kHalfSecondKeyCrossing, 0.05f * kHalfSecondKeyCrossing);
    EXPECT_NEAR(HoldStick(-0.15f, 0.5f), 0.0f, 1e-4f);  // within the dead zone
}

INSTANTIATE_TEST_SUITE_P(Rates, SteeringFeel,
                         testing::Values(FeelCase{30, 540, 960}, FeelCase{60, 540, 960},
                                         FeelCase{120, 540, 960}, FeelCase{144, 540, 960},
                                         FeelCase{30, 1080, 1920}, FeelCase{60, 1080, 1920},
                                         FeelCase{120, 1080, 1920}, FeelCase{144, 1080, 1920}),
                         NameOf);

}  // namespace
}  // namespace crafttest
