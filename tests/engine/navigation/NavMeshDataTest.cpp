/*
 * Checks what a list of boxes becomes in the navigation system: when a build runs and which data
 * shares it, how high the walkable surface lies, how an agent gets round a wall, and what unusable
 * input gives. The tests make data with FromBoxes, then call Build themselves or let AddData bring
 * the build about. They read the result by sampling points or by following an agent.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/navigation/NavigationFixture.h"

namespace navtest {
namespace {

using engine::NavMeshBox;
using engine::NavMeshData;

class NavMeshDataTest : public NavigationFixture {};

TEST_F(NavMeshDataTest, IdenticalBoxesAreBuiltOncePerProcess) {
    const std::vector<NavMeshBox> boxes{FloorBox(20.0f, 300.0f),
                                        {Vec3(0.0f, 0.5f, 40.0f), Vec3(4.0f, 1.0f, 4.0f)}};
    // The count belongs to the process and earlier tests may have raised it, so only the
    // difference from this reading means anything.
    const size_t before = NavMeshData::BuildCount();

    const NavMeshData first = NavMeshData::FromBoxes(boxes);
    const NavMeshData second = NavMeshData::FromBoxes(boxes);
    EXPECT_EQ(NavMeshData::BuildCount(), before) << "nothing is built before it is needed";
    ASSERT_TRUE(first.Build());
    // Build has just made the mesh for first. Adding second must find that build through its equal
    // content, which leaves the count at before + 1.
    navigation().AddData(second);
    EXPECT_EQ(NavMeshData::BuildCount(), before + 1);
    EXPECT_TRUE(first.SharesBuildWith(second));
    EXPECT_GT(first.tileCount(), 0);

    std::vector<NavMeshBox> moved = boxes;
    moved[1].centre.z += 0.5f;
    const NavMeshData other = NavMeshData::FromBoxes(moved);
    ASSERT_TRUE(other.Build());
    EXPECT_EQ(NavMeshData::BuildCount(), before + 2) << "other content is built on its own";
    EXPECT_FALSE(other.SharesBuildWith(first));
}

TEST_F(NavMeshDataTest, SurfaceLiesOnTheBoxTops) {
    struct Case {
        NavMeshBox box;
        Vec3 probe;
        float top;
    };
    // A top is centre.y plus half of size.y: 0.2 + 0.17 = 0.37 in the second case, -3.0 + 0.57 =
    // -2.43 in the third. The last probe is (3.5, -3.5) from its centre in x and z, about 4.95
    // along a turned long side of half length 6; unturned, that box would reach only 1 in z and
    // the probe would miss it.
    const Case cases[] = {
        {{Vec3(0.0f, -0.5f, 10.0f), Vec3(10.0f, 1.0f, 20.0f)}, Vec3(1.0f, 0.0f, 5.0f), 0.0f},
        {{Vec3(30.0f, 0.2f, 10.0f), Vec3(6.0f, 0.34f, 6.0f)}, Vec3(30.0f, 0.37f, 9.0f), 0.37f},
        {{Vec3(-30.0f, -3.0f, 10.0f), Vec3(8.0f, 1.14f, 8.0f)}, Vec3(-31.0f, -2.43f, 11.0f), -2.43f},
        // Turned about y: walkable across its turned footprint, out to a corner of it.
        {{Vec3(0.0f, 4.5f, 60.0f), Vec3(12.0f, 1.0f, 2.0f), engine::QuatFromEuler(Vec3(0.0f, 45.0f, 0.0f))},
         Vec3(3.5f, 5.0f, 56.5f),
         5.0f},
    };
    for (const Case& c : cases) {
        // Data from earlier rounds stays added. The boxes stand well apart, so a probe can only
        // find the one just added.
        navigation().AddData(NavMeshData::FromBoxes({c.box}));
        Vec3 hit;
        ASSERT_TRUE(navigation().SamplePosition(c.probe, 0.5f, &hit))
            << "near " << c.probe.x << ", " << c.probe.z;
        EXPECT_NEAR(hit.y, c.top, 0.01f);
        EXPECT_LT(Flat(hit, c.probe), 0.01f) << "the probe lies on the walkable top";
    }
}

TEST_F(NavMeshDataTest, RaisedTopsBesideTheFloorAreWithinOneCellOfTheirHeight) {
    const engine::NavMeshBuildSettings settings;
    navigation().AddData(NavMeshData::FromBoxes(
        {FloorBox(20.0f, 40.0f), {Vec3(0.0f, 0.17f, 20.0f), Vec3(4.0f, 0.34f, 4.0f)}}, settings));
    Vec3 floor;
    Vec3 step;
    ASSERT_TRUE(navigation().SamplePosition(Vec3(5.0f, 0.0f, 5.0f), 0.5f, &floor));
    ASSERT_TRUE(navigation().SamplePosition(Vec3(0.0f, 0.34f, 20.0f), 0.5f, &step));
    EXPECT_NEAR(floor.y, 0.0f, 0.01f);
    EXPECT_NEAR(step.y, 0.34f, settings.cellHeight + 0.01f);
}

TEST_F(NavMeshDataTest, TallBoxOnTheFloorIsAWallAgentsWalkAround) {
    // The wall covers x from -10 to 6 on a floor that runs from -10 to 10, so the gap on the right
    // is the one way past.
    navigation().AddData(NavMeshData::FromBoxes(
        {FloorBox(20.0f, 40.0f), {Vec3(-2.0f, 1.5f, 15.0f), Vec3(16.0f, 3.0f, 1.0f)}}));
    engine::NavMeshAgent& agent = SpawnAgent(Vec3(-4.0f, 0.0f, 5.0f));
    agent.SetDestination(Vec3(-4.0f, 0.0f, 25.0f));
    float widest = 0.0f;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        Step();
        widest = std::max(widest, PositionOf(agent).x);
    }
    EXPECT_LT(Flat(PositionOf(agent), Vec3(-4.0f, 0.0f, 25.0f)), 0.05f);
    EXPECT_GT(widest, 6.0f) << "goes round the wall's end at x = 6";
}

TEST_F(NavMeshDataTest, UnusableDataGivesAHandleWithNothingToWalkOn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<NavMeshBox> boxes;
        engine::NavMeshBuildSettings settings;
    };
    engine::NavMeshBuildSettings badCell;
    badCell.cellSize = 0.0f;
    const Case cases[] = {
        {"no boxes", {}, {}},
        {"not a number", {{Vec3(nan, 0.0f, 0.0f), Vec3(10.0f)}}, {}},
        {"flat box", {{Vec3(0.0f), Vec3(10.0f, 0.0f, 10.0f)}}, {}},
        {"negative size", {{Vec3(0.0f), Vec3(-10.0f, 1.0f, 10.0f)}}, {}},
        {"far too large", {{Vec3(0.0f), Vec3(1.0e5f, 1.0f, 1.0e5f)}}, {}},
        {"cell size zero", {FloorBox(10.0f, 10.0f)}, badCell},
    };
    engine::LogCapture log;
    engine::NavMeshAgent& agent = SpawnAgent(Vec3(0.0f, 0.0f, 1.0f));
    for (const Case& c : cases) {
        const NavMeshData data = NavMeshData::FromBoxes(c.boxes, c.settings);
        EXPECT_FALSE(data.Build()) << c.name;
        // Even data that fails to build gives a valid handle that can be removed, so callers need
        // no separate path for it.
        const engine::NavMeshDataInstance instance = navigation().AddData(data);
        EXPECT_TRUE(instance.valid()) << c.name;
        EXPECT_FALSE(agent.isOnNavMesh()) << c.name;
        EXPECT_TRUE(navigation().RemoveData(instance)) << c.name;
    }
    // The capture spans the whole loop: these ask that some case logged each word, not which one.
    EXPECT_TRUE(log.Contains("skipped"));
    EXPECT_TRUE(log.Contains("tiles"));

    // A bad box beside good ones costs only itself.
    const NavMeshData mixed = NavMeshData::FromBoxes({{Vec3(nan), Vec3(1.0f)}, FloorBox(10.0f, 10.0f)});
    EXPECT_EQ(mixed.boxes().size(), 1u);
    navigation().AddData(mixed);
    // No Step runs after AddData, so an agent spawned before there was any mesh must report being
    // on it at once.
    EXPECT_TRUE(agent.isOnNavMesh());
}

}  // namespace
}  // namespace navtest
