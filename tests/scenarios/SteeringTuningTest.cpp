// The game's own tuning asset under a finger: a drag across half of a 540-pixel-wide window
// carries the craft across the course's 10-unit width, at the game's 60 frames per second.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/game/craft/CraftFixture.h"

namespace crafttest {
namespace {

constexpr float kFrame60 = 1.0f / 60.0f;
constexpr float kHalfWindow = 270.0f;
constexpr float kCourseWidth = 10.0f;

class SteeringTuning : public CraftFixture {
protected:
    void UseTheGamesTuning() {
        std::filesystem::copy_file(
            std::filesystem::path(ZEPHRA_SOURCE_DIR) / "assets" / "MainGame" / "MainGameDefine.json",
            assets() / "MainGame" / "MainGameDefine.json", std::filesystem::copy_options::overwrite_existing);
        Zephra::MainGameDefine::Reset();
        engine::Resources::Unload(Zephra::MainGameDefine::kResourcePath);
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

}  // namespace
}  // namespace crafttest
