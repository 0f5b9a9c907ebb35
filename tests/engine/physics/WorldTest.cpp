/*
 * Checks the physics world from outside: when it comes into being, how gravity acts, what raycasts
 * report and how many objects it holds as parts come and go. Tests build a small scene with the
 * PhysicsTest helpers, run a fixed number of steps and compare positions or ray hits with values
 * worked out by hand. Several of them change the hierarchy or a transform halfway, since colliders
 * below a body belong to that body and must follow it. Rays are mostly cast straight down from
 * above, so that their x and z pick out one part.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "tests/engine/physics/PhysicsFixture.h"

using engine::GameObject;
using engine::PhysicsWorld;
using engine::Vec3;
using physics_test::PhysicsTest;

namespace {

TEST_F(PhysicsTest, WorldIsCreatedByTheFirstColliderOrBody) {
    // Looked up with FindSystem, which may answer null, because the point is whether the world
    // exists yet.
    EXPECT_EQ(scene().FindSystem<PhysicsWorld>(), nullptr);
    Spawn("Empty");
    EXPECT_EQ(scene().FindSystem<PhysicsWorld>(), nullptr);
    Box("Box", {0.0f, 0.0f, 0.0f});
    ASSERT_NE(scene().FindSystem<PhysicsWorld>(), nullptr);
    EXPECT_EQ(world().objectCount(), 1);
    EXPECT_EQ(world().gravity(), Vec3(0.0f, -9.81f, 0.0f));
}

TEST_F(PhysicsTest, GravityIsSettableAndOnlyMovesBodiesThatUseIt) {
    world().SetGravity({0.0f, -2.0f, 0.0f});
    GameObject& falling = Box("Falling", {0.0f, 10.0f, 0.0f});
    GameObject& floating = Box("Floating", {5.0f, 10.0f, 0.0f});
    Body(falling);
    engine::Rigidbody& floater = Body(floating, {.useGravity = false});
    FixedSteps(50);
    // The fall is timed to last one second: 50 steps at an acceleration of -2 give a speed of -2.
    EXPECT_NEAR(falling.GetComponent<engine::Rigidbody>()->velocity().y, -2.0f, 1e-4f);
    // Compared exactly, since a body without gravity and without a push must not drift at all.
    EXPECT_EQ(floating.transform().position().y, 10.0f);

    floater.SetUseGravity(true);  // as the craft does when shot down
    // It starts this second from rest, so it reaches the same -2 that the other body had after its
    // first 50 steps.
    FixedSteps(50);
    EXPECT_NEAR(floater.velocity().y, -2.0f, 1e-4f);
}

TEST_F(PhysicsTest, RaycastFindsTheNearestColliderOnTheAskedLayersAndKinds) {
    Ground();
    Box("Sensor", {0.0f, 1.0f, 2.0f}, true);
    GameObject& wall = Box("Wall", {0.0f, 1.0f, 5.0f});
    GameObject& far = Box("Far", {0.0f, 1.0f, 8.0f});
    far.SetLayer(3);
    const Vec3 origin(0.0f, 1.0f, 0.0f);

    // The direction has length 2 on purpose: the distance must still come out in world units. The
    // wall is centred at z = 5 with half a unit of depth in front, hence 4.5. The sensor at z = 2
    // is nearer but is a trigger, which the default arguments leave out.
    auto hit = world().Raycast(origin, {0.0f, 0.0f, 2.0f}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, &wall);
    EXPECT_EQ(hit->collider, wall.GetComponent<engine::BoxCollider>());
    // The wall has a collider but no body, so the hit names none.
    EXPECT_EQ(hit->rigidbody, nullptr);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);

    // The last argument lets triggers count, so the nearer sensor now wins over the wall.
    hit = world().Raycast(origin, {0.0f, 0.0f, 1.0f}, 100.0f, PhysicsWorld::kAllLayers, true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), "Sensor");

    // The mask has one bit per layer: 1u << 3 admits layer 3 alone, and the ray passes through the
    // nearer wall.
    hit = world().Raycast(origin, {0.0f, 0.0f, 1.0f}, 100.0f, 1u << 3);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, &far);
    // A range of 4 ends half a unit before the wall's face at 4.5.
    EXPECT_FALSE(world().Raycast(origin, {0.0f, 0.0f, 1.0f}, 4.0f));
    // A direction of zero length points nowhere and must give no hit.
    EXPECT_FALSE(world().Raycast(origin, {0.0f, 0.0f, 0.0f}, 10.0f));

    // A static collider follows its transform when code moves or scales it, before any step.
    wall.transform().SetPosition({0.0f, 1.0f, 3.0f});
    wall.transform().SetLocalScale(Vec3(2.0f));
    // At scale 2 the box reaches 1 unit either side of its centre at z = 3, so its face is at 2.
    hit = world().Raycast(origin, {0.0f, 0.0f, 1.0f}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 2.0f, 1e-4f);
}

TEST_F(PhysicsTest, RaycastHitsAChildColliderOfABodyWhereTheBodyCarriedIt) {
    GameObject& craft = Place("Craft", {0.0f, 5.0f, 0.0f});
    // The body is added before its child colliders exist, so they have to join a body that is
    // already in the world.
    engine::Rigidbody& body = Body(craft, {.useGravity = false});
    GameObject& hull = Place("Hull", {0.0f, 0.0f, 1.0f}, &craft.transform());
    hull.AddComponent<engine::BoxCollider>();
    GameObject& tail = Place("Tail", {0.0f, 0.0f, -1.0f}, &craft.transform());
    tail.AddComponent<engine::SphereCollider>();
    body.SetVelocity({3.0f, 0.0f, 0.0f});
    FixedSteps(50);  // carried 3 units along x

    auto hit = world().Raycast({3.0f, 10.0f, -1.0f}, {0.0f, -1.0f, 0.0f}, 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, &tail);
    EXPECT_EQ(hit->rigidbody, &body);
    // The sphere keeps its default size, whose top lies 0.5 above the centre at y = 5.
    EXPECT_NEAR(hit->point.y, 5.5f, 1e-3f);
    hit = world().Raycast({3.0f, 10.0f, 1.0f}, {0.0f, -1.0f, 0.0f}, 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, &hull);
    // The hull began at x = 0, so a hit here would mean that its shape stayed behind when the body
    // moved.
    EXPECT_FALSE(world().Raycast({0.0f, 10.0f, 1.0f}, {0.0f, -1.0f, 0.0f}, 20.0f));
}

TEST_F(PhysicsTest, DestroyedAndDisabledPartsLeaveTheWorld) {
    GameObject& a = Box("A", {0.0f, 0.0f, 0.0f});
    GameObject& b = Box("B", {3.0f, 0.0f, 0.0f});
    Body(b);
    GameObject& child = Box("Child", {0.0f, 1.0f, 0.0f});
    // Until this line the child is an object of its own; under B its collider becomes part of B's
    // body and the count drops from 3 to 2.
    child.transform().SetParent(&b.transform(), false);
    EXPECT_EQ(world().objectCount(), 2);  // A, and B carrying its child's collider
    b.GetComponent<engine::Rigidbody>()->SetEnabled(false);
    EXPECT_EQ(world().objectCount(), 3);  // without the body, both of B's colliders are static
    scene().Destroy(b);
    // The count is read after a frame has run. Destroying B takes its child along, so 3 falls to
    // 1.
    Step();
    EXPECT_EQ(world().objectCount(), 1);
    // Disabling a collider takes it out at once, with no frame in between.
    a.GetComponent<engine::BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(world().objectCount(), 0);
}

// A part added to a body that has been moving for a while: the steps carry it from then on, and
// code moving it on the body moves its shape.
struct AddedPartCase {
    const char* name;
    bool trigger;
};

class PartAddedToAMovingBody : public PhysicsTest, public testing::WithParamInterface<AddedPartCase> {};

TEST_P(PartAddedToAMovingBody, IsCarriedAndFollowsItsTransform) {
    GameObject& craft = Box("Craft", {0.0f, 5.0f, 0.0f});
    engine::Rigidbody& body = Body(craft, {.useGravity = false});
    body.SetVelocity({3.0f, 0.0f, 0.0f});
    // The body has already left its starting place when the part arrives, so a shape placed
    // relative to the start would end up behind it.
    FixedSteps(10);
    GameObject& part = Place("Part", {0.0f, 0.0f, 2.0f}, &craft.transform());
    part.AddComponent<engine::SphereCollider>(engine::SphereColliderDesc{.isTrigger = GetParam().trigger});
    FixedSteps(40);  // carried 3 units along x in all
    const bool triggers = GetParam().trigger;
    // The trigger variant can be hit only when the ray asks for triggers, so the flag follows the
    // parameter. At z = 2 the ray misses the craft's own box, which ends at 0.5.
    auto hit = world().Raycast({3.0f, 10.0f, 2.0f}, {0.0f, -1.0f, 0.0f}, 20.0f,
                               engine::PhysicsWorld::kAllLayers, triggers);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, &part);
    EXPECT_EQ(hit->rigidbody, &body);

    part.transform().SetLocalPosition({0.0f, 0.0f, -2.0f});
    FixedSteps(1);
    // Read back because the extra step has carried the craft a little beyond x = 3.
    const float x = craft.transform().position().x;
    hit = world().Raycast({x, 10.0f, -2.0f}, {0.0f, -1.0f, 0.0f}, 20.0f, engine::PhysicsWorld::kAllLayers,
                          triggers);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, &part);
    // The old place on the body must be empty, otherwise the shape would have been copied rather
    // than moved.
    EXPECT_FALSE(world().Raycast({x, 10.0f, 2.0f}, {0.0f, -1.0f, 0.0f}, 20.0f,
                                 engine::PhysicsWorld::kAllLayers, triggers));
}

INSTANTIATE_TEST_SUITE_P(Parts, PartAddedToAMovingBody,
                         testing::Values(AddedPartCase{"Solid", false}, AddedPartCase{"Trigger", true}),
                         [](const testing::TestParamInfo<AddedPartCase>& info) {
                             // The case's name becomes part of the test's name, which GoogleTest
                             // allows to hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

}  // namespace

namespace {

// A collider below one body, moved under another that stands still while the first flies on: it
// stays where its transform is and reports the body it now moves with.
TEST_F(PhysicsTest, AColliderReparentedToAnotherBodyLeavesTheOneThatKeepsMoving) {
    engine::GameObject& flying = Place("Flying", {0.0f, 0.0f, 0.0f});
    engine::GameObject& standing = Place("Standing", {0.0f, 0.0f, 10.0f});
    engine::GameObject& part = Place("Part", {0.0f, 0.0f, 2.0f}, &flying.transform());
    part.AddComponent<engine::BoxCollider>();
    flying.AddComponent<engine::BoxCollider>();
    standing.AddComponent<engine::BoxCollider>();
    engine::Rigidbody& flyer = Body(flying, {.useGravity = false});
    engine::Rigidbody& stander = Body(standing, {.useGravity = false});
    flyer.SetVelocity({50.0f, 0.0f, 0.0f});
    FixedSteps(5);
    // By now the part has travelled with the first body, so its position differs from where it was
    // created.
    part.transform().SetParent(&standing.transform());
    FixedSteps(20);
    const Vec3 at = part.transform().position();
    // Shows that the first body really flew on. If the part's shape were still attached to it, the
    // ray below would find nothing at the part's transform.
    EXPECT_GT(flying.transform().position().x, at.x + 5.0f);
    const auto hit = world().Raycast({at.x, 5.0f, at.z}, {0.0f, -1.0f, 0.0f}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, part.GetComponent<engine::BoxCollider>());
    EXPECT_EQ(hit->rigidbody, &stander);
}

}  // namespace
