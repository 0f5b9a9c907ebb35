/*
 * Checks an enemy that chases the craft over a navigation mesh and stops to attack people it
 * touches. An attack raises the person's eaten count, sets the animator's "Attack" flag and
 * disables the agent; a delayed call 1.25 s later undoes the last two and the chase goes on. One
 * case gets its contact from physics, while the others call OnTriggerEnter through Touch, with the
 * person placed far to the side so that physics adds no contact of its own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Contact.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/physics/BoxCollider.h"
#include "engine/tween/TweenManager.h"
#include "tests/game/stage/StageFixture.h"

namespace stagetest {
namespace {

using Enemy = Zephra::MainGameStageGimmick_Enemy;

class EnemyTest : public StageFixture {
protected:
    EnemyTest() {
        // The box is given as centre and size: its top lies at y = 0 and it reaches from -5 to 5
        // in x and from -20 to 120 in z, which covers the enemies and the craft's path.
        navigation().AddData(
            engine::NavMeshData::FromBoxes({{Vec3(0.0f, -0.5f, 50.0f), Vec3(10.0f, 1.0f, 140.0f)}}));
    }

    Enemy& SpawnEnemy(const Vec3& position) {
        engine::GameObject& object = scene().Instantiate(content::kEnemyTemplate);
        object.transform().SetPosition(position);
        // The agent is enabled only after the object has been moved, so it starts on the mesh at
        // this position and not at the template's.
        object.GetComponent<engine::NavMeshAgent>()->SetEnabled(true);
        return *object.GetComponent<Enemy>();
    }
    static engine::NavMeshAgent& AgentOf(Enemy& enemy) { return *enemy.GetComponent<engine::NavMeshAgent>(); }
    static bool Attacking(Enemy& enemy) {
        return enemy.gameObject().GetComponentInChildren<engine::Animator>()->GetBool("Attack");
    }
    // What the physics layer delivers when the person's collider starts touching the enemy's.
    static void Touch(Enemy& enemy, engine::GameObject& other) {
        engine::Contact contact;
        contact.other = &other;
        enemy.OnTriggerEnter(contact);
    }
    // Counts every running tween of the engine, so a case has to compare it with a number taken
    // beforehand.
    size_t activeTweens() { return engine().Get<engine::TweenManager>().activeCount(); }
};

TEST_F(EnemyTest, TouchingAPersonAttacksItStopsAndChasesAgainAfterOnePointTwentyFiveSeconds) {
    Enemy& enemy = SpawnEnemy(Vec3(0.0f, 0.0f, 10.0f));
    People& person = SpawnPerson(Vec3(0.0f, 0.0f, 10.0f));  // overlapping: contact in the first step
    engine().RunFrames(2, 0.02f);
    EXPECT_EQ(person.eatenMeNum(), 1);
    EXPECT_TRUE(Attacking(enemy));
    EXPECT_FALSE(AgentOf(enemy).enabled()) << "the enemy stops";
    EXPECT_TRUE(enemy.isAttacking());
    const Vec3 stoppedAt = enemy.transform().position();
    // With the craft well ahead there is something to chase, so an enemy that stays put is held by
    // its attack.
    MoveCraftTo(40.0f);
    // The contact falls in the first of 60 steps, which leaves 59 * 0.02 = 1.18 s. Five more steps
    // give 1.28 s, so the two checks lie on either side of 1.25 s.
    engine().RunFrames(58, 0.02f);  // 1.18 s
    EXPECT_TRUE(Attacking(enemy));
    EXPECT_EQ(enemy.transform().position(), stoppedAt);
    engine().RunFrames(5, 0.02f);  // 1.28 s
    EXPECT_FALSE(Attacking(enemy));
    EXPECT_TRUE(AgentOf(enemy).enabled());
    EXPECT_FALSE(enemy.isAttacking());
    Simulate(1.0f);
    EXPECT_GT(enemy.transform().position().z, stoppedAt.z + 2.0f) << "chases again";
}

TEST_F(EnemyTest, AttackPauseRunsOnUnscaledTime) {
    Enemy& enemy = SpawnEnemy(Vec3(0.0f, 0.0f, 10.0f));
    People& person = SpawnPerson(Vec3(20.0f, 0.0f, 10.0f));
    Step();
    Touch(enemy, person.gameObject());
    // With a time scale of zero, scaled time stands still. The attack can then end only if its
    // delay counts unscaled time.
    engine().time().timeScale = 0.0f;
    Simulate(1.3f);
    EXPECT_FALSE(enemy.isAttacking());
    EXPECT_TRUE(AgentOf(enemy).enabled());
}

TEST_F(EnemyTest, ThirdAttackTakesThePersonOutAndAFourthNeverComes) {
    Enemy& enemy = SpawnEnemy(Vec3(0.0f, 0.0f, 10.0f));
    People& person = SpawnPerson(Vec3(20.0f, 0.0f, 10.0f));
    Step();
    // Two calls by hand bring the count to 2, so the touch that follows is the third attack.
    person.EatenMe();
    person.EatenMe();
    Touch(enemy, person.gameObject());
    EXPECT_EQ(person.eatenMeNum(), 3);
    EXPECT_FALSE(person.GetComponent<engine::BoxCollider>()->enabled());
    Simulate(1.3f);
    ASSERT_FALSE(enemy.isAttacking());

    // The person's collider is off by now, so the contact is delivered by hand. The enemy itself
    // must refuse it: the count stays at 3 and the chase is not interrupted.
    Touch(enemy, person.gameObject());
    EXPECT_EQ(person.eatenMeNum(), 3);
    EXPECT_FALSE(enemy.isAttacking());
    EXPECT_TRUE(AgentOf(enemy).enabled());
}

TEST_F(EnemyTest, IgnoresOtherObjectsAndHelpPeopleWithoutAPerson) {
    Enemy& enemy = SpawnEnemy(Vec3(0.0f, 0.0f, 10.0f));
    engine::GameObject& stranger = Spawn("Stranger");
    Touch(enemy, stranger);
    // Without the tag the object is ignored at first. With the tag it still has no People
    // component, so nothing can be attacked and the enemy must keep going.
    stranger.SetTag("HelpPeople");
    Touch(enemy, stranger);
    EXPECT_FALSE(enemy.isAttacking());
    EXPECT_TRUE(AgentOf(enemy).enabled());
}

TEST_F(EnemyTest, FirstAttackEndingResumesTheChaseWhileASecondIsStillPending) {
    Enemy& enemy = SpawnEnemy(Vec3(0.0f, 0.0f, 10.0f));
    People& first = SpawnPerson(Vec3(20.0f, 0.0f, 10.0f));
    People& second = SpawnPerson(Vec3(-20.0f, 0.0f, 10.0f));
    Step();
    Touch(enemy, first.gameObject());
    Simulate(0.5f);
    Touch(enemy, second.gameObject());
    EXPECT_EQ(second.eatenMeNum(), 1) << "attacked during the pause too";
    // Now 1.3 s after the first touch, past its end at 1.25 s. The second began at 0.5 s and ends
    // at 1.75 s, which the last wait, up to 1.8 s, passes.
    Simulate(0.8f);  // the first call has ended: the chase resumes though the second is pending
    EXPECT_FALSE(Attacking(enemy));
    EXPECT_TRUE(AgentOf(enemy).enabled());
    EXPECT_FALSE(enemy.isAttacking());
    MoveCraftTo(30.0f);
    Step();
    // The enemy heads for a point 2 behind the craft: 30 - 2 = 28.
    EXPECT_NEAR(AgentOf(enemy).destination().z, 28.0f, 1e-4f);
    Simulate(0.5f);  // the second call ends too
    EXPECT_FALSE(Attacking(enemy));
    EXPECT_TRUE(AgentOf(enemy).enabled());
}

TEST_F(EnemyTest, DestroyedMidAttackEndsItsDelayedCall) {
    const size_t before = activeTweens();
    Enemy& enemy = SpawnEnemy(Vec3(0.0f, 0.0f, 10.0f));
    People& person = SpawnPerson(Vec3(20.0f, 0.0f, 10.0f));
    Step();
    Touch(enemy, person.gameObject());
    Simulate(0.3f);
    Touch(enemy, person.gameObject());  // a second call; the handle holds only this one
    EXPECT_EQ(activeTweens(), before + 2);
    scene().Destroy(enemy.gameObject());
    Step();
    // Both calls must be gone, including the first one, which the enemy's handle no longer refers
    // to.
    EXPECT_EQ(activeTweens(), before);
    Simulate(1.5f);  // nothing reaches the destroyed enemy (sanitizer builds would tell)
}

TEST_F(EnemyTest, EnemiesOfAStageDoNotMoveInStep) {
    Enemy& a = SpawnEnemy(Vec3(-1.0f, 0.0f, 10.0f));
    Enemy& b = SpawnEnemy(Vec3(1.0f, 0.0f, 10.0f));
    Step();
    const auto timeOf = [](Enemy& enemy) {
        return enemy.gameObject()
            .GetComponentInChildren<engine::Animator>()
            ->GetCurrentStateInfo(0)
            .normalizedTime;
    };
    EXPECT_NE(timeOf(a), timeOf(b));
    // The animation starts at a random point of at most 0.7 of its length. One step has run since,
    // which adds kFrame / 0.6 for a length of 0.6 s.
    EXPECT_LE(timeOf(a), 0.7f + kFrame / 0.6f);
    EXPECT_LE(timeOf(b), 0.7f + kFrame / 0.6f);
}

TEST_F(EnemyTest, PlacedWithASmallRandomSidewaysShift) {
    // Eight enemies give eight random shifts. Each must stay within the jitter in x and leave z
    // exactly as given.
    for (int i = 0; i < 8; ++i) {
        Enemy& enemy = SpawnEnemy(Vec3(1.0f, 0.0f, 10.0f + i));
        EXPECT_NEAR(enemy.transform().position().x, 1.0f, Enemy::kPlacementJitter + 1e-5f);
        EXPECT_FLOAT_EQ(enemy.transform().position().z, 10.0f + i);
    }
}

}  // namespace
}  // namespace stagetest
