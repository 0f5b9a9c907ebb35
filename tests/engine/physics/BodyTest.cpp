/*
 * Checks how rigid bodies respond to pushes, drag, constraints, kinematic switches, transform
 * writes and being rebuilt. The usual path is to place an object with a collider, give it a body,
 * run a set number of physics steps and compare pose and velocity with values worked out from the
 * step length h(). The expected numbers in the push table fit an h() of 0.02, or 50 steps per
 * second. Several tests set a value and read it back with no step between, since it has to be
 * visible at once as well as after simulation.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsFixture.h"

using engine::ForceMode;
using engine::GameObject;
using engine::Quat;
using engine::Rigidbody;
using engine::RigidbodyConstraints;
using engine::Vec3;
using physics_test::PhysicsTest;

namespace {

// Compares by straight-line distance, not per component, and the limit itself still passes. A NaN
// in the value makes the comparison false, so it fails the match.
MATCHER_P2(Near, expected, tolerance, "") {
    return glm::distance(arg, expected) <= tolerance;
}

// One shape dropped onto the ground. restingY is the height of the object's origin at rest, which
// depends on the collider's extent, its offset and the object's scale.
struct RestCase {
    const char* name;
    std::function<void(GameObject&)> addCollider;
    Vec3 scale;
    float restingY;
};

class ShapeRests : public PhysicsTest, public testing::WithParamInterface<RestCase> {};

TEST_P(ShapeRests, OnTheGroundAtItsScaledExtent) {
    Ground();
    GameObject& object = Place("Shape", {0.0f, 3.0f, 0.0f});
    object.transform().SetLocalScale(GetParam().scale);
    GetParam().addCollider(object);
    // Without frozen rotation a standing capsule could topple and rest at its radius, 0.25,
    // instead of half its height, 0.5.
    Body(object, {.constraints = RigidbodyConstraints::FreezeRotation});
    // Falling the full 3 units takes about 0.78 s under a gravity of 9.81, so 2 s leaves time to
    // settle.
    Simulate(2.0f);
    EXPECT_NEAR(object.transform().position().y, GetParam().restingY, 0.02f);
    EXPECT_EQ(Log(object).collisions("Ground"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeRests,
    testing::Values(
        RestCase{"Box", [](GameObject& o) { o.AddComponent<engine::BoxCollider>(); }, Vec3(1.0f), 0.5f},
        RestCase{"TallBox",
                 [](GameObject& o) { o.AddComponent<engine::BoxCollider>(); },
                 {1.0f, 2.0f, 1.0f},
                 1.0f},
        RestCase{
            "OffsetBox",
            [](GameObject& o) {
                // The box is centred 0.5 above the origin and is 0.5 in half height, so its
                // underside is level with the origin and the object rests at y = 0.
                o.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.center = {0.0f, 0.5f, 0.0f}});
            },
            Vec3(1.0f), 0.0f},
        RestCase{"ScaledSphere", [](GameObject& o) { o.AddComponent<engine::SphereCollider>(); }, Vec3(2.0f),
                 1.0f},
        RestCase{"StandingCapsule",
                 [](GameObject& o) {
                     o.AddComponent<engine::CapsuleCollider>(
                         engine::CapsuleColliderDesc{.radius = 0.25f, .height = 1.0f});
                 },
                 Vec3(1.0f), 0.5f},
        RestCase{"LyingCapsule",
                 [](GameObject& o) {
                     o.AddComponent<engine::CapsuleCollider>(engine::CapsuleColliderDesc{
                         .radius = 0.25f, .height = 1.0f, .direction = engine::CapsuleDirection::X});
                 },
                 Vec3(1.0f), 0.25f}),
    [](const testing::TestParamInfo<RestCase>& info) { return std::string(info.param.name); });

// One push and the velocity it must leave. With torque set, value is a torque and expected an
// angular velocity; otherwise they are a force and a linear velocity.
struct PushCase {
    const char* name;
    bool torque;
    ForceMode mode;
    Vec3 value;
    // Impulse and VelocityChange act at once and are checked after 0 steps. Force and Acceleration
    // need a step to act over, so they get 1.
    int steps;  // physics steps before the check
    Vec3 expected;
};

class PushModes : public PhysicsTest, public testing::WithParamInterface<PushCase> {};

// A cube of edge 1 and mass 2: inertia 1/3 about each axis.
TEST_P(PushModes, ChangeVelocityOrSpinByMassAndInertia) {
    const PushCase& c = GetParam();
    GameObject& object = Box("Cube", {0.0f, 5.0f, 0.0f});
    // Gravity and angular drag are off so that the push is the one thing that changes the
    // velocities. An impulse of 10 on mass 2 gives 5, and a force of 100 over one step gives 100 /
    // 2 * 0.02 = 1. A torque impulse of 3 gives 3 / (1/3) = 9, and a torque of 1 over one step
    // gives 3 * 0.02 = 0.06.
    Rigidbody& body = Body(object, {.mass = 2.0f, .useGravity = false, .angularDrag = 0.0f});
    Step();
    if (c.torque) {
        body.AddTorque(c.value, c.mode);
    } else {
        body.AddForce(c.value, c.mode);
    }
    FixedSteps(c.steps);
    EXPECT_THAT(c.torque ? body.angularVelocity() : body.velocity(), Near(c.expected, 1e-4f));
    // The push must not leak into the other kind of motion: a force through the centre adds no
    // spin, and a torque adds no travel.
    EXPECT_THAT(c.torque ? body.velocity() : body.angularVelocity(), Near(Vec3(0.0f), 1e-6f));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PushModes,
    testing::Values(
        PushCase{"Impulse", false, ForceMode::Impulse, {0, 10, -100}, 0, {0, 5, -50}},
        PushCase{"VelocityChange", false, ForceMode::VelocityChange, {1, 2, 3}, 0, {1, 2, 3}},
        PushCase{"ForceOverOneStep", false, ForceMode::Force, {0, 0, 100}, 1, {0, 0, 1}},
        PushCase{"AccelerationOverOneStep", false, ForceMode::Acceleration, {0, 0, 10}, 1, {0, 0, 0.2f}},
        PushCase{"TorqueImpulse", true, ForceMode::Impulse, {3, 0, 0}, 0, {9, 0, 0}},
        PushCase{"SpinChange", true, ForceMode::VelocityChange, {0, 1, 0}, 0, {0, 1, 0}},
        PushCase{"TorqueOverOneStep", true, ForceMode::Force, {0, 0, 1}, 1, {0, 0, 0.06f}},
        PushCase{"AngularAcceleration", true, ForceMode::Acceleration, {0, 0, 1}, 1, {0, 0, 0.02f}}),
    [](const testing::TestParamInfo<PushCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ImpulseTorqueTurnsTheBodyInTheNextSteps) {
    GameObject& object = Box("Cube", {0.0f, 5.0f, 0.0f});
    Rigidbody& body = Body(object, {.mass = 2.0f, .useGravity = false, .angularDrag = 0.0f});
    Step();
    body.AddTorque({3.0f, 0.0f, 0.0f}, ForceMode::Impulse);
    FixedSteps(5);
    // The impulse gives 3 / (1/3) = 9 radians per second, so 5 steps of 0.02 s turn the cube by
    // 0.9 radians.
    const Quat expected = glm::angleAxis(9.0f * 5 * h(), Vec3(1, 0, 0));
    // A quaternion and its negative are the same rotation, hence the absolute value. It is the
    // cosine of half the angle between the two, so this bound allows about 0.009 radians.
    EXPECT_GT(std::abs(glm::dot(object.transform().rotation(), expected)), 1.0f - 1e-5f);
    EXPECT_GT(std::abs(glm::dot(body.rotation(), expected)), 1.0f - 1e-5f);
}

// A body touching nothing is integrated apart from the solver, which still takes the bodies in
// contact in the same step: the free body spins up at the set rate, the crate stays at rest.
TEST_F(PhysicsTest, SteadyTorqueSpinsUpABodyTouchingNothingBesideOneResting) {
    Ground();
    GameObject& crate = Box("Crate", {6.0f, 0.5f, 0.0f});
    Body(crate);
    GameObject& object = Box("Cube", {0.0f, 5.0f, 0.0f});
    Rigidbody& body = Body(object, {.mass = 2.0f, .useGravity = false, .angularDrag = 0.0f});
    for (int i = 0; i < 10; ++i) {
        // The torque is added anew before each step because it may act for one step only. Ten
        // steps give 2 * 10 * 0.02 = 0.4; if earlier torques stayed on, the steps would add up to
        // 55 shares instead of 10.
        body.AddTorque({2.0f, 0.0f, 0.0f}, ForceMode::Acceleration);
        FixedSteps(1);
    }
    EXPECT_THAT(body.angularVelocity(), Near(Vec3(2.0f * 10 * h(), 0.0f, 0.0f), 1e-4f));
    EXPECT_THAT(body.velocity(), Near(Vec3(0.0f), 1e-6f));
    EXPECT_THAT(crate.transform().position(), Near(Vec3(6.0f, 0.5f, 0.0f), 1e-2f));
}

// Drag takes its fraction of the velocity per second off a body touching nothing.
TEST_F(PhysicsTest, DragSlowsAFreeBodyByItsFractionPerSecond) {
    GameObject& slowed = Box("Slowed", {0.0f, 5.0f, 0.0f});
    GameObject& free = Box("Free", {0.0f, 5.0f, 10.0f});
    Rigidbody& withDrag = Body(slowed, {.useGravity = false, .drag = 0.5f});
    Rigidbody& without = Body(free, {.useGravity = false, .drag = 0.0f});
    Step();
    withDrag.SetVelocity({4.0f, 0.0f, 0.0f});
    without.SetVelocity({4.0f, 0.0f, 0.0f});
    // One second of steps. The quotient is rounded because a bare cast would drop a step if it
    // came out just under 50.
    FixedSteps(static_cast<int>(std::lround(1.0f / h())));
    // The drag of 0.5 must leave exactly half after one second, whatever the step length. Scaling
    // by 1 - 0.5 * h() in each step would leave about 2.42 instead, far outside the tolerance.
    EXPECT_THAT(withDrag.velocity(), Near(Vec3(2.0f, 0.0f, 0.0f), 1e-3f));
    EXPECT_THAT(without.velocity(), Near(Vec3(4.0f, 0.0f, 0.0f), 1e-6f));
}

TEST_F(PhysicsTest, KinematicBodyIgnoresPushes) {
    GameObject& object = Box("Cube", {0.0f, 5.0f, 0.0f});
    Rigidbody& body = Body(object, {.isKinematic = true});
    Step();
    body.AddForce({0.0f, 100.0f, 0.0f}, ForceMode::Impulse);
    body.AddTorque({0.0f, 100.0f, 0.0f}, ForceMode::Impulse);
    // Gravity is not switched off here, so the unchanged position also shows that a kinematic body
    // does not fall.
    Simulate(0.2f);
    EXPECT_THAT(object.transform().position(), Near(Vec3(0.0f, 5.0f, 0.0f), 1e-6f));
}

TEST_F(PhysicsTest, ConstraintsHoldUntilCleared) {
    GameObject& object = Box("Craft", {0.0f, 3.0f, 0.0f});
    Rigidbody& body = Body(object, {.constraints = RigidbodyConstraints::FreezePositionY |
                                                   RigidbodyConstraints::FreezeRotation});
    Step();
    body.SetVelocity({1.0f, 5.0f, 0.0f});
    body.AddTorque({0.0f, 10.0f, 10.0f}, ForceMode::Impulse);
    body.AddForce({0.0f, 50.0f, 0.0f}, ForceMode::Impulse);
    // Read before any step: the frozen y part is dropped when the velocity or force is applied,
    // not later in the solver.
    EXPECT_THAT(body.velocity(), Near(Vec3(1.0f, 0.0f, 0.0f), 1e-6f));
    FixedSteps(25);
    EXPECT_NEAR(object.transform().position().y, 3.0f, 1e-5f);  // gravity held off too
    // The free axis is unaffected: 25 steps of 0.02 s at speed 1 make 0.5.
    EXPECT_NEAR(object.transform().position().x, 0.5f, 1e-4f);
    EXPECT_GT(std::abs(glm::dot(object.transform().rotation(), Quat(1, 0, 0, 0))), 1.0f - 1e-6f);

    body.SetConstraints(RigidbodyConstraints::None);
    body.AddTorque({0.0f, 1.0f, 0.0f}, ForceMode::VelocityChange);
    FixedSteps(25);
    // From 3.0 the body falls about 1.28 in 25 steps, to about 1.72. Had the blocked upward push
    // been stored while y was frozen, it would rise now.
    EXPECT_LT(object.transform().position().y, 2.0f);
    // The spin starts at 1. Angular drag is left at its default here, so the bound leaves some
    // room for it.
    EXPECT_GT(body.angularVelocity().y, 0.9f);
}

// Moves its kinematic body every physics step, as the rig moves a hanging person.
class Carrier : public engine::Component {
protected:
    // Moves 0.1 per step, which amounts to 5 units per second without a velocity ever being set on
    // the body.
    void FixedUpdate() override {
        const Vec3 p = transform().position();
        transform().SetPosition({p.x, p.y, p.z + 0.1f});
    }
};

TEST_F(PhysicsTest, SwitchingToNonKinematicLetsTheBodyFallFromRest) {
    GameObject& object = Box("Person", {0.0f, 5.0f, 0.0f});
    Rigidbody& body = Body(object, {.isKinematic = true});
    auto& carrier = object.AddComponent<Carrier>();
    FixedSteps(25);
    EXPECT_NEAR(object.transform().position().y, 5.0f, 1e-6f);
    EXPECT_NEAR(object.transform().position().z, 2.5f, 1e-4f);

    // The carrier has to stop first, or it would go on adding 0.1 to z in every step after the
    // switch.
    carrier.SetEnabled(false);
    body.SetIsKinematic(false);
    FixedSteps(25);
    const float t = 25 * h();
    // In step k the speed is already 9.81 * h() * k, so the distances add up to 1 + 2 + ... + 25 =
    // 325 shares, about 1.275. The continuous formula gives about 1.226, too far off for the
    // tolerance below.
    const float fallen = 9.81f * h() * h() * (25.0f * 26.0f / 2.0f);  // velocity first, then position
    EXPECT_NEAR(object.transform().position().y, 5.0f - fallen, 1e-3f);
    EXPECT_NEAR(object.transform().position().z, 2.5f, 1e-4f);  // no forward drift from the carrying
    EXPECT_NEAR(body.velocity().y, -9.81f * t, 1e-3f);
}

// Sets velocity and height every physics step, as the craft does.
class Flyer : public engine::Component {
protected:
    // Sets a velocity and writes the transform in the same step. The y velocity is passed through
    // so that only x and z are overridden.
    void FixedUpdate() override {
        auto* body = GetComponent<Rigidbody>();
        body->SetVelocity({0.0f, body->velocity().y, 5.0f});
        const Vec3 p = transform().position();
        transform().SetPosition({p.x, p.y + 0.05f, p.z});
    }
};

TEST_F(PhysicsTest, BodyWhoseTransformCodeSetsMovesOnFromThereWithItsVelocity) {
    GameObject& craft = Box("Craft", {0.0f, 3.0f, 0.0f});
    Body(craft, {.useGravity = false});
    craft.AddComponent<Flyer>();
    Step();  // Start
    // Taken after the first Step, which may already have moved the craft, so the check covers just
    // the ten steps that follow.
    const Vec3 start = craft.transform().position();
    FixedSteps(10);
    // Both sources must add up: ten writes of 0.05 raise y by 0.5, and a speed of 5 over 0.2 s
    // carries z on by 1.0. Losing either the written height or the simulated travel would show
    // here.
    EXPECT_THAT(craft.transform().position(), Near(start + Vec3(0.0f, 0.5f, 5.0f * 10 * h()), 1e-4f));
}

TEST_F(PhysicsTest, TeleportedBodyKeepsItsVelocity) {
    GameObject& object = Box("Person", {0.0f, 0.0f, 0.0f});
    Rigidbody& body = Body(object, {.useGravity = false});
    body.SetVelocity({1.0f, 0.0f, 0.0f});
    FixedSteps(3);
    object.transform().SetPosition({10.0f, 2.0f, 0.0f});
    FixedSteps(1);
    // The step starts from the written position and adds one step of travel, giving x = 10.02. The
    // x gained before the teleport is gone.
    EXPECT_THAT(object.transform().position(), Near(Vec3(10.0f + h(), 2.0f, 0.0f), 1e-5f));
    EXPECT_THAT(body.velocity(), Near(Vec3(1.0f, 0.0f, 0.0f), 1e-6f));
}

TEST_F(PhysicsTest, TimeScaleZeroFreezesTheWorld) {
    GameObject& object = Box("Person", {0.0f, 3.0f, 0.0f});
    Rigidbody& body = Body(object);
    body.SetVelocity({0.0f, 0.0f, 1.0f});
    Step();
    const Vec3 before = object.transform().position();
    // With time scaled to 0, Simulate still runs but must not advance the physics, so the position
    // is compared for exact equality.
    engine().time().timeScale = 0.0f;
    Simulate(1.0f);
    EXPECT_EQ(object.transform().position(), before);
    // Only x and z are tested here. The y part is taken from the body itself, since gravity has
    // already changed it.
    EXPECT_EQ(body.velocity(), Vec3(0.0f, body.velocity().y, 1.0f));
    engine().time().timeScale = 1.0f;
    Simulate(0.2f);
    // At speed 1, 0.2 s gives about 0.2. The bound of 0.15 leaves room for a step or two falling
    // outside the interval.
    EXPECT_GT(object.transform().position().z, before.z + 0.15f);
    EXPECT_LT(object.transform().position().y, before.y);
}

TEST_F(PhysicsTest, ValuesSetWhileOutOfTheWorldApplyWhenItEnters) {
    GameObject& object = Box("Person", {0.0f, 0.0f, 0.0f});
    object.SetActive(false);
    Rigidbody& body = Body(object, {.useGravity = false});
    body.SetVelocity({2.0f, 0.0f, 0.0f});
    // Switching to kinematic and back while inactive must not cost the stored velocity, which is
    // read back below.
    body.SetIsKinematic(true);
    body.SetIsKinematic(false);
    Simulate(0.5f);
    EXPECT_EQ(object.transform().position(), Vec3(0.0f));
    EXPECT_EQ(body.velocity(), Vec3(2.0f, 0.0f, 0.0f));
    object.SetActive(true);
    FixedSteps(10);
    // The stored velocity takes effect on activation: 2 * 10 * 0.02 = 0.4. The half second spent
    // inactive adds nothing.
    EXPECT_NEAR(object.transform().position().x, 2.0f * 10 * h(), 1e-4f);
    object.SetActive(false);
    EXPECT_THAT(body.velocity(), Near(Vec3(2.0f, 0.0f, 0.0f), 1e-6f));  // kept while out
}

TEST_F(PhysicsTest, NonFiniteValuesAreIgnoredWithALogLine) {
    // Created before the bad calls, since it has to be in place when they log.
    engine::LogCapture capture;
    GameObject& object = Box("Person", {0.0f, 0.0f, 0.0f});
    Rigidbody& body = Body(object, {.useGravity = false});
    body.SetVelocity({1.0f, 0.0f, 0.0f});
    const float nan = std::nanf("");
    body.SetVelocity({nan, 0.0f, 0.0f});
    body.AddForce({0.0f, INFINITY, 0.0f}, ForceMode::Impulse);
    body.SetMass(nan);
    FixedSteps(5);
    // The rejected values leave the last good ones standing, so the velocity is still the 1.0 set
    // before them, and neither the infinite force nor the NaN mass has spoiled it.
    EXPECT_THAT(body.velocity(), Near(Vec3(1.0f, 0.0f, 0.0f), 1e-6f));
    EXPECT_TRUE(std::isfinite(object.transform().position().x));
    EXPECT_TRUE(capture.Contains("non-finite velocity"));
    EXPECT_TRUE(capture.Contains("non-finite force"));
}

}  // namespace

namespace {

TEST_F(PhysicsTest, BodyUnderAMovingBodyKeepsItsOwnSimulatedPose) {
    GameObject& parent = Box("Parent", {0.0f, 10.0f, 0.0f});
    GameObject& child = Place("Child", {3.0f, 0.0f, 0.0f}, &parent.transform());
    child.AddComponent<engine::BoxCollider>();
    Body(child, {.useGravity = false});  // registered first, written back last
    Body(parent);
    FixedSteps(50);
    // The parent falls about 5.0 in 50 steps, from 10 to about 5.
    EXPECT_LT(parent.transform().position().y, 6.0f);
    // Moving the parent's transform carries the child's along, so the child's own simulated pose
    // has to win. With gravity off, that is its starting place in the world, (3, 10, 0).
    EXPECT_THAT(child.transform().position(), Near(Vec3(3.0f, 10.0f, 0.0f), 1e-4f));
}

}  // namespace

// A lone collider off the origin of a body that cannot turn: found where it sits, turned with the
// object, and still there once the body may turn again.
TEST_F(PhysicsTest, AnOffsetColliderOnAFrozenBodyIsWhereItsObjectPutsIt) {
    GameObject& object = Place("Offset", {2.0f, 0.0f, 0.0f});
    object.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.center = {0.0f, 0.0f, 1.5f}});
    Rigidbody& body =
        Body(object, {.useGravity = false, .constraints = RigidbodyConstraints::FreezeRotation});
    body.SetVelocity({0.0f, 0.0f, 1.0f});
    Step(10);
    const Vec3 moved = object.transform().position();
    EXPECT_GT(moved.z, 0.1f);
    EXPECT_THAT(moved, Near(Vec3(2.0f, 0.0f, moved.z), 1e-5f));
    // The box is centred 1.5 ahead of the object in z, so the ray is cast down there and not at
    // the object's origin.
    auto hit = world().Raycast({moved.x, 5.0f, moved.z + 1.5f}, {0.0f, -1.0f, 0.0f}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, &object);
    // The body reports the object's origin, not the centre of its offset collider.
    EXPECT_THAT(body.position(), Near(moved, 1e-5f));

    // Stopped first, so that the next Step changes only the rotation and the position can still be
    // compared with moved.
    body.SetVelocity({0.0f, 0.0f, 0.0f});
    object.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), Vec3(0.0f, 1.0f, 0.0f)));
    body.SetConstraints(RigidbodyConstraints::None);
    Step();
    EXPECT_THAT(object.transform().position(), Near(moved, 1e-4f));
    // A quarter turn about y takes the offset from +z to +x, so the box is now found 1.5 to the
    // side.
    hit = world().Raycast({moved.x + 1.5f, 5.0f, moved.z}, {0.0f, -1.0f, 0.0f}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, &object);
    // The box now covers z only up to 0.5 from the origin, so a hit at 1.5 would mean that the old
    // placement was still in the world.
    EXPECT_FALSE(world().Raycast({moved.x, 5.0f, moved.z + 1.5f}, {0.0f, -1.0f, 0.0f}, 10.0f));
}

namespace {

// Each change has the world build the body anew before its next step; a velocity set and read
// right after it must be the moving body's.
struct RebuildCase {
    const char* name;
    // The step argument lets a change run a physics step in the middle of its work, which only the
    // KinematicForOneStep case does.
    std::function<void(GameObject&, Rigidbody&, const std::function<void()>& step)> change;
};

class VelocityAfterRebuild : public PhysicsTest, public testing::WithParamInterface<RebuildCase> {};

TEST_P(VelocityAfterRebuild, ReachesTheBodyThatMoves) {
    GameObject& object = Box("Person", {0.0f, 0.0f, 0.0f});
    Rigidbody& body = Body(object, {.useGravity = false});
    body.SetVelocity({0.0f, 0.0f, 3.0f});
    FixedSteps(2);
    // Taken before the change, so any movement during it counts as an error. In the case that
    // steps while kinematic, the old speed of 3 would shift z by 0.06.
    const Vec3 start = object.transform().position();
    GetParam().change(object, body, [this] { FixedSteps(1); });
    body.SetVelocity({1.0f, 0.0f, 0.0f});
    // No step has run since the change, so this reads back a velocity written while the rebuild
    // may still be pending.
    EXPECT_THAT(body.velocity(), Near(Vec3(1.0f, 0.0f, 0.0f), 1e-6f));
    FixedSteps(5);
    // Five steps at speed 1 give 0.1 in x. A leftover of the earlier velocity would show as 0.3 in
    // z.
    EXPECT_THAT(object.transform().position(), Near(start + Vec3(5 * h(), 0.0f, 0.0f), 1e-5f));
    EXPECT_THAT(body.velocity(), Near(Vec3(1.0f, 0.0f, 0.0f), 1e-6f));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, VelocityAfterRebuild,
    testing::Values(RebuildCase{"ObjectReactivated",
                                [](GameObject& o, Rigidbody&, auto&) {
                                    o.SetActive(false);
                                    o.SetActive(true);
                                }},
                    RebuildCase{"BodyReenabled",
                                [](GameObject&, Rigidbody& b, auto&) {
                                    b.SetEnabled(false);
                                    b.SetEnabled(true);
                                }},
                    RebuildCase{"KinematicAndBack",
                                [](GameObject&, Rigidbody& b, auto&) {
                                    b.SetIsKinematic(true);
                                    // Set while kinematic and replaced by the test afterwards;
                                    // none of it may turn up as movement in y.
                                    b.SetVelocity({0.0f, 2.0f, 0.0f});
                                    b.SetIsKinematic(false);
                                }},
                    RebuildCase{"KinematicForOneStep",
                                [](GameObject&, Rigidbody& b, auto& step) {
                                    b.SetIsKinematic(true);
                                    step();
                                    b.SetIsKinematic(false);
                                }},
                    RebuildCase{"ColliderAddedBelow",
                                [](GameObject& o, Rigidbody&, auto&) {
                                    // Gives the body a second collider through a child object, so
                                    // the body's make-up changes without a call on the body or on
                                    // the object that carries it.
                                    GameObject& part = o.scene().CreateGameObject("Part");
                                    part.transform().SetParent(&o.transform(), false);
                                    part.AddComponent<engine::SphereCollider>();
                                }},
                    RebuildCase{"LayerChanged", [](GameObject& o, Rigidbody&, auto&) { o.SetLayer(3); }}),
    [](const testing::TestParamInfo<RebuildCase>& info) { return std::string(info.param.name); });

}  // namespace

// The frozen axes of a body with an offset collider change in place: the steps move it along the
// axis now free and hold the one now frozen.
TEST_F(PhysicsTest, FrozenAxesOfAnOffsetBodyChangedInPlaceHoldFromTheNextStep) {
    GameObject& object = Place("Offset", {0.0f, 1.0f, 0.0f});
    object.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.center = {0.0f, 0.8f, 0.0f}});
    Rigidbody& body = Body(object, {.useGravity = false,
                                    .constraints = RigidbodyConstraints::FreezeRotation |
                                                   RigidbodyConstraints::FreezePositionY});
    body.SetVelocity({1.0f, 1.0f, 0.0f});
    FixedSteps(10);
    // Ten steps at speed 1 give x = 0.2, while the frozen y stays at 1.0 although the velocity set
    // had a y part.
    EXPECT_THAT(object.transform().position(), Near(Vec3(10 * h(), 1.0f, 0.0f), 1e-5f));

    body.SetConstraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionX);
    // Set again because the y part was dropped while that axis was frozen. Now y rises to 1.2 and
    // x has to stay at 0.2.
    body.SetVelocity({1.0f, 1.0f, 0.0f});
    FixedSteps(10);
    EXPECT_THAT(object.transform().position(), Near(Vec3(10 * h(), 1.0f + 10 * h(), 0.0f), 1e-5f));
}
