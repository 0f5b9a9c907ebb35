/*
 * Checks when colliders share one collision shape and that the sharing never shows in the
 * simulation. The first tests ask a ShapeCache directly and compare the returned handles and the
 * count of live shapes. The later ones run whole scenes through PhysicsTest, where a resized
 * collider must leave its twin alone and a moving body must take its child objects along.
 */
#include "engine/physics/ShapeCache.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using engine::ColliderGeometry;
using engine::ShapeCache;
using engine::Vec3;

ColliderGeometry Box(Vec3 size) {
    return {.kind = ColliderGeometry::Kind::Box, .size = size};
}
ColliderGeometry Capsule(float radius, float height, int axis) {
    return {.kind = ColliderGeometry::Kind::Capsule, .radius = radius, .height = height, .axis = axis};
}
ColliderGeometry Sphere(float radius) {
    return {.kind = ColliderGeometry::Kind::Sphere, .radius = radius};
}

TEST(ShapeCacheTest, OneShapeForTheSameSizeAndAnotherForAnyDifference) {
    struct Case {
        const char* what;
        ColliderGeometry a;
        Vec3 scaleA;
        ColliderGeometry b;
        Vec3 scaleB;
        bool shared;
    };
    // What counts is the size after scaling: {2, 4, 6} at 0.5 equals {1, 2, 3} at 1, and a sphere
    // of radius 0.5 at scale 2 equals one of radius 1. A mirroring scale of -1 makes no
    // difference, while 0.001 more depth does. The capsule of height 0.6 and radius 0.3 has no
    // straight part left, yet it must stay apart from the sphere.
    const Case cases[] = {
        {"same box", Box({1, 2, 3}), Vec3(1), Box({1, 2, 3}), Vec3(1), true},
        {"a box scaled to the same size", Box({2, 4, 6}), Vec3(0.5f), Box({1, 2, 3}), Vec3(1), true},
        {"a mirrored box", Box({1, 2, 3}), Vec3(-1, 1, 1), Box({1, 2, 3}), Vec3(1), true},
        {"another box", Box({1, 2, 3}), Vec3(1), Box({1, 2, 3.001f}), Vec3(1), false},
        {"another scale", Box({1, 2, 3}), Vec3(1), Box({1, 2, 3}), Vec3(1, 1, 2), false},
        {"same capsule", Capsule(0.3f, 2, 1), Vec3(1), Capsule(0.3f, 2, 1), Vec3(1), true},
        {"a capsule along another axis", Capsule(0.3f, 2, 1), Vec3(1), Capsule(0.3f, 2, 2), Vec3(1), false},
        {"a sphere and a capsule of its radius", Sphere(0.3f), Vec3(1), Capsule(0.3f, 0.6f, 1), Vec3(1),
         false},
        {"same sphere", Sphere(0.5f), Vec3(2), Sphere(1.0f), Vec3(1), true},
    };
    for (const Case& c : cases) {
        ShapeCache cache;
        // Both handles live until the comparison, so the second request is made while the first
        // shape is still held.
        const auto a = cache.Get(c.a, c.scaleA);
        const auto b = cache.Get(c.b, c.scaleB);
        EXPECT_EQ(a == b, c.shared) << c.what;
    }
}

TEST(ShapeCacheTest, AShapeNoColliderHoldsAnyMoreIsMadeAfresh) {
    ShapeCache cache;
    auto first = cache.Get(Box({1, 1, 1}), Vec3(1));
    EXPECT_EQ(cache.liveCount(), 1u);
    // The test holds the one handle, so letting go of it must bring the live count to 0: the cache
    // itself may not keep a shape alive.
    first.reset();
    EXPECT_EQ(cache.liveCount(), 0u);
    const auto again = cache.Get(Box({1, 1, 1}), Vec3(1));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(cache.liveCount(), 1u);
}

TEST(ShapeCacheTest, ASizeThatIsNotANumberGetsAShapeOfItsOwn) {
    ShapeCache cache;
    // NaN is unequal even to itself, so a lookup by size cannot find the earlier entry. The
    // request must still end with a usable shape, not with null.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto a = cache.Get(Box({nan, 1, 1}), Vec3(1));
    const auto b = cache.Get(Box({nan, 1, 1}), Vec3(1));
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
}

using physics_test::PhysicsTest;

// Two bodies share their shape until one collider grows: that one then rests on its new size and
// the other keeps its own.
TEST_F(PhysicsTest, ResizingOneOfTwoAlikeCollidersLeavesTheOtherAsItWas) {
    Ground();
    engine::GameObject& a = Box("A", {-3.0f, 2.0f, 0.0f});
    engine::GameObject& b = Box("B", {3.0f, 2.0f, 0.0f});
    Body(a);
    Body(b);
    FixedSteps(100);
    EXPECT_NEAR(a.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(b.transform().position().y, 0.5f, 0.02f);
    // A cube of size 2 rests with its centre at 1.0 instead of 0.5. It is lifted to y = 3 first,
    // because growing at 0.5 would sink its lower face to -0.5, inside the floor.
    b.GetComponent<engine::BoxCollider>()->SetSize(Vec3(2.0f));
    b.transform().SetPosition({3.0f, 3.0f, 0.0f});
    FixedSteps(150);
    EXPECT_NEAR(a.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(b.transform().position().y, 1.0f, 0.02f);
}

// A body's clean pose moved in place by the step still carries what hangs below it.
TEST_F(PhysicsTest, WhatHangsBelowABodyUnderAnOffsettingParentFollowsEveryStep) {
    engine::GameObject& holder = Place("Holder", {5.0f, 1.0f, 0.0f});
    engine::GameObject& body = Place("Body", {0.0f, 0.0f, 0.0f}, &holder.transform());
    body.AddComponent<engine::BoxCollider>();
    // It has neither collider nor body, so it can move only through its parent's transform. It
    // starts at 1 - 2 = -1 in height.
    engine::GameObject& hanging = Place("Hanging", {0.0f, -2.0f, 0.0f}, &body.transform());
    engine::Rigidbody& rigid = Body(body, {.useGravity = false});
    rigid.SetVelocity({0.0f, 0.0f, 1.0f});
    for (int step = 1; step <= 5; ++step) {
        FixedSteps(1);
        // Set again after the step so that the next one starts from the same speed.
        rigid.SetVelocity({0.0f, 0.0f, 1.0f});
        const Vec3 at = body.transform().position();
        EXPECT_GT(at.z, 0.0f);
        // These comparisons are exact: a child pose left over from the step before would be off by
        // the whole distance moved in z.
        EXPECT_EQ(hanging.transform().position(), at + Vec3(0.0f, -2.0f, 0.0f)) << step;
        EXPECT_EQ(body.transform().localPosition(), at - holder.transform().position()) << step;
    }
}

}  // namespace
