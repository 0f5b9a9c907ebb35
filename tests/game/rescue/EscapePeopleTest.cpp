/*
 * Runs single people through physics steps of a fixed length and checks how they stand, flee,
 * fall, are attacked and are caught. A person waits until StartEscape, then runs forward until the
 * craft is more than half a unit past it, which makes it fall, slide and later turn dead. The
 * tests move the craft by hand, so they decide in which step a person is overtaken. Two small
 * components stand in for the objects people meet: one catches them on touch as the rope would,
 * the other records the contacts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/game/stage/StageFixture.h"

namespace stagetest {
namespace {

// Fifty of these make one second, so the step counts below turn into times by multiplying by 0.02.
constexpr float kStep = 0.02f;  // frames one physics step long

// Catches every fleeing person its trigger touches, as the rope does.
class CatchOnTouch : public engine::Component {
public:
    void OnTriggerEnter(const engine::Contact& contact) override {
        // The tag is tested before the component is looked up, so a person that lost its tag would
        // no longer be caught.
        if (!contact.other || !contact.other->CompareTag(People::kTag)) return;
        if (auto* person = contact.other->GetComponent<People>()) {
            person->BeRescue();
            ++catches;
        }
    }
    int catches = 0;
};

// Counts the contacts its object receives.
class ContactCounter : public engine::Component {
public:
    // Trigger and collision contacts go into one list, so an empty list rules out both kinds.
    void OnTriggerEnter(const engine::Contact& contact) override { others.push_back(contact.other->name()); }
    void OnCollisionEnter(const engine::Contact& contact) override {
        others.push_back(contact.other->name());
    }
    std::vector<std::string> others;
};

class EscapePeopleTest : public StageFixture {
protected:
    void Steps(int steps) { engine().RunFrames(steps, kStep); }

    static engine::Rigidbody& BodyOf(People& person) { return *person.GetComponent<engine::Rigidbody>(); }
    static engine::BoxCollider& ColliderOf(People& person) {
        return *person.GetComponent<engine::BoxCollider>();
    }
    // The argument true includes inactive objects. The model is switched off by a rescue, and the
    // tests still need to find its animator then.
    static engine::Animator& AnimatorOf(People& person) {
        return *person.gameObject().GetComponentInChildren<engine::Animator>(true);
    }
    static engine::SkinnedMeshRenderer& BodyRendererOf(People& person) {
        return *person.gameObject().GetComponentInChildren<engine::SkinnedMeshRenderer>();
    }
    engine::MaterialPtr Material(const char* name) {
        return engine().Get<engine::MaterialLibrary>().Get(name);
    }

    // A kinematic trigger on the default layer, standing in for the rope.
    CatchOnTouch& SpawnRope(const Vec3& position) {
        engine::GameObject& rope = Spawn("Rope");
        rope.transform().SetPosition(position);
        // Kinematic and without gravity, so the rope stays where a test puts it and moves just by
        // SetPosition.
        rope.AddComponent<engine::Rigidbody>(engine::RigidbodyDesc{.useGravity = false, .isKinematic = true});
        rope.AddComponent<engine::BoxCollider>(
            engine::BoxColliderDesc{.size = Vec3(0.4f, 2.0f, 0.4f), .isTrigger = true});
        return rope.AddComponent<CatchOnTouch>();
    }

    // A person running, then overtaken by the craft in the next physics step.
    People& OvertakenPerson() {
        People& person = SpawnPerson(Vec3(1.0f, 0.0f, 10.0f));
        Steps(1);
        person.StartEscape();
        // The person starts at 10 and covers 2 × 0.02 = 0.04 units in a step. The craft at 10.6 is
        // therefore still at least 0.56 past it, beyond the half-unit margin.
        MoveCraftTo(10.6f);
        Steps(1);
        return person;
    }
};

TEST_F(EscapePeopleTest, StandsFacingTheCraftAndNeverFallsBeforePlayStarts) {
    People& person = SpawnPerson(Vec3(1.0f, 0.0f, 10.0f));
    Steps(1);
    EXPECT_FLOAT_EQ(person.transform().position().y, People::kStandingHeight);
    EXPECT_NEAR(person.transform().eulerAngles().y, 180.0f, 1e-3f);
    const engine::AnimatorStateInfo playing = AnimatorOf(person).GetCurrentStateInfo(0);
    EXPECT_EQ(playing.name, "Idle");
    // The idle clip may start part of the way in, up to kLatestStartTime. The two steps added
    // allow for the clip having played on since.
    EXPECT_LE(playing.normalizedTime, People::kLatestStartTime + 2 * kStep);

    // Far beyond the margin that makes a running person fall, so it is the state Before that keeps
    // this one standing.
    MoveCraftTo(100.0f);
    Steps(50);
    EXPECT_EQ(person.state(), PeopleState::Before);
    EXPECT_FLOAT_EQ(person.transform().position().z, 10.0f);
}

TEST_F(EscapePeopleTest, RunsForwardAtTheEscapeSpeedFactorTimesTheStep) {
    People& person = SpawnPerson(Vec3(1.0f, 0.0f, 10.0f));
    Steps(1);
    person.StartEscape();
    EXPECT_EQ(person.state(), PeopleState::Escape);
    EXPECT_NEAR(person.transform().eulerAngles().y, 0.0f, 1e-3f);
    EXPECT_EQ(AnimatorOf(person).GetCurrentStateInfo(0).name, "Escape");

    Steps(50);  // one second: 100 × 0.02 = 2 units per second
    EXPECT_NEAR(person.transform().position().z, 12.0f, 0.05f);
    EXPECT_FLOAT_EQ(person.transform().position().x, 1.0f);
    EXPECT_FLOAT_EQ(person.transform().position().y, People::kStandingHeight);
    EXPECT_NEAR(BodyOf(person).velocity().z, 2.0f, 1e-4f);
    // Compared exactly: after fifty steps not even a trace of gravity may have built up.
    EXPECT_EQ(BodyOf(person).velocity().y, 0.0f);
}

TEST_F(EscapePeopleTest, ACraftLessThanHalfAUnitPastThePersonLeavesItRunning) {
    People& person = SpawnPerson(Vec3(1.0f, 0.0f, 10.0f));
    Steps(1);
    person.StartEscape();
    // The person moves on by about 0.04 in the step, so the lead of 0.4 shrinks to about 0.36. The
    // later 0.6 shrinks to about 0.56 and is still over the half unit.
    MoveCraftTo(person.transform().position().z + 0.4f);
    Steps(1);
    EXPECT_EQ(person.state(), PeopleState::Escape) << "within the margin it is still ahead enough";
    MoveCraftTo(person.transform().position().z + 0.6f);
    Steps(1);
    EXPECT_EQ(person.state(), PeopleState::Falled);
}

TEST_F(EscapePeopleTest, OvertakenPersonFallsSlidesHalfASecondAndTurnsDeadAtPointSix) {
    People& person = OvertakenPerson();
    ASSERT_EQ(person.state(), PeopleState::Falled);
    // Kept to show that the material is unchanged when the slide ends and changes just with the
    // later timer.
    const engine::MaterialPtr shirt = BodyRendererOf(person).material();

    Steps(22);  // 0.44 s after the fall: still sliding at the running speed
    EXPECT_NEAR(BodyOf(person).velocity().z, 2.0f, 1e-4f);
    EXPECT_EQ(AnimatorOf(person).GetCurrentStateInfo(0).name, "Fall");
    Steps(5);  // 0.54 s: stopped, not yet dead
    EXPECT_EQ(BodyOf(person).velocity(), Vec3(0.0f));
    EXPECT_EQ(BodyRendererOf(person).material(), shirt);
    const float stoppedAt = person.transform().position().z;
    // Before stopping, the person ran for one step and slid for half a second: 0.02 + 0.5 = 0.52
    // seconds at 2 units per second, which ends near 11.04.
    EXPECT_NEAR(stoppedAt, 10.0f + 2.0f * 0.52f, 0.1f);
    Steps(5);  // 0.64 s
    EXPECT_EQ(BodyRendererOf(person).material(), Material("PeopleDead"));
    Steps(20);
    EXPECT_FLOAT_EQ(person.transform().position().z, stoppedAt);
    EXPECT_EQ(person.state(), PeopleState::Falled);
}

TEST_F(EscapePeopleTest, FallTimersRunOnUnscaledTime) {
    People& person = OvertakenPerson();
    engine().time().timeScale = 0.0f;
    // 32 × 0.02 = 0.64 seconds, past both the stop at 0.5 and the change of material at 0.6. With
    // the time scale at 0, timers on scaled time would not move at all.
    Steps(32);
    EXPECT_EQ(BodyRendererOf(person).material(), Material("PeopleDead"));
    EXPECT_EQ(BodyOf(person).velocity(), Vec3(0.0f));
}

TEST_F(EscapePeopleTest, FallenPersonKeepsItsTagAndColliderAndIsStillCaughtWhenTouched) {
    People& person = OvertakenPerson();
    Steps(40);
    EXPECT_EQ(person.gameObject().tag(), "HelpPeople");
    EXPECT_TRUE(ColliderOf(person).enabled());

    // The rope starts three units ahead of the fallen person, clear of it, so the catch comes from
    // the rope moving in and not from being created on top of it.
    CatchOnTouch& rope = SpawnRope(person.transform().position() + Vec3(0.0f, 1.0f, 3.0f));
    // Moves back 0.1 units per step, at most 5 units in all, which is more than the distance of
    // three. It stops at the first catch.
    for (int i = 0; i < 50 && rope.catches == 0; ++i) {
        rope.transform().SetPosition(rope.transform().position() - Vec3(0.0f, 0.0f, 0.1f));
        Steps(1);
    }
    EXPECT_EQ(rope.catches, 1);
    EXPECT_EQ(person.state(), PeopleState::BeRescued);
    EXPECT_FALSE(AnimatorOf(person).gameObject().activeSelf()) << "the model hides";
    EXPECT_FALSE(ColliderOf(person).enabled());
    EXPECT_TRUE(person.gameObject().GetComponentInChildren<engine::ParticleEffect>())
        << "the rescue effect shows";
}

TEST_F(EscapePeopleTest, RescueEffectHiddenUntilCaught) {
    People& person = SpawnPerson(Vec3(0.0f, 0.0f, 5.0f));
    // The lookup leaves out inactive objects, so null here means that the effect is hidden, not
    // that the person has none.
    EXPECT_EQ(person.gameObject().GetComponentInChildren<engine::ParticleEffect>(), nullptr);
    person.BeRescue();
    engine::ParticleEffect* effect = person.gameObject().GetComponentInChildren<engine::ParticleEffect>();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->isEmitting());
}

TEST_F(EscapePeopleTest, ThirdAttackSwitchesTheColliderOffButThePersonRunsOn) {
    People& person = SpawnPerson(Vec3(0.0f, 0.0f, 10.0f));
    Steps(1);
    person.StartEscape();
    person.EatenMe();
    person.EatenMe();
    // Two attacks are not enough. The collider is checked here so that the test fails if it goes
    // off before the third.
    EXPECT_TRUE(ColliderOf(person).enabled());
    person.EatenMe();
    EXPECT_EQ(person.eatenMeNum(), 3);
    EXPECT_FALSE(ColliderOf(person).enabled());
    EXPECT_EQ(person.state(), PeopleState::Escape);

    // Created right at the person, where a collider still switched on would be caught at once.
    CatchOnTouch& rope = SpawnRope(person.transform().position() + Vec3(0.0f, 1.0f, 0.0f));
    Steps(25);
    EXPECT_EQ(rope.catches, 0) << "can no longer be caught";
    EXPECT_NEAR(BodyOf(person).velocity().z, 2.0f, 1e-4f);
    // Being overtaken is judged by position, so the person still falls without its collider.
    MoveCraftTo(person.transform().position().z + 1.0f);
    Steps(1);
    EXPECT_EQ(person.state(), PeopleState::Falled);
}

TEST_F(EscapePeopleTest, PeopleMeetNeitherEachOtherNorTheGroundButTheRopeMeetsThem) {
    People& a = SpawnPerson(Vec3(0.0f, 0.0f, 5.0f));
    // Stands 0.2 units beside the first person and 0.1 behind it, close enough for their bodies to
    // overlap.
    People& b = SpawnPerson(Vec3(0.2f, 0.0f, 5.1f));
    auto& countA = a.gameObject().AddComponent<ContactCounter>();
    auto& countB = b.gameObject().AddComponent<ContactCounter>();
    engine::GameObject& ground = Spawn("Ground");
    ground.SetLayer(content::kGroundLayer);
    // The box is one unit high, so its top lies at -0.4 + 0.5 = 0.1, above the height of 0 the
    // people were spawned with.
    ground.transform().SetPosition(Vec3(0.0f, -0.4f, 5.0f));
    ground.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = Vec3(10.0f, 1.0f, 20.0f)});
    Steps(10);
    EXPECT_THAT(countA.others, testing::IsEmpty());
    EXPECT_THAT(countB.others, testing::IsEmpty());

    // Reaches 0.2 units to each side of its centre, so it spans x from -0.1 to 0.3 and z from 4.8
    // to 5.2 and covers both people.
    SpawnRope(Vec3(0.1f, 1.0f, 5.0f));
    Steps(2);
    // The list must hold exactly this one entry, which also rules out late contacts with the
    // ground or the other person.
    EXPECT_THAT(countA.others, testing::ElementsAre("Rope"));
    EXPECT_THAT(countB.others, testing::ElementsAre("Rope"));
}

}  // namespace
}  // namespace stagetest
