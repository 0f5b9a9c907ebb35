#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "tests/engine/physics/PhysicsFixture.h"

using engine::BoxCollider;
using engine::Contact;
using engine::GameObject;
using engine::RigidbodyDesc;
using engine::Vec3;
using physics_test::ContactLog;
using physics_test::PhysicsTest;

namespace {

TEST_F(PhysicsTest, FallingBodyLandsOnStaticBoxAndReportsOneCollisionToBothSides) {
    GameObject& ground = Ground();
    GameObject& box = Box("Box", {0.0f, 2.0f, 0.0f});
    Body(box);
    Simulate(2.0f);

    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
    ASSERT_EQ(Log(box).entries.size(), 1u);
    ASSERT_EQ(Log(ground).entries.size(), 1u);
    const ContactLog::Entry& onBox = Log(box).entries[0];
    EXPECT_FALSE(onBox.trigger);
    EXPECT_EQ(onBox.contact.other, &ground);
    EXPECT_EQ(onBox.contact.ownCollider, box.GetComponent<BoxCollider>());
    EXPECT_EQ(onBox.contact.otherCollider, ground.GetComponent<BoxCollider>());
    EXPECT_GT(onBox.contact.normal.y, 0.99f);  // from the ground towards the box
    EXPECT_NEAR(onBox.contact.point.y, 0.0f, 0.05f);
    EXPECT_EQ(Log(ground).collisions("Box"), 1);
    EXPECT_LT(Log(ground).entries[0].contact.normal.y, -0.99f);
}

TEST_F(PhysicsTest, TriggerEnteringAnotherReportsOneEnterOnEachSideAndAgainAfterLeaving) {
    GameObject& zone = Box("Zone", {0.0f, 0.0f, 3.0f}, true, Vec3(2.0f));
    GameObject& person = Box("Person", {0.0f, 0.0f, 0.0f}, true);
    engine::Rigidbody& body = Body(person, {.useGravity = false});
    body.SetVelocity({0.0f, 0.0f, 5.0f});
    Simulate(0.5f);  // into the zone and resting inside it
    body.SetVelocity({0.0f, 0.0f, 0.0f});
    Simulate(0.5f);
    EXPECT_EQ(Log(zone).triggers("Person"), 1);
    EXPECT_EQ(Log(person).triggers("Zone"), 1);
    EXPECT_EQ(Log(zone).entries.size(), 1u);

    person.transform().SetPosition({0.0f, 0.0f, -5.0f});
    Simulate(0.1f);
    person.transform().SetPosition({0.0f, 0.0f, 3.0f});
    Simulate(0.1f);
    EXPECT_EQ(Log(zone).triggers("Person"), 2);
    EXPECT_EQ(Log(person).triggers("Zone"), 2);
}

// A kinematic body moved through its transform meets a static box, as a trigger and as a solid.
class KinematicMeetsStatic : public PhysicsTest, public testing::WithParamInterface<bool> {};

TEST_P(KinematicMeetsStatic, ContactIsReported) {
    const bool trigger = GetParam();
    GameObject& wall = Box("Wall", {0.0f, 0.0f, 2.0f});
    GameObject& rope = Box("Rope", {0.0f, 0.0f, 0.0f}, trigger, Vec3(0.5f));
    Body(rope, {.isKinematic = true});
    for (int i = 1; i <= 50; ++i) {
        rope.transform().SetPosition({0.0f, 0.0f, 0.05f * i});
        Step();
    }
    EXPECT_EQ(Log(wall).Count(trigger, "Rope"), 1);
    EXPECT_EQ(Log(rope).Count(trigger, "Wall"), 1);
    EXPECT_EQ(Log(wall).entries.size(), 1u);
    EXPECT_NEAR(rope.transform().position().z, 2.5f, 1e-5f);  // a kinematic body goes where code puts it
}

INSTANTIATE_TEST_SUITE_P(TriggerAndSolid, KinematicMeetsStatic, testing::Bool());

TEST_F(PhysicsTest, KinematicTriggersMeetEachOther) {
    GameObject& a = Box("A", {0.0f, 0.0f, 0.0f}, true);
    GameObject& b = Box("B", {3.0f, 0.0f, 0.0f}, true);
    Body(a, {.isKinematic = true});
    Body(b, {.isKinematic = true});
    Simulate(0.1f);
    b.transform().SetPosition({0.5f, 0.0f, 0.0f});
    Simulate(0.1f);
    EXPECT_EQ(Log(a).triggers("B"), 1);
    EXPECT_EQ(Log(b).triggers("A"), 1);
}

TEST_F(PhysicsTest, StaticCollidersNeverReportEachOther) {
    GameObject& a = Box("A", {0.0f, 0.0f, 0.0f});
    GameObject& b = Box("B", {0.5f, 0.0f, 0.0f}, true);
    Simulate(0.2f);
    b.transform().SetPosition({0.2f, 0.0f, 0.0f});  // a static collider follows its transform
    Simulate(0.2f);
    EXPECT_TRUE(Log(a).entries.empty());
    EXPECT_TRUE(Log(b).entries.empty());
}

TEST_F(PhysicsTest, DisabledColliderOrInactiveObjectReportsNothingAndIsPassedThrough) {
    GameObject& ground = Ground();
    GameObject& shelf = Box("Shelf", {3.0f, 1.0f, 0.0f});
    shelf.SetActive(false);
    GameObject& gate = Box("Gate", {0.0f, 1.0f, 0.0f});
    gate.GetComponent<BoxCollider>()->SetEnabled(false);
    GameObject& first = Box("First", {0.0f, 3.0f, 0.0f}, false, Vec3(0.5f));
    GameObject& second = Box("Second", {3.0f, 3.0f, 0.0f}, false, Vec3(0.5f));
    Body(first);
    Body(second);
    Simulate(2.0f);

    EXPECT_TRUE(Log(gate).entries.empty());
    EXPECT_EQ(Log(first).collisions("Ground"), 1);
    EXPECT_EQ(Log(first).entries.size(), 1u);
    EXPECT_EQ(Log(second).entries.size(), 1u);
    EXPECT_NEAR(first.transform().position().y, 0.25f, 0.02f);  // fell through the gate to the ground
    EXPECT_NEAR(second.transform().position().y, 0.25f, 0.02f);
    EXPECT_EQ(Log(ground).entries.size(), 2u);
}

TEST_F(PhysicsTest, ReEnabledColliderReportsItsPairAgain) {
    GameObject& zone = Box("Zone", {0.0f, 0.0f, 0.0f}, true, Vec3(2.0f));
    GameObject& person = Box("Person", {0.0f, 0.0f, 0.0f}, true);
    Body(person, {.useGravity = false});
    Simulate(0.1f);
    auto* collider = person.GetComponent<BoxCollider>();
    collider->SetEnabled(false);
    Simulate(0.1f);
    collider->SetEnabled(true);
    Simulate(0.1f);
    EXPECT_EQ(Log(zone).triggers("Person"), 2);
}

TEST_F(PhysicsTest, ChildColliderMovesWithParentBodyAndItsContactsReachTheBodyObject) {
    GameObject& ground = Ground();
    GameObject& craft = Place("Craft", {0.0f, 3.0f, 0.0f});
    craft.AddComponent<BoxCollider>();
    engine::Rigidbody& body = Body(craft, {.constraints = engine::RigidbodyConstraints::FreezeRotation});
    GameObject& skid = Place("Skid", {2.0f, -1.0f, 0.0f}, &craft.transform());
    auto& skidCollider = skid.AddComponent<BoxCollider>(engine::BoxColliderDesc{.size = {0.5f, 0.5f, 0.5f}});
    GameObject& sensor = Place("Sensor", {-2.0f, -1.0f, 0.0f}, &craft.transform());
    sensor.AddComponent<engine::SphereCollider>(
        engine::SphereColliderDesc{.radius = 0.3f, .isTrigger = true});
    Step();
    EXPECT_EQ(skidCollider.attachedRigidbody(), &body);
    EXPECT_EQ(world().objectCount(), 3);  // ground, the body, and the follower carrying its trigger

    Simulate(3.0f);
    // It rests on its skid, which reaches lower than its own box; the sensor dips into the ground.
    EXPECT_NEAR(craft.transform().position().y, 1.25f, 0.02f);
    EXPECT_EQ(Log(skid).collisions("Ground"), 1);
    EXPECT_EQ(Log(sensor).triggers("Ground"), 1);
    EXPECT_EQ(Log(craft).collisions("Ground"), 1);  // the skid's contact, on the body's object
    EXPECT_EQ(Log(craft).triggers("Ground"), 1);    // the sensor's
    ASSERT_EQ(Log(ground).Count(false, "Skid"), 1);
    EXPECT_EQ(Log(ground).triggers("Sensor"), 1);
    const auto& groundSaw = Log(ground).entries;
    auto toSkid = std::find_if(groundSaw.begin(), groundSaw.end(), [](auto& e) { return e.other == "Skid"; });
    EXPECT_EQ(toSkid->contact.otherCollider, &skidCollider);
}

// Destroys its own object at its first contact.
class DestroyOnContact : public engine::Component {
public:
    explicit DestroyOnContact(int& contacts) : m_contacts(contacts) {}
    void OnTriggerEnter(const Contact&) override {
        ++m_contacts;
        scene().Destroy(gameObject());
    }

private:
    int& m_contacts;  // outlives the component
};

TEST_F(PhysicsTest, ContactsOfAnObjectDestroyedEarlierInTheSameDispatchAreSkipped) {
    GameObject& left = Box("Left", {-0.4f, 0.0f, 0.0f});
    GameObject& right = Box("Right", {0.4f, 0.0f, 0.0f});
    GameObject& probe = Box("Probe", {0.0f, 5.0f, 0.0f}, true);
    Body(probe, {.isKinematic = true});
    int probeContacts = 0;
    probe.AddComponent<DestroyOnContact>(probeContacts);
    Simulate(0.1f);
    probe.transform().SetPosition({0.0f, 0.0f, 0.0f});  // touches both in the same step
    FixedSteps(1);
    // Its second pair of that step is dropped; the other side of its first pair may have been told
    // before the handler ran.
    EXPECT_EQ(probeContacts, 1);
    EXPECT_LE(Log(left).triggers("Probe") + Log(right).triggers("Probe"), 1);
    EXPECT_EQ(world().objectCount(), 2);  // gone from the world with its object
    Simulate(0.1f);
    EXPECT_EQ(probeContacts, 1);
    EXPECT_LE(Log(left).entries.size() + Log(right).entries.size(), 1u);
}

// Erases the other collider, as a hanging person erases an obstacle it touches.
class EraseOther : public engine::Component {
public:
    void OnTriggerEnter(const Contact& contact) override {
        ++contacts;
        static_cast<engine::Collider*>(contact.otherCollider)->SetEnabled(false);
    }
    int contacts = 0;
};

TEST_F(PhysicsTest, ColliderDisabledByAnEarlierHandlerReportsNothingMoreInThatStep) {
    GameObject& obstacle = Box("Obstacle", {0.0f, 0.0f, 0.0f});
    GameObject& fourth = Box("Fourth", {-0.4f, 3.0f, 0.0f}, true, Vec3(0.5f));
    GameObject& fifth = Box("Fifth", {0.4f, 3.0f, 0.0f}, true, Vec3(0.5f));
    Body(fourth, {.isKinematic = true});
    Body(fifth, {.isKinematic = true});
    auto& a = fourth.AddComponent<EraseOther>();
    auto& b = fifth.AddComponent<EraseOther>();
    Simulate(0.1f);
    fourth.transform().SetPosition({-0.4f, 0.0f, 0.0f});
    fifth.transform().SetPosition({0.4f, 0.0f, 0.0f});
    FixedSteps(1);
    EXPECT_EQ(a.contacts + b.contacts, 1);
    EXPECT_LE(Log(obstacle).entries.size(), 1u);
    Simulate(0.2f);
    EXPECT_EQ(a.contacts + b.contacts, 1);
}

// Switches its own body and collider at its first contact, as a hanging person that dies.
class DropOnContact : public engine::Component {
public:
    void OnTriggerEnter(const Contact&) override {
        if (dropped) return;
        dropped = true;
        GetComponent<engine::CapsuleCollider>()->SetIsTrigger(false);
        GetComponent<engine::Rigidbody>()->SetIsKinematic(false);
    }
    bool dropped = false;
};

TEST_F(PhysicsTest, TriggerSwitchedToSolidAndDynamicFromAHandlerFallsAndCollides) {
    Ground();
    GameObject& obstacle = Box("Obstacle", {0.0f, 2.0f, 0.0f}, true);
    GameObject& person = Place("Person", {0.0f, 2.0f, -3.0f});
    person.AddComponent<engine::CapsuleCollider>(
        engine::CapsuleColliderDesc{.radius = 0.25f, .height = 1.0f, .isTrigger = true});
    Body(person, {.isKinematic = true});
    person.AddComponent<DropOnContact>();
    for (int i = 0; i < 30 && !person.GetComponent<DropOnContact>()->dropped; ++i) {
        person.transform().SetPosition({0.0f, 2.0f, -3.0f + 0.1f * i});
        Step();
    }
    ASSERT_TRUE(person.GetComponent<DropOnContact>()->dropped);
    EXPECT_EQ(Log(obstacle).triggers("Person"), 1);
    obstacle.SetActive(false);
    Simulate(2.0f);
    EXPECT_EQ(Log(person).collisions("Ground"), 1);
    EXPECT_NEAR(person.transform().position().y, 0.5f, 0.05f);  // resting on the ground, not fallen through
}

TEST_F(PhysicsTest, LayersExcludedByTheMatrixNeitherMeetNorReport) {
    constexpr int kPeople = 8;
    constexpr int kGhosts = 9;
    world().SetLayerCollision(kPeople, kPeople, false);
    world().SetLayerCollision(kGhosts, 0, false);
    EXPECT_FALSE(world().GetLayerCollision(kPeople, kPeople));
    EXPECT_FALSE(world().GetLayerCollision(0, kGhosts));
    EXPECT_TRUE(world().GetLayerCollision(kPeople, 0));

    Ground();
    GameObject& a = Box("A", {0.0f, 0.4f, 0.0f}, true);
    GameObject& b = Box("B", {0.3f, 0.4f, 0.0f}, true);
    a.SetLayer(kPeople);
    b.SetLayer(kPeople);
    Body(a, {.useGravity = false});
    Body(b, {.useGravity = false});
    GameObject& ghost = Box("Ghost", {5.0f, 2.0f, 0.0f});
    ghost.SetLayer(kGhosts);
    Body(ghost);
    Simulate(1.0f);

    EXPECT_EQ(Log(a).triggers("B"), 0);
    EXPECT_EQ(Log(a).triggers("Ground"), 1);  // person and ground still meet
    EXPECT_TRUE(Log(ghost).entries.empty());
    EXPECT_LT(ghost.transform().position().y, -1.0f);  // fell through the ground

    // Allowing the pair again finds it at the next step.
    world().SetLayerCollision(kPeople, kPeople, true);
    Simulate(0.1f);
    EXPECT_EQ(Log(a).triggers("B"), 1);
    EXPECT_EQ(Log(b).triggers("A"), 1);
}

}  // namespace

namespace {

// A layer changed on an object already in the world, some steps after it last moved, takes effect
// in the next step, whether it is the body's layer or the static collider's.
struct LayerChangeCase {
    const char* name;
    bool onGround;  // the ground changes layer, else the body
};

class LayerChangedInTheWorld : public PhysicsTest, public testing::WithParamInterface<LayerChangeCase> {};

TEST_P(LayerChangedInTheWorld, AppliesTheMatrixFromTheNextStep) {
    constexpr int kGhosts = 9;
    world().SetLayerCollision(kGhosts, 0, false);
    GameObject& ground = Ground();
    GameObject& crate = Box("Crate", {0.0f, 0.5f, 0.0f});
    Body(crate);
    Simulate(0.5f);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);  // resting on the ground

    (GetParam().onGround ? ground : crate).SetLayer(kGhosts);
    Simulate(1.0f);
    EXPECT_LT(crate.transform().position().y, -1.0f);  // fell through
}

INSTANTIATE_TEST_SUITE_P(Objects, LayerChangedInTheWorld,
                         testing::Values(LayerChangeCase{"Ground", true}, LayerChangeCase{"Body", false}),
                         [](const testing::TestParamInfo<LayerChangeCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
