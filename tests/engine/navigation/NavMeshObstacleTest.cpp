/*
 * Checks that an obstacle cuts the walkable surface for as long as it is active, and only where it
 * stands. An agent is sent down a narrow corridor with an obstacle across it; the parameterised
 * test holds it there, releases the obstacle in one of three ways and expects the agent to arrive.
 * The motion test moves the obstacle instead. In both, the destination is set once, so the agent
 * has to take up changes to the mesh by itself.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/navigation/NavigationFixture.h"

namespace navtest {
namespace {

using engine::NavMeshAgent;
using engine::NavMeshObstacle;

constexpr float kWallZ = 20.0f;
const Vec3 kGoal(0.0f, 0.0f, 35.0f);

enum class Release { Disable, Destroy, Deactivate };

struct BlockCase {
    const char* name;
    Vec3 size;
    float yawDegrees;
    bool obstacleBeforeData;  // as a stage's gate, enabled before the stage adds its data
    Release release;
};

class NavMeshObstacleTest : public NavigationFixture, public testing::WithParamInterface<BlockCase> {
protected:
    // After Destroy the reference must not be used again, so releasing is the last thing a test
    // does with its obstacle.
    void ReleaseObstacle(NavMeshObstacle& obstacle, Release release) {
        switch (release) {
            case Release::Disable:
                obstacle.SetEnabled(false);
                break;
            case Release::Destroy:
                scene().Destroy(obstacle.gameObject());
                break;
            case Release::Deactivate:
                obstacle.gameObject().SetActive(false);
                break;
        }
    }
};

TEST_P(NavMeshObstacleTest, ObstacleAcrossTheCorridorBlocksItUntilReleased) {
    const BlockCase& c = GetParam();
    // The corridor covers x from -2 to 2. A wall 6 wide reaches from -3 to 3 and leaves no gap at
    // either side. The turned case has its 6 along z and a yaw of 90 degrees, which gives the same
    // footprint.
    const auto corridor = engine::NavMeshData::FromBoxes({FloorBox(4.0f, 40.0f)});
    NavMeshObstacle* obstacle = nullptr;
    if (c.obstacleBeforeData) obstacle = &SpawnObstacle(Vec3(0.0f, 1.0f, kWallZ), c.size, c.yawDegrees);
    navigation().AddData(corridor);
    if (!c.obstacleBeforeData) obstacle = &SpawnObstacle(Vec3(0.0f, 1.0f, kWallZ), c.size, c.yawDegrees);
    EXPECT_TRUE(obstacle->isCarving());
    NavMeshAgent& agent = SpawnAgent(Vec3(0.0f, 0.0f, 2.0f));
    agent.SetDestination(kGoal);

    Simulate(12.0f);
    // The wall is 1 deep, so its near face is at 20 - 0.5 = 19.5.
    EXPECT_LT(PositionOf(agent).z, kWallZ - 0.5f) << "held in front of the obstacle";
    EXPECT_GT(PositionOf(agent).z, kWallZ - 3.0f) << "walks up to it";
    EXPECT_GT(Flat(PositionOf(agent), kGoal), 10.0f);

    ReleaseObstacle(*obstacle, c.release);
    Simulate(8.0f);
    EXPECT_LT(Flat(PositionOf(agent), kGoal), 0.05f) << "passes once the obstacle is gone";
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, NavMeshObstacleTest,
    testing::Values(BlockCase{"WallDisabled", Vec3(6.0f, 2.0f, 1.0f), 0.0f, false, Release::Disable},
                    BlockCase{"TurnedWallDestroyed", Vec3(1.0f, 2.0f, 6.0f), 90.0f, false, Release::Destroy},
                    BlockCase{"GateBeforeDataDisabled", Vec3(6.0f, 2.0f, 1.0f), 0.0f, true, Release::Disable},
                    BlockCase{"WallDeactivated", Vec3(6.0f, 2.0f, 1.0f), 0.0f, false, Release::Deactivate}),
    [](const auto& info) { return std::string(info.param.name); });

class NavMeshObstacleMotionTest : public NavigationFixture {};

TEST_F(NavMeshObstacleMotionTest, MovedObstacleCutsWhereItNowStands) {
    navigation().AddData(engine::NavMeshData::FromBoxes({FloorBox(4.0f, 40.0f)}));
    NavMeshObstacle& wall = SpawnObstacle(Vec3(0.0f, 1.0f, 10.0f), Vec3(6.0f, 2.0f, 1.0f));
    NavMeshAgent& agent = SpawnAgent(Vec3(0.0f, 0.0f, 2.0f));
    agent.SetDestination(kGoal);
    Simulate(1.0f);
    // The wall first covers z from 9.5 to 10.5. Passing z = 11 therefore shows that the old cut
    // was closed, and stopping short of 19.5 that a new one was made.
    wall.transform().SetPosition(Vec3(0.0f, 1.0f, kWallZ));
    Simulate(12.0f);
    EXPECT_GT(PositionOf(agent).z, 11.0f) << "the old place is open again";
    EXPECT_LT(PositionOf(agent).z, kWallZ - 0.5f) << "the new place blocks";
}

}  // namespace
}  // namespace navtest
