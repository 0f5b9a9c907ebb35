/*
 * Puts gates, obstacles, enemies, goals and ground against a craft and checks what the contact
 * does to its state, its hanging people, its body level and its target height. A typical test gets
 * a craft into play, places a template by it, runs 0.02 s steps until the craft reacts, then
 * checks delayed effects just before and just after they are due. Outcomes are read from the
 * craft, from the fixture's `clears` and `failures`, and from the static counts in `WorkMainGame`.
 * Things are placed after the craft is ready, mostly relative to its current position, because its
 * height may still be changing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/ParticleEffect.h"
#include "game/stage/MainGameStageGimmick_Gate.h"
#include "tests/game/craft/CraftFixture.h"

namespace crafttest {
namespace {

using PlayerType = Zephra::MainGameDefine::PlayerType;

class PlayerContactTest : public CraftFixture {
protected:
    // A hovering craft in play (no forward motion), so things can be put on it.
    MainGamePlayer& HoveringCraft(float height = 1.5f) {
        // The last argument is the forward speed setting. With nobody hanging the target height is
        // 1.5, so a craft started higher sinks by up to 0.18 a step and is already lower when this
        // returns.
        MainGamePlayer& player = CraftInPlay(Vec3(0.0f, height, 0.0f), 5.0f, 0.0f);
        Steps(2);
        return player;
    }
    // Catches n people through the craft's catch callback, as the rope would.
    void Catch(MainGamePlayer& player, int n) {
        // Each catch raises the target height by 0.5 as well as lengthening the chain.
        for (int i = 0; i < n; ++i) player.RescuePeople();
    }
    // Reads the child's own active flag, so a hidden parent would go unnoticed.
    static bool Shown(MainGamePlayer& player, const char* child) {
        return Child(player.gameObject(), child).activeSelf();
    }
    // Runs single steps until the predicate holds; the number of steps run, or -1 after `limit`.
    template <typename F>
    int StepsUntil(F&& done, int limit = 200) {
        // The predicate is tested after a step, never before the first, so a condition that
        // already holds returns 1. Success is therefore above 0. The default limit of 200 steps is
        // 4 s.
        for (int i = 1; i <= limit; ++i) {
            Steps(1);
            if (done()) return i;
        }
        return -1;
    }
};

TEST_F(PlayerContactTest, AGateWithNobodyHangingLevelsTheBodyUp0Point2SecondsLater) {
    // At the default forward speed of 500 × 0.02 = 10 units a second the craft covers 0.2 a step,
    // so it reaches the gate at z = 4 in about 20 steps.
    MainGamePlayer& player = CraftInPlay(Vec3(0.0f, 1.5f, 0.0f));
    engine::GameObject& gate = Place(content::kGateTemplate, Vec3(0.0f, 0.0f, 4.0f));
    const int reached = StepsUntil([&] { return player.heightChangePending(); });
    ASSERT_GT(reached, 0);
    EXPECT_FALSE(gate.GetComponent<engine::BoxCollider>()->enabled());  // the gate works once
    EXPECT_FALSE(Child(gate, "GateObject").activeSelf());
    // On scaled time the 11 steps below would count as 0.11 s and the body would still be LV1 at
    // the second check.
    engine().time().timeScale = 0.5f;  // the call runs on real time: a slowed play changes nothing
    Steps(9);                          // 0.18 s
    EXPECT_EQ(BodiesOf(player).playerType(), PlayerType::LV1);
    Steps(2);  // 0.22 s
    EXPECT_EQ(BodiesOf(player).playerType(), PlayerType::LV2);
    EXPECT_FLOAT_EQ(player.destinationY(), 1.5f);
    EXPECT_FALSE(player.heightChangePending());
    engine().time().timeScale = 1.0f;
}

TEST_F(PlayerContactTest, ADeathsHeightCallComesOnRealTimeAsTheGatesDoes) {
    MainGamePlayer& player = HoveringCraft();
    Catch(player, 3);
    StepSeconds(1.0f);
    engine().time().timeScale = 0.5f;
    // The death is reported directly, without an obstacle, so nothing but the delay is under test.
    player.DeadPeople(*RigOf(player).rescuePeoples().back());
    ASSERT_TRUE(player.heightChangePending());
    // 0.38 s and then 0.42 s in total enclose the 0.4 s delay; at half speed the scaled clock
    // would have reached only 0.21 s.
    StepSeconds(0.38f);
    EXPECT_TRUE(player.heightChangePending());
    StepSeconds(0.04f);
    EXPECT_FALSE(player.heightChangePending()) << "0.4 s of real time, whatever the time scale";
    engine().time().timeScale = 1.0f;
}

TEST_F(PlayerContactTest, AGateStoresTheChainThenLevelsUpAndResetsTheTargetHeight) {
    MainGamePlayer& player = HoveringCraft();
    Catch(player, 5);
    // 1.5 + 5 × 0.5 = 4.0.
    EXPECT_FLOAT_EQ(player.destinationY(), 4.0f);
    // Climbing 2.5 units at no more than 0.05 a step takes somewhat over 50 steps, so after 100
    // the craft has settled and any later sinking comes from the gate.
    StepSeconds(2.0f);
    const float height = player.transform().position().y;
    Place(content::kGateTemplate, player.transform().position() - Vec3(0.0f, 2.0f, 0.0f));
    ASSERT_GT(StepsUntil([&] { return player.heightChangePending(); }), 0);
    std::vector<int> arrivals;
    int steps = 0;
    // Notes the step in which each person is stored, once per person even if several arrive
    // together. The cap of 40 ends the loop if the level never changes.
    while (steps < 40 && BodiesOf(player).playerType() == PlayerType::LV1) {
        Steps(1);
        ++steps;
        while (static_cast<int>(arrivals.size()) < WorkMainGame::s_storeNum) arrivals.push_back(steps);
    }
    // Person i rises in 0.1 + 0.06 i s; the body goes up a level 0.1 s after the last (0.4 + 0.1).
    EXPECT_THAT(arrivals, testing::ElementsAre(5, 8, 11, 14, 17));
    // 25 steps are 0.5 s. The wait grows with the chain as 0.2 + 0.06 n seconds: 0.5 for five
    // people, and 0.2 for none as in the empty gate test.
    EXPECT_EQ(steps, 25);
    EXPECT_EQ(WorkMainGame::s_rescueNum, 0);
    EXPECT_TRUE(RigOf(player).rescuePeoples().empty());
    EXPECT_FLOAT_EQ(player.destinationY(), 1.5f);
    Steps(1);
    EXPECT_LT(player.transform().position().y, height);  // sinking towards 1.5
}

TEST_F(PlayerContactTest, ADeathDuringAGatesPendingCallCancelsTheLevelUp) {
    MainGamePlayer& player = HoveringCraft();
    Catch(player, 2);
    StepSeconds(1.0f);
    Place(content::kGateTemplate, player.transform().position() - Vec3(0.0f, 2.0f, 0.0f));
    ASSERT_GT(StepsUntil([&] { return player.heightChangePending(); }), 0);
    // One more person is caught behind the rising two and is cut at once by an obstacle.
    Catch(player, 1);
    // One step takes the new person to Hanging, the state in which the obstacle is to cut the
    // rope.
    Steps(1);
    MainGameRigHelpPeople& late = *RigOf(player).rescuePeoples().back();
    ASSERT_EQ(late.state(), MainGameRigHelpPeople::State::Hanging);
    engine::GameObject& obstacle =
        Place(content::kObstacleTemplate, late.transform().position() - Vec3(0.0f, 1.4f, 0.0f));
    ASSERT_GT(StepsUntil([&] { return late.state() == MainGameRigHelpPeople::State::Dead; }, 3), 0);
    // The obstacle is used up by the person it hits.
    EXPECT_FALSE(obstacle.GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_TRUE(player.heightChangePending());  // now the death's 0.4 s call
    // With two people the gate's call was due 0.32 s after the contact. At least 17 steps (0.34 s)
    // have passed once this wait ends, so a call still pending can only be the death's.
    StepSeconds(0.3f);
    EXPECT_EQ(WorkMainGame::s_storeNum, 2);  // the two rose in and were stored
    EXPECT_EQ(WorkMainGame::s_rescueNum, 0);
    EXPECT_EQ(player.state(), PlayerState::Play);
    EXPECT_TRUE(player.heightChangePending());
    StepSeconds(0.12f);
    EXPECT_FALSE(player.heightChangePending());
    EXPECT_FLOAT_EQ(player.destinationY(), 1.5f);  // the target from the count, 0.4 s after the death
    // Leaves ample time for a level-up that had merely been postponed to show itself.
    StepSeconds(1.0f);
    EXPECT_EQ(BodiesOf(player).playerType(), PlayerType::LV1);  // that gate never levelled the body up
}

TEST_F(PlayerContactTest, AnObstacleShootsTheCraftDown) {
    SpawnGround();
    MainGamePlayer& player = HoveringCraft(2.5f);
    Catch(player, 2);
    Steps(1);
    // A copy taken before the hit, so these people can be checked whatever the hit does to the
    // rig's own list.
    const std::vector<engine::Ref<MainGameRigHelpPeople>> chain = RigOf(player).rescuePeoples();
    // Below and ahead of the craft, so the knock pushes it towards negative z.
    Place(content::kObstacleTemplate, player.transform().position() + Vec3(0.0f, -1.0f, 1.0f));
    ASSERT_GT(StepsUntil([&] { return player.state() != PlayerState::Play; }, 3), 0);
    EXPECT_EQ(player.state(), PlayerState::ShootDown);
    engine::Rigidbody& body = BodyOf(player);
    EXPECT_TRUE(body.useGravity());
    EXPECT_EQ(body.constraints(), engine::RigidbodyConstraints::None);
    // An impulse changes velocity by impulse / mass, and the hovering craft had no forward speed
    // to begin with.
    EXPECT_NEAR(body.velocity().z, -100.0f / content::kCraftMass, 0.02f);  // knocked back by the impulse
    EXPECT_GT(glm::length(body.angularVelocity()), 1.0f);
    EXPECT_EQ(WorkMainGame::s_rescueNum, 0);
    for (const auto& people : chain) EXPECT_EQ(people->state(), MainGameRigHelpPeople::State::Dead);
    EXPECT_FALSE(Shown(player, "AvatarUI"));
    EXPECT_TRUE(Shown(player, "BreakSmoke"));
    EXPECT_FALSE(Shown(player, "ShootDownSmoke"));
    EXPECT_EQ(BodiesOf(player).shownBody()->spinningCount(), 0u);
    // Being hit is not yet a failure; that is counted when the fall ends.
    EXPECT_EQ(failures, 0);
}

TEST_F(PlayerContactTest, TheShotDownCraftCrashesOnTheGroundAndStaysAtItsCrashZ) {
    SpawnGround();
    MainGamePlayer& player = HoveringCraft();
    Place(content::kObstacleTemplate, player.transform().position() + Vec3(0.0f, -1.0f, 1.0f));
    ASSERT_GT(StepsUntil([&] { return player.state() == PlayerState::ShootDown; }, 3), 0);
    ASSERT_GT(StepsUntil([&] { return player.state() == PlayerState::Failed; }, 150), 0);
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(Shown(player, "ShootDownSmoke"));
    const float crashZ = player.failedZ();
    EXPECT_NE(crashZ, 0.0f);
    EXPECT_NEAR(crashZ, BodyOf(player).position().z, 0.2f);
    for (int frame = 0; frame < 60; ++frame) {
        Step();
        // The craft's z stays pinned to the value recorded at the crash.
        EXPECT_FLOAT_EQ(player.transform().position().z, crashZ);
    }
    // Lying on the ground for 60 more frames does not report the failure again.
    EXPECT_EQ(failures, 1);
}

// Nothing below it tagged "Ground" (as when it comes to rest on a roller): the stage still ends.
TEST_F(PlayerContactTest, AShotDownCraftThatNeverTouchesTheGroundCrashesAfterTheLongestFall) {
    MainGamePlayer& player = HoveringCraft();
    Place(content::kObstacleTemplate, player.transform().position() + Vec3(0.0f, -1.0f, 1.0f));
    ASSERT_GT(StepsUntil([&] { return player.state() == PlayerState::ShootDown; }, 3), 0);
    // The two waits end about 0.2 s before and 0.2 s after the longest fall.
    StepSeconds(MainGamePlayer::kLongestFall - 0.2f);
    EXPECT_EQ(player.state(), PlayerState::ShootDown);
    EXPECT_EQ(failures, 0);
    StepSeconds(0.4f);
    EXPECT_EQ(player.state(), PlayerState::Failed);
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(Shown(player, "ShootDownSmoke"));
}

TEST_F(PlayerContactTest, AnEnemyEndsTheShotDownCraft) {
    MainGamePlayer& player = HoveringCraft(3.5f);
    Place(content::kObstacleTemplate, player.transform().position() + Vec3(0.0f, -1.0f, 1.0f));
    ASSERT_GT(StepsUntil([&] { return player.state() == PlayerState::ShootDown; }, 3), 0);
    // No ground is spawned, so it is the enemy that ends the fall. The same contact in play is
    // ignored, as the EnemyInPlay case shows.
    Place(content::kEnemyTemplate, player.transform().position() - Vec3(0.0f, 0.7f, 0.0f));
    ASSERT_GT(StepsUntil([&] { return player.state() == PlayerState::Failed; }, 3), 0);
    EXPECT_EQ(failures, 1);
    EXPECT_FLOAT_EQ(player.failedZ(), BodyOf(player).position().z);
    EXPECT_TRUE(Shown(player, "ShootDownSmoke"));
}

TEST_F(PlayerContactTest, TheGoalClearsTheStageAndTheCraftClimbsAway) {
    // 250 × 0.02 gives 5 units a second, half the default speed.
    MainGamePlayer& player = CraftInPlay(Vec3(0.0f, 1.5f, 0.0f), 5.0f, 250.0f);
    engine::GameObject& goal = Place(content::kGoalTemplate, Vec3(0.0f, 0.0f, 3.0f));
    ASSERT_GT(StepsUntil([&] { return player.state() == PlayerState::Clear; }), 0);
    EXPECT_EQ(clears, 1);
    EXPECT_TRUE(Child(goal, "ClearEffect").activeSelf());
    // The flight speed is gone as soon as the state turns to Clear; the climb checked below does
    // not start from it.
    EXPECT_NEAR(glm::length(BodyOf(player).velocity()), 0.0f, 1e-4f);
    const Vec3 atGoal = player.transform().position();
    StepSeconds(2.0f);
    const Vec3 later = player.transform().position();
    EXPECT_GT(later.y - atGoal.y, 2.0f);
    EXPECT_GT(later.z - atGoal.z, 2.0f);
    EXPECT_NEAR(later.x, atGoal.x, 1e-4f);
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(failures, 0);
}

// Contacts in the wrong state change nothing.
struct IgnoredCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    const char* placed;  // a template, or "Ground"
    bool inPlay;
};

class IgnoredContactTest : public PlayerContactTest, public testing::WithParamInterface<IgnoredCase> {};

TEST_P(IgnoredContactTest, NothingHappens) {
    const IgnoredCase& c = GetParam();
    MainGamePlayer& player = SpawnCraft(Vec3(0.0f, 1.5f, 0.0f));
    // Set after spawning, because the craft's initialisation overwrites this static with the
    // tuning's value.
    MainGamePlayer::s_ySpeed = 0.0f;
    // Before the start the craft heads for height 3 at up to 0.05 a step. Over the six steps run
    // here it rises by no more than 0.3, which keeps it within reach of what is placed.
    player.transform().SetPosition(Vec3(0.0f, 1.5f, 0.0f));
    if (c.inPlay) player.StartPlay();
    Steps(1);
    const PlayerState before = player.state();
    engine::GameObject* placed = nullptr;
    if (std::string(c.placed) == "Ground") {
        placed = &SpawnGround();
        placed->transform().SetPosition(Vec3(0.0f, 0.5f, 0.0f));  // its top touches the hull
    } else {
        placed = &Place(c.placed, Vec3(0.0f, 0.0f, 0.0f));
    }
    // Without this count a case would also pass if the craft had missed the object altogether.
    const ContactCounter& counter = placed->AddComponent<ContactCounter>();
    Steps(5);
    EXPECT_GT(counter.contacts, 0);  // the craft did touch it
    EXPECT_EQ(player.state(), before);
    EXPECT_FALSE(BodyOf(player).useGravity());
    EXPECT_FALSE(player.heightChangePending());
    EXPECT_EQ(clears, 0);
    EXPECT_EQ(failures, 0);
    // Runs for the gate case alone: a gate touched too early is not used up, unlike one passed in
    // play.
    if (auto* gate = placed->GetComponent<Zephra::MainGameStageGimmick_Gate>()) {
        EXPECT_TRUE(gate->GetComponent<engine::BoxCollider>()->enabled());
    }
}

// Obstacle, gate and goal are tried before the start, enemy and ground during play, where they do
// not end an intact craft.
INSTANTIATE_TEST_SUITE_P(Cases, IgnoredContactTest,
                         testing::Values(IgnoredCase{"ObstacleBeforeStart", content::kObstacleTemplate,
                                                     false},
                                         IgnoredCase{"GateBeforeStart", content::kGateTemplate, false},
                                         IgnoredCase{"GoalBeforeStart", content::kGoalTemplate, false},
                                         IgnoredCase{"EnemyInPlay", content::kEnemyTemplate, true},
                                         IgnoredCase{"GroundInPlay", "Ground", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerContactTest, AfterTheGoalAnObstacleDoesNothing) {
    MainGamePlayer& player = CraftInPlay(Vec3(0.0f, 1.5f, 0.0f), 5.0f, 250.0f);
    Place(content::kGoalTemplate, Vec3(0.0f, 0.0f, 2.0f));
    ASSERT_GT(StepsUntil([&] { return player.state() == PlayerState::Clear; }), 0);
    // Placed from the current position because the cleared craft is already climbing away. Three
    // steps are as many as the other tests allow an obstacle to shoot a craft down.
    Place(content::kObstacleTemplate, player.transform().position() - Vec3(0.0f, 1.4f, 0.0f));
    Steps(3);
    EXPECT_EQ(player.state(), PlayerState::Clear);
    EXPECT_FALSE(BodyOf(player).useGravity());
}

TEST_F(PlayerContactTest, FailedHidesTheCounterAndBothStopTheBody) {
    MainGamePlayer& player = HoveringCraft();
    // Stopping the craft sets the Failed state and freezes the body but leaves the counter up; the
    // separate call to `Failed` hides it.
    player.DeadStop();
    EXPECT_EQ(player.state(), PlayerState::Failed);
    EXPECT_TRUE(BodyOf(player).isKinematic());
    EXPECT_TRUE(Shown(player, "AvatarUI"));
    player.Failed();
    EXPECT_FALSE(Shown(player, "AvatarUI"));
}

TEST_F(PlayerContactTest, DisablingTheCraftDropsItsPendingHeightChange) {
    MainGamePlayer& player = HoveringCraft();
    Catch(player, 1);
    Place(content::kGateTemplate, player.transform().position() - Vec3(0.0f, 2.0f, 0.0f));
    ASSERT_GT(StepsUntil([&] { return player.heightChangePending(); }, 3), 0);
    player.SetEnabled(false);
    EXPECT_FALSE(player.heightChangePending());
    // Well past the 0.26 s at which a gate with one person would have levelled the body up.
    StepSeconds(1.0f);
    EXPECT_EQ(BodiesOf(player).playerType(), PlayerType::LV1);
    // Still 1.5 + 0.5 for the one person caught: the dropped call never reset the target.
    EXPECT_FLOAT_EQ(player.destinationY(), 2.0f);
}

}  // namespace
}  // namespace crafttest
