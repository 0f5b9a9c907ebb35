/*
 * Walks agents over box-shaped floors in simulated time and checks where they stop, how they start
 * again and how smoothly they move. Tests add navigation data, spawn agents, set destinations and
 * step the engine; agent and crowd state is then read through the agents and the navigation's
 * counters. Much of it concerns interruptions: agents disabled, floors removed, a crowd that has
 * to grow, time standing still. In each of these an agent must keep its destination and go on from
 * where it is.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/engine/navigation/NavigationFixture.h"

namespace navtest {
namespace {

using engine::NavMeshAgent;
using engine::NavMeshAgentSettings;

class NavMeshAgentTest : public NavigationFixture {
protected:
    // Steps until the agent stands still (or the time runs out).
    void SimulateUntilStill(const NavMeshAgent& agent, float maxSeconds) {
        for (float t = 0.0f; t < maxSeconds; t += kFrame) {
            Step();
            // An agent also has no speed before it sets off, so the first second is not taken as
            // an arrival.
            if (t > 1.0f && glm::length(agent.velocity()) < 1e-3f) return;
        }
    }
};

struct ArrivalCase {
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores and
    // must be unique among the cases.
    const char* name;
    float stoppingDistance;
    Vec3 destination;
};

class NavMeshAgentArrivalTest : public NavMeshAgentTest, public testing::WithParamInterface<ArrivalCase> {};

TEST_P(NavMeshAgentArrivalTest, CrossesTheLongFloorAndStopsWithinTheStoppingDistance) {
    const ArrivalCase& c = GetParam();
    navigation().AddData(Floor(20.0f, 300.0f));
    NavMeshAgentSettings settings;
    settings.stoppingDistance = c.stoppingDistance;
    NavMeshAgent& agent = SpawnAgent(Vec3(-6.0f, 0.0f, 4.0f), settings);
    ASSERT_TRUE(agent.isOnNavMesh());
    agent.SetDestination(c.destination);

    SimulateUntilStill(agent, 120.0f);

    const float left = Flat(PositionOf(agent), c.destination);
    EXPECT_LE(left, c.stoppingDistance + 0.05f);
    // Together with the check above this gives a narrow band: with a stopping distance of 2 the
    // agent must rest between 1.75 and 2.05 from the destination. With 0 the lower limit is
    // negative and has no effect.
    EXPECT_GE(left, c.stoppingDistance - 0.25f) << "brakes for the stopping distance, not at the destination";
    EXPECT_NEAR(PositionOf(agent).y, 0.0f, 0.02f) << "stands on the floor's top";
    EXPECT_LE(agent.remainingDistance(), c.stoppingDistance + 0.05f);
    const Vec3 stopped = PositionOf(agent);
    Simulate(1.0f);
    EXPECT_LT(glm::distance(PositionOf(agent), stopped), 1e-3f) << "stays stopped";
}

INSTANTIATE_TEST_SUITE_P(Arrivals, NavMeshAgentArrivalTest,
                         testing::Values(ArrivalCase{"ToTheFarEnd", 0.0f, Vec3(5.0f, 0.0f, 290.0f)},
                                         ArrivalCase{"WithStoppingDistance", 2.0f, Vec3(5.0f, 0.0f, 290.0f)},
                                         ArrivalCase{"ShortHopBelowBrakingDistance", 1.0f,
                                                     Vec3(-6.0f, 0.0f, 5.5f)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavMeshAgentTest, DisabledAgentStopsWhereItStandsAndWalksOnFromThereWhenEnabled) {
    navigation().AddData(Floor());
    NavMeshAgent& agent = SpawnAgent(Vec3(0.0f, 0.0f, 2.0f));
    const Vec3 destination(0.0f, 0.0f, 30.0f);
    agent.SetDestination(destination);
    Simulate(1.0f);
    ASSERT_GT(PositionOf(agent).z, 4.0f);

    agent.SetEnabled(false);
    const Vec3 halted = PositionOf(agent);
    Simulate(1.0f);
    // Compared exactly: nothing may write the position of a disabled agent, not even a tiny
    // correction.
    EXPECT_EQ(PositionOf(agent), halted);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_EQ(agent.velocity(), Vec3(0.0f));

    agent.SetEnabled(true);
    // Holds directly after enabling, with no step in between.
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_LT(glm::distance(PositionOf(agent), halted), 0.01f) << "put back where it stood";
    Step();
    EXPECT_LT(glm::length(agent.velocity()), 0.5f) << "starts again from rest";

    // Moved while out of the crowd (knocked aside): it comes back where the object now is.
    agent.SetEnabled(false);
    // Raised by 0.4 as well as moved aside, so that enabling has to find the floor below. Height
    // is therefore checked apart from the flat distance.
    const Vec3 knocked = PositionOf(agent) + Vec3(3.0f, 0.4f, 0.0f);
    agent.transform().SetPosition(knocked);
    agent.SetEnabled(true);
    EXPECT_LT(Flat(PositionOf(agent), knocked), 0.01f);
    EXPECT_NEAR(PositionOf(agent).y, 0.0f, 0.01f) << "snapped down onto the floor";
    Step();
    EXPECT_LT(glm::length(agent.velocity()), 0.5f) << "starts again from rest";
    // SetDestination was called once at the start, so reaching the goal now shows that it
    // outlasted both times the agent was disabled.
    SimulateUntilStill(agent, 30.0f);
    EXPECT_LT(Flat(PositionOf(agent), destination), 0.05f);
}

TEST_F(NavMeshAgentTest, AgentEnabledBeforeAnyDataWaitsForData) {
    NavMeshAgent& agent = SpawnAgent(Vec3(1.0f, 0.0f, 3.0f));
    agent.SetDestination(Vec3(1.0f, 0.0f, 12.0f));
    Simulate(0.5f);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_EQ(PositionOf(agent), Vec3(1.0f, 0.0f, 3.0f));
    // Without a navigation mesh there is no path to measure, and infinity keeps a check such as
    // "remaining < x" from taking the agent as arrived.
    EXPECT_TRUE(std::isinf(agent.remainingDistance()));

    navigation().AddData(Floor());
    // Adding data puts waiting agents on the mesh at once, before the next step, and they then
    // walk to the destination that was set while there was none.
    EXPECT_TRUE(agent.isOnNavMesh());
    SimulateUntilStill(agent, 10.0f);
    EXPECT_LT(Flat(PositionOf(agent), Vec3(1.0f, 0.0f, 12.0f)), 0.05f);
}

TEST_F(NavMeshAgentTest, RemovingTheDataStopsItsAgentsUntilDataIsBack) {
    const engine::NavMeshDataInstance floor = navigation().AddData(Floor());
    // Other data elsewhere does not carry the agents of the removed data.
    navigation().AddData(
        engine::NavMeshData::FromBoxes({{Vec3(100.0f, -0.5f, 50.0f), Vec3(10.0f, 1.0f, 10.0f)}}));
    NavMeshAgent& first = SpawnAgent(Vec3(-3.0f, 0.0f, 2.0f));
    NavMeshAgent& second = SpawnAgent(Vec3(3.0f, 0.0f, 2.0f));
    first.SetDestination(Vec3(-3.0f, 0.0f, 40.0f));
    second.SetDestination(Vec3(3.0f, 0.0f, 40.0f));
    Simulate(1.0f);

    ASSERT_TRUE(navigation().RemoveData(floor));
    const Vec3 firstHalted = PositionOf(first);
    const Vec3 secondHalted = PositionOf(second);
    Simulate(1.0f);
    for (const NavMeshAgent* agent : {&first, &second}) {
        // The far floor is still loaded at this point, so the agents must be off the mesh even
        // though the navigation has data.
        EXPECT_FALSE(agent->isOnNavMesh());
        EXPECT_EQ(agent->velocity(), Vec3(0.0f));
    }
    EXPECT_EQ(PositionOf(first), firstHalted);
    EXPECT_EQ(PositionOf(second), secondHalted);
    EXPECT_FALSE(navigation().RemoveData(floor)) << "a handle is removed once";

    // This is new data with a handle of its own. The agents are matched to it by where they stand,
    // and neither gets its destination again.
    navigation().AddData(Floor());
    Simulate(1.0f);
    EXPECT_GT(PositionOf(first).z, firstHalted.z + 1.0f) << "walks on from where it stopped";
}

TEST_F(NavMeshAgentTest, CrowdGrowsForMoreOrLargerAgentsWithoutDisturbingItsMembers) {
    navigation().AddData(Floor());
    // Nine lanes two units apart, then the next row two units further on; the integer division
    // picks the row. Agent 20 gets x = -8 + 2 * 2 = -4 and z = 2 + 2 * 2 = 6.
    auto lane = [](int i) {
        return Vec3(-8.0f + 2.0f * static_cast<float>(i % 9), 0.0f, 2.0f + 2.0f * (i / 9));
    };
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 20; ++i) agents.push_back(&SpawnAgent(lane(i)));
    for (size_t i = 0; i < agents.size(); ++i)
        agents[i]->SetDestination(lane(static_cast<int>(i)) + Vec3(0, 0, 60));
    Simulate(1.0f);
    const Vec3 before = PositionOf(*agents[0]);
    const Vec3 speedBefore = agents[0]->velocity();

    // Past the first capacity, then one wider than the crowd was made for.
    for (int i = 20; i < 40; ++i) agents.push_back(&SpawnAgent(lane(i)));
    NavMeshAgentSettings wide;
    wide.radius = 1.5f;
    agents.push_back(&SpawnAgent(Vec3(0.0f, 0.0f, 30.0f), wide));
    for (size_t i = 20; i < agents.size(); ++i)
        agents[i]->SetDestination(lane(static_cast<int>(i)) + Vec3(0, 0, 60));
    // No step has run since the position was read, so growing the crowd must leave its members
    // exactly where they were.
    EXPECT_EQ(PositionOf(*agents[0]), before);
    Step();
    EXPECT_NEAR(glm::length(agents[0]->velocity()), glm::length(speedBefore), 0.3f) << "keeps walking";

    Simulate(25.0f);
    for (size_t i = 0; i < agents.size(); ++i) {
        EXPECT_TRUE(agents[i]->isOnNavMesh()) << i;
        // The limit is loose because goals are close together: the wide agent, of radius 1.5,
        // heads for (0, 70), while agents 31 and 39 have theirs only two units from it, so they
        // can keep each other off the exact points.
        EXPECT_LT(agents[i]->remainingDistance(), 1.5f) << i;
    }
}

TEST_F(NavMeshAgentTest, TimeScaleZeroFreezesAgents) {
    navigation().AddData(Floor());
    NavMeshAgent& agent = SpawnAgent(Vec3(0.0f, 0.0f, 2.0f));
    agent.SetDestination(Vec3(0.0f, 0.0f, 60.0f));
    Simulate(1.0f);

    engine().time().timeScale = 0.0f;
    const Vec3 frozen = PositionOf(agent);
    // Read before the frozen steps and compared after them: the pause must keep the agent's speed,
    // so that it does not have to accelerate from rest again.
    const Vec3 velocity = agent.velocity();
    Simulate(2.0f);
    EXPECT_EQ(PositionOf(agent), frozen);

    engine().time().timeScale = 1.0f;
    Step();
    EXPECT_NEAR(glm::length(agent.velocity()), glm::length(velocity), 0.2f) << "resumes at its speed";
    EXPECT_GT(PositionOf(agent).z, frozen.z);
}

// Follows a moving point by setting the destination in every Update, as chasing enemies do.
class Chaser : public engine::Component {
public:
    Chaser(NavMeshAgent& agent, const Vec3& start, float speed)
        : m_agent(agent), m_point(start), m_speed(speed) {}
    Vec3 point() const { return m_point; }

protected:
    void Update() override {
        const auto& time = engine().time();
        m_point.z += m_speed * time.deltaTime;
        // Sways three units to either side, at up to 1.5 units a second. With the forward speed of
        // 2.5 used below, the point moves at no more than about 2.9, so an agent with speed 4 can
        // keep up.
        m_point.x = 3.0f * std::sin(0.5f * static_cast<float>(time.time));
        m_agent.SetDestination(Vec3(m_point.x, 0.0f, m_point.z));
    }

private:
    // Held by reference, so the agent must exist for as long as this component is updated.
    NavMeshAgent& m_agent;
    Vec3 m_point;
    float m_speed;
};

TEST_F(NavMeshAgentTest, DestinationSetEveryFrameIsFollowedSmoothlyWithoutReplanning) {
    navigation().AddData(Floor());
    NavMeshAgentSettings settings;
    settings.speed = 4.0f;
    NavMeshAgent& agent = SpawnAgent(Vec3(0.0f, 0.0f, 1.0f), settings);
    auto& chaser = Spawn("chaser").AddComponent<Chaser>(agent, Vec3(0.0f, 0.0f, 6.0f), 2.5f);
    Simulate(4.0f);  // catches up
    // Taken after the catching up, so the first path request is not counted. From here on the
    // number may not rise at all, although the destination changes in every frame.
    const uint64_t requestsAfterStart = navigation().stats().pathRequests;

    float slowest = 1e9f;
    float largestGap = 0.0f;
    float largestVelocityChange = 0.0f;
    Vec3 previous = agent.velocity();
    // Runs 2400 frames, which is why more than 2000 target adjustments are expected at the end.
    // Extremes are kept instead of averages, so a single stall or jerk fails the test.
    for (int frame = 0; frame < 60 * 40; ++frame) {
        Step();
        slowest = std::min(slowest, glm::length(agent.velocity()));
        largestGap = std::max(largestGap, Flat(PositionOf(agent), chaser.point()));
        largestVelocityChange = std::max(largestVelocityChange, glm::length(agent.velocity() - previous));
        previous = agent.velocity();
    }
    EXPECT_GT(slowest, 1.5f) << "never stalls behind the moving point";
    EXPECT_LT(largestGap, 1.2f) << "keeps up with the point";
    // The most that the acceleration allows within one frame, plus a little for rounding.
    EXPECT_LE(largestVelocityChange, settings.acceleration * kFrame + 0.01f) << "no jerks";
    EXPECT_EQ(navigation().stats().pathRequests, requestsAfterStart) << "moves the path's end instead";
    EXPECT_GT(navigation().stats().targetAdjusts, 2000u);
}

TEST_F(NavMeshAgentTest, TurnsTowardsItsMovementAtItsAngularSpeed) {
    navigation().AddData(Floor());
    NavMeshAgentSettings settings;
    settings.angularSpeed = 90.0f;
    NavMeshAgent& agent = SpawnAgent(Vec3(0.0f, 0.0f, 2.0f), settings);
    agent.transform().SetEulerAngles(Vec3(0.0f, 180.0f, 0.0f));
    agent.SetDestination(Vec3(0.0f, 0.0f, 40.0f));

    Simulate(1.0f);
    const float yaw = agent.transform().eulerAngles().y;
    // The agent starts facing straight away from its goal and may turn either way, so a yaw of 270
    // counts as 90 and 359.5 as 0.5. The half turn takes two seconds at this speed, so after three
    // it must be finished.
    EXPECT_NEAR(std::min(yaw, 360.0f - yaw), 90.0f, 6.0f) << "a quarter turn after a second at 90 degrees/s";
    Simulate(2.0f);
    const float settled = agent.transform().eulerAngles().y;
    EXPECT_NEAR(std::min(settled, 360.0f - settled), 0.0f, 1.0f) << "faces along +z";
}

}  // namespace
}  // namespace navtest
