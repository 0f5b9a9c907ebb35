/*
 * Builds gates, goals and obstacles from their registered templates and checks how they react to
 * the craft's distance, to contacts and to direct calls. For contacts, a probe with a trigger box
 * is flown through a part and logs the tag of what it touches. The shadow tests instead move the
 * fixture's craft, which the gates see through WorkMainGame::s_playerTransform. Scene time moves
 * only through Step, Simulate and FlyThrough, so whatever depends on an update is read after one
 * of them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/ParticleEffect.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenManager.h"
#include "game/craft/MainGamePlayer.h"
#include "game/stage/MainGameStageGimmick_Gate.h"
#include "game/stage/MainGameStageGimmick_Goal.h"
#include "game/stage/MainGameStageGimmick_Obstacle.h"
#include "tests/game/stage/StageFixture.h"

namespace stagetest {
namespace {

using Zephra::MainGameStageGimmick_Gate;
using Zephra::MainGameStageGimmick_Goal;
using Zephra::MainGameStageGimmick_Obstacle;

// Counts the contacts of a probe standing in for the craft.
class ProbeLog : public engine::Component {
public:
    void OnTriggerEnter(const engine::Contact& contact) override { touched.push_back(contact.other->tag()); }
    void OnCollisionEnter(const engine::Contact& contact) override {
        touched.push_back(contact.other->tag());
    }
    // Kept in order of contact and not cleared between flights: a second flight that touches
    // nothing leaves the list exactly as the first one did.
    std::vector<std::string> touched;
};

class GimmickTest : public StageFixture {
protected:
    // The template must carry a T, as the looked-up pointer is dereferenced without a check.
    template <typename T>
    T& Place(const char* templateName, const Vec3& position) {
        engine::GameObject& placed = scene().Instantiate(templateName);
        placed.transform().SetPosition(position);
        return *placed.GetComponent<T>();
    }

    // A craft-like body: dynamic, no gravity, with a trigger, on the default layer.
    ProbeLog& SpawnProbe(const Vec3& position) {
        engine::GameObject& probe = Spawn("Probe");
        probe.transform().SetPosition(position);
        probe.AddComponent<engine::Rigidbody>(engine::RigidbodyDesc{.useGravity = false});
        probe.AddComponent<engine::BoxCollider>(
            engine::BoxColliderDesc{.size = Vec3(0.8f), .isTrigger = true});
        return probe.AddComponent<ProbeLog>();
    }
    // Flies the probe along +z through whatever stands at z = 0.
    void FlyThrough(ProbeLog& probe, float fromZ, float toZ) {
        const Vec3 start = probe.transform().position();
        probe.transform().SetPosition(Vec3(start.x, start.y, fromZ));
        probe.GetComponent<engine::Rigidbody>()->SetVelocity(Vec3(0.0f, 0.0f, 5.0f));
        // Time is distance over speed: from -3 to 3 at 5 units a second takes 1.2 s. toZ must lie
        // beyond fromZ, or the time would not be positive.
        Simulate((toZ - fromZ) / 5.0f);
        probe.GetComponent<engine::Rigidbody>()->SetVelocity(Vec3(0.0f));
    }

    static std::vector<bool> ShadowsOf(const engine::GameObject& root) {
        std::vector<bool> shadows;
        for (auto* renderer : root.GetComponentsInChildren<engine::MeshRenderer>(true))
            shadows.push_back(renderer->shadowCasting());
        return shadows;
    }
    size_t activeTweens() { return engine().Get<engine::TweenManager>().activeCount(); }
    // Looks only through the children() list, without descending further, and returns null when no
    // name matches.
    static engine::GameObject* ChildNamed(const engine::Component& root, std::string_view name) {
        for (engine::Transform* child : root.transform().children()) {
            if (child->gameObject().name() == name) return &child->gameObject();
        }
        return nullptr;
    }
};

TEST_F(GimmickTest, ShadowsStayOffAt30Point5AheadAndSwitchOnForGoodAt29Point9) {
    auto& gate = Place<MainGameStageGimmick_Gate>(content::kGateTemplate, Vec3(0.0f, 0.0f, 30.5f));
    // Both expectations are as long as the gate's renderer list. The assertion below rules out an
    // empty list, for which on and off would compare equal.
    const std::vector<bool> allOff(ShadowsOf(gate.gameObject()).size(), false);
    const std::vector<bool> allOn(allOff.size(), true);
    ASSERT_FALSE(allOff.empty());
    EXPECT_EQ(ShadowsOf(gate.gameObject()), allOff) << "off from creation";
    Step(3);
    EXPECT_EQ(ShadowsOf(gate.gameObject()), allOff);
    EXPECT_FALSE(gate.isShadow());

    // The gap shrinks from 30.5 to 30.5 - 0.6 = 29.9.
    MoveCraftTo(0.6f);
    Step();
    EXPECT_EQ(ShadowsOf(gate.gameObject()), allOn);
    // The gap is now 30.5 + 40 = 70.5, far beyond the distance that switched the shadows on.
    MoveCraftTo(-40.0f);
    Step(3);
    EXPECT_EQ(ShadowsOf(gate.gameObject()), allOn) << "never off again";
}

TEST_F(GimmickTest, ShadowsWaitForTheCraftAndComeOnLevelWithItOrBehindIt) {
    // The fixture has already published its craft; clearing it leaves the gates with nothing to
    // measure against, although the craft itself still moves.
    WorkMainGame::s_playerTransform.reset();
    MoveCraftTo(10.0f);
    auto& behind = Place<MainGameStageGimmick_Gate>(content::kGateTemplate, Vec3(0.0f, 0.0f, 5.0f));
    auto& level = Place<MainGameStageGimmick_Gate>(content::kGateTemplate, Vec3(0.0f, 0.0f, 10.0f));
    Step(3);
    EXPECT_FALSE(behind.isShadow());
    EXPECT_FALSE(level.isShadow());
    // Seen from the craft at z = 10, the gates now lie at -5 and 0.
    WorkMainGame::s_playerTransform = &craft();
    Step();
    EXPECT_TRUE(behind.isShadow()) << "behind the craft qualifies";
    EXPECT_TRUE(level.isShadow()) << "level with it too";
}

TEST_F(GimmickTest, GateWorksOnce) {
    auto& gate = Place<MainGameStageGimmick_Gate>(content::kGateTemplate, Vec3(0.0f));
    ProbeLog& probe = SpawnProbe(Vec3(0.0f, 2.0f, -3.0f));
    FlyThrough(probe, -3.0f, 3.0f);
    EXPECT_THAT(probe.touched, testing::ElementsAre("GimmickGate"));

    gate.PassingGimmickGate();
    ASSERT_NE(ChildNamed(gate, "GateObject"), nullptr);
    EXPECT_FALSE(ChildNamed(gate, "GateObject")->activeSelf()) << "the visible gate hides";
    EXPECT_FALSE(gate.GetComponent<engine::BoxCollider>()->enabled());
    // FlyThrough puts the probe back at z = -3; a collider still in force would add a second tag.
    FlyThrough(probe, -3.0f, 3.0f);
    EXPECT_THAT(probe.touched, testing::ElementsAre("GimmickGate")) << "a passed gate no longer reacts";
}

// A craft lifted by a long chain (half a unit per person) flies far above the posts: with every
// person a layout may hold hanging it must still pass the gate and reach the goal.
TEST_F(GimmickTest, GateAndGoalReachAboveACraftLiftedByTheLongestChain) {
    Place<MainGameStageGimmick_Gate>(content::kGateTemplate, Vec3(0.0f));
    Place<MainGameStageGimmick_Goal>(content::kGoalTemplate, Vec3(0.0f, 0.0f, 10.0f));
    const float highest = Zephra::MainGamePlayer::kBaseHeight +
                          Zephra::MainGamePlayer::kHeightPerPerson * content::StageLimits::kMaxPeople;
    ProbeLog& probe = SpawnProbe(Vec3(4.0f, highest + 1.0f, -3.0f));
    // One flight of 16 units, 3.2 s, crosses the gate at 0 and the goal at 10, so the list also
    // proves their order.
    FlyThrough(probe, -3.0f, 13.0f);
    EXPECT_THAT(probe.touched, testing::ElementsAre("GimmickGate", "GimmickGoal"));
    // Higher by 20 instead of 1, this probe must miss both parts. The first probe rests near z =
    // 13 by now, too far below to be touched.
    ProbeLog& above = SpawnProbe(Vec3(0.0f, highest + 20.0f, -3.0f));
    FlyThrough(above, -3.0f, 13.0f);
    EXPECT_THAT(above.touched, testing::IsEmpty()) << "the sky above stays free";
}

TEST_F(GimmickTest, GoalShowsItsClearEffectOnlyWhenReached) {
    auto& goal = Place<MainGameStageGimmick_Goal>(content::kGoalTemplate, Vec3(0.0f, 0.0f, 100.0f));
    // The effect starts on an inactive object, so the search has to include inactive children.
    auto* effect = goal.gameObject().GetComponentInChildren<engine::ParticleEffect>(true);
    ASSERT_NE(effect, nullptr);
    EXPECT_FALSE(effect->gameObject().activeSelf());
    Step(10);
    EXPECT_FALSE(effect->isVisible());
    goal.StartGoalEffect();
    Step(2);
    EXPECT_TRUE(effect->gameObject().activeSelf());
    EXPECT_TRUE(effect->isVisible());
}

TEST_F(GimmickTest, ObstacleSpinsAboutItsXAxisOnceEveryThreeSeconds) {
    auto& obstacle =
        Place<MainGameStageGimmick_Obstacle>(content::kObstacleTemplate, Vec3(0.0f, 0.0f, 20.0f));
    ASSERT_NE(ChildNamed(obstacle, "Roll"), nullptr);
    engine::Transform* roll = &ChildNamed(obstacle, "Roll")->transform();
    Step();  // Start
    // A quarter of the three-second turn: 0.75 / 3 * 360 = 90 degrees, and backwards from 0 that
    // reads as 270. The tolerance of 2 degrees is about 0.017 s of turning.
    Simulate(0.75f);
    EXPECT_NEAR(roll->localEulerAngles().x, 270.0f, 2.0f) << "a quarter turn backwards";
    EXPECT_NEAR(roll->localEulerAngles().y, 0.0f, 0.1f);
    // One whole turn later, at 3.75 s, the angle must be the same again.
    Simulate(3.0f);
    EXPECT_NEAR(roll->localEulerAngles().x, 270.0f, 2.0f) << "the next loop starts over";
}

TEST_F(GimmickTest, ErasedObstacleReportsNothing) {
    auto& obstacle = Place<MainGameStageGimmick_Obstacle>(content::kObstacleTemplate, Vec3(0.0f));
    ProbeLog& probe = SpawnProbe(Vec3(0.0f, 1.5f, -3.0f));
    FlyThrough(probe, -3.0f, 3.0f);
    EXPECT_THAT(probe.touched, testing::ElementsAre("GimmickObstacle"));

    obstacle.EraseCollider();
    FlyThrough(probe, -3.0f, 3.0f);
    EXPECT_THAT(probe.touched, testing::ElementsAre("GimmickObstacle"))
        << "the erased obstacle no longer reports";
}

TEST_F(GimmickTest, DestroyedObstacleEndsItsSpin) {
    // Taken before the obstacle exists, so the difference is the obstacle's own spin.
    const size_t before = activeTweens();
    auto& obstacle = Place<MainGameStageGimmick_Obstacle>(content::kObstacleTemplate, Vec3(0.0f));
    Step(2);
    EXPECT_EQ(activeTweens(), before + 1);
    scene().Destroy(obstacle.gameObject());
    Step();
    EXPECT_EQ(activeTweens(), before);
}

}  // namespace
}  // namespace stagetest
