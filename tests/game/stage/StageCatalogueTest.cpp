// Every stage of the game's own catalogue, checked as a designer would before shipping it, beyond
// the launch check (which every stage passes, see SetUp: people on the floor, rollers leaving the
// craft a way past, enemies behind the start gate): the floor runs unbroken to the goal, gates come
// before it, and the flight lasts 25 to 45 seconds at the game's own speed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/stage/StageFixture.h"

namespace stagetest {
namespace {

using Zephra::MainGameStageDefine;

// ZEPHRA_SOURCE_DIR expands to a string literal, so the two join at compile time.
const std::filesystem::path kGameAssets = ZEPHRA_SOURCE_DIR "/assets";
constexpr float kPhysicsStep = 0.02f;
constexpr float kShortestFlight = 25.0f;
constexpr float kLongestFlight = 45.0f;
constexpr float kCourseHalfWidth = 4.0f;
constexpr float kFloorProbe = 0.5f;

class StageCatalogueTest : public StageFixture {
protected:
    void SetUp() override {
        // The base constructor has already written its own tuning to the temporary folder and made
        // that the root. Resetting and unloading after the switch make the checks below read the
        // game's real files. A fatal failure in here keeps the test body from running.
        resources().SetRoot(kGameAssets);
        Zephra::MainGameDefine::Reset();
        resources().UnloadAll();
        content::RegisterStageContent(engine());
        ASSERT_THAT(resources().CheckRequiredAssets(), testing::IsEmpty());
        for (const auto& info : MainGameStageDefine::instance().stageInfos()) {
            const auto layout = resources().Load<content::StageLayout>(info.stage);
            ASSERT_TRUE(layout) << info.stage;
            // The layout is copied, so the tests do not depend on the loaded asset staying in
            // memory.
            stages.emplace_back(info.stage, *layout);
        }
    }
    // In catalogue order, which the comparison of the first and last stage relies on.
    std::vector<std::pair<std::string, content::StageLayout>> stages;
};

TEST_F(StageCatalogueTest, HoldsAtLeastEightStagesGrowingInPeopleWithCameraSwitchesInSome) {
    ASSERT_GE(stages.size(), 8u);
    EXPECT_LT(stages.front().second.people.size(), stages.back().second.people.size());
    const auto withCameras = std::count_if(stages.begin(), stages.end(),
                                           [](const auto& stage) { return !stage.second.cameras.empty(); });
    EXPECT_GE(withCameras, 2);
    const auto withRollers = std::count_if(stages.begin(), stages.end(),
                                           [](const auto& stage) { return !stage.second.obstacles.empty(); });
    EXPECT_GE(withRollers, 4);
}

TEST_F(StageCatalogueTest, EveryFlightLastsTwentyFiveToFortyFiveSeconds) {
    // Turns the tuning's speed into units a second: 250 would give 250 * 0.02 = 5, and 25 to 45
    // seconds would then put the goal between z = 125 and 225.
    const float speed = Zephra::MainGameDefine::instance().playerSpeed() * kPhysicsStep;
    for (const auto& [name, layout] : stages) {
        const float seconds = layout.goal.position.z / speed;
        EXPECT_GE(seconds, kShortestFlight) << name;
        EXPECT_LE(seconds, kLongestFlight) << name;
    }
}

TEST_F(StageCatalogueTest, TheFloorRunsUnbrokenFromBehindTheStartToTheGoal) {
    for (const auto& [name, layout] : stages) {
        // The start is z = 0 or whatever stands furthest behind it, enemy or start gate, so the
        // ground there is probed too.
        float from = 0.0f;
        for (const auto& enemy : layout.enemies) from = std::min(from, enemy.position.z);
        if (layout.startGate) from = std::min(from, layout.startGate->position.z);
        for (float z = from; z <= layout.goal.position.z; z += kFloorProbe) {
            // Probes the middle and two lanes half a unit inside the edges: x = -3.5, 0 and 3.5.
            // The first hole ends the test instead of reporting one failure per probe.
            for (float x : {-kCourseHalfWidth + 0.5f, 0.0f, kCourseHalfWidth - 0.5f}) {
                ASSERT_TRUE(layout.OnFloor(Vec3(x, 0.0f, z))) << name << ": a hole at x " << x << " z " << z;
            }
        }
    }
}

TEST_F(StageCatalogueTest, EveryStageHasGatesAndAllOfThemComeBeforeTheGoal) {
    for (const auto& [name, layout] : stages) {
        EXPECT_FALSE(layout.gates.empty()) << name;
        for (const auto& gate : layout.gates) EXPECT_LT(gate.position.z, layout.goal.position.z) << name;
    }
}

TEST_F(StageCatalogueTest, CameraSwitchesLieOnTheCourseReachingUpToALongChain) {
    for (const auto& [name, layout] : stages) {
        for (const auto& camera : layout.cameras) {
            EXPECT_LT(camera.switchPosition.z, layout.goal.position.z) << name;
            EXPECT_GE(camera.switchSize.x, 2.0f * kCourseHalfWidth) << name;
            // Top and bottom are the centre plus and minus half the height. A box centred at y =
            // 20 and 40 high spans 0 to 40 and passes both limits; one centred at 8 and 20 high
            // ends at 18 and fails the first.
            EXPECT_GE(camera.switchPosition.y + 0.5f * camera.switchSize.y, 20.0f) << name;
            EXPECT_LE(camera.switchPosition.y - 0.5f * camera.switchSize.y, 1.5f) << name;
        }
    }
}

}  // namespace
}  // namespace stagetest
