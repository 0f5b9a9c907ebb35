// Every stage of the game's own catalogue, checked as a designer would before shipping it: the
// goal can be reached, gates come before it, people stand on the floor, rollers always leave the
// craft a way past, and the flight lasts 25 to 45 seconds at the game's own speed.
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

const std::filesystem::path kGameAssets = ZEPHRA_SOURCE_DIR "/assets";
constexpr float kPhysicsStep = 0.02f;
constexpr float kShortestFlight = 25.0f;
constexpr float kLongestFlight = 45.0f;
constexpr float kCourseHalfWidth = 4.0f;
constexpr float kRollerHalfWidth = 1.5f;  // the roller's solid box is 3 wide and 2.8 deep
constexpr float kRollerDepth = 2.8f;
constexpr float kCraftDepth = 3.2f;  // the craft's trigger, front to back
constexpr float kPassWidth = 3.0f;   // the craft's trigger is 2.4 wide; the chain hangs beneath it
constexpr float kFloorProbe = 0.5f;

// Rollers whose boxes overlap along z for the craft passing them form one row: it cannot weave
// between them, so the row must leave a gap along x.
std::vector<std::vector<float>> RollerRows(std::vector<content::PlacedDesc> rollers) {
    std::sort(rollers.begin(), rollers.end(),
              [](const auto& a, const auto& b) { return a.position.z < b.position.z; });
    std::vector<std::vector<float>> rows;
    float rowEnd = -1e9f;
    for (const content::PlacedDesc& roller : rollers) {
        if (rows.empty() || roller.position.z - rowEnd > kRollerDepth + kCraftDepth) rows.emplace_back();
        rows.back().push_back(roller.position.x);
        rowEnd = roller.position.z;
    }
    return rows;
}

// The widest free span of the course between the rollers of one row.
float WidestGap(std::vector<float> xs) {
    std::sort(xs.begin(), xs.end());
    float widest = 0.0f;
    float from = -kCourseHalfWidth;
    for (float x : xs) {
        widest = std::max(widest, x - kRollerHalfWidth - from);
        from = std::max(from, x + kRollerHalfWidth);
    }
    return std::max(widest, kCourseHalfWidth - from);
}

class StageCatalogueTest : public StageFixture {
protected:
    void SetUp() override {
        engine::Resources::SetRoot(kGameAssets);
        Zephra::MainGameDefine::Reset();
        engine::Resources::UnloadAll();
        content::RegisterStageContent(engine());
        ASSERT_THAT(engine::Resources::CheckRequiredAssets(), testing::IsEmpty());
        for (const auto& info : MainGameStageDefine::instance().stageInfos()) {
            const auto layout = engine::Resources::Load<content::StageLayout>(info.stage);
            ASSERT_TRUE(layout) << info.stage;
            stages.emplace_back(info.stage, *layout);
        }
    }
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
    const float speed = Zephra::MainGameDefine::instance().playerSpeed() * kPhysicsStep;
    for (const auto& [name, layout] : stages) {
        const float seconds = layout.goal.position.z / speed;
        EXPECT_GE(seconds, kShortestFlight) << name;
        EXPECT_LE(seconds, kLongestFlight) << name;
    }
}

TEST_F(StageCatalogueTest, TheFloorRunsUnbrokenFromBehindTheStartToTheGoal) {
    for (const auto& [name, layout] : stages) {
        float from = 0.0f;
        for (const auto& enemy : layout.enemies) from = std::min(from, enemy.position.z);
        if (layout.startGate) from = std::min(from, layout.startGate->position.z);
        for (float z = from; z <= layout.goal.position.z; z += kFloorProbe) {
            for (float x : {-kCourseHalfWidth + 0.5f, 0.0f, kCourseHalfWidth - 0.5f}) {
                ASSERT_TRUE(layout.OnFloor(Vec3(x, 0.0f, z))) << name << ": a hole at x " << x << " z " << z;
            }
        }
    }
}

TEST_F(StageCatalogueTest, PeopleStandOnTheFloorAheadOfTheStartAndBeforeTheGoal) {
    for (const auto& [name, layout] : stages) {
        for (const auto& person : layout.people) {
            EXPECT_TRUE(layout.OnFloor(person.position)) << name << " z " << person.position.z;
            EXPECT_GT(person.position.z, 0.0f) << name;
            EXPECT_LT(person.position.z, layout.goal.position.z) << name;
            EXPECT_LE(std::abs(person.position.x), kCourseHalfWidth - 1.0f)
                << name << " z " << person.position.z;
        }
        if (!layout.enemies.empty()) {
            ASSERT_TRUE(layout.startGate) << name << ": enemies need a start gate to wait behind";
            for (const auto& enemy : layout.enemies)
                EXPECT_LT(enemy.position.z, layout.startGate->position.z) << name;
        }
    }
}

TEST_F(StageCatalogueTest, EveryStageHasGatesAndAllOfThemComeBeforeTheGoal) {
    for (const auto& [name, layout] : stages) {
        EXPECT_FALSE(layout.gates.empty()) << name;
        for (const auto& gate : layout.gates) EXPECT_LT(gate.position.z, layout.goal.position.z) << name;
    }
}

TEST_F(StageCatalogueTest, EveryRowOfRollersLeavesTheCraftAWayPast) {
    for (const auto& [name, layout] : stages) {
        for (const std::vector<float>& row : RollerRows(layout.obstacles))
            EXPECT_GE(WidestGap(row), kPassWidth) << name << ": rollers across the course";
    }
}

TEST_F(StageCatalogueTest, CameraSwitchesLieOnTheCourseReachingUpToALongChain) {
    for (const auto& [name, layout] : stages) {
        for (const auto& camera : layout.cameras) {
            EXPECT_LT(camera.switchPosition.z, layout.goal.position.z) << name;
            EXPECT_GE(camera.switchSize.x, 2.0f * kCourseHalfWidth) << name;
            EXPECT_GE(camera.switchPosition.y + 0.5f * camera.switchSize.y, 20.0f) << name;
            EXPECT_LE(camera.switchPosition.y - 0.5f * camera.switchSize.y, 1.5f) << name;
        }
    }
}

TEST(StageCatalogueRules, RollerRowsAndTheirGaps) {
    const auto row = [](std::vector<float> xs, float z = 0.0f) {
        std::vector<content::PlacedDesc> rollers;
        for (float x : xs) rollers.push_back({Vec3(x, 0.0f, z), content::kObstacleTemplate});
        return rollers;
    };
    EXPECT_FLOAT_EQ(WidestGap({0.0f}), 2.5f);
    EXPECT_FLOAT_EQ(WidestGap({-3.0f, 3.0f}), 3.0f);
    EXPECT_FLOAT_EQ(WidestGap({-3.5f, 0.0f, 3.5f}), 0.5f);
    std::vector<content::PlacedDesc> staggered = row({-3.0f}, 10.0f);
    staggered.push_back({Vec3(3.0f, 0.0f, 14.0f), content::kObstacleTemplate});
    staggered.push_back({Vec3(0.0f, 0.0f, 30.0f), content::kObstacleTemplate});
    EXPECT_EQ(RollerRows(staggered).size(), 2u) << "4 apart is one row, 16 apart another";
    EXPECT_EQ(RollerRows(row({-2.0f, 2.0f})).front().size(), 2u);
}

}  // namespace
}  // namespace stagetest
