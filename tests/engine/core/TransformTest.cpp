/*
 * Checks the angle, rounding and random helpers on their own, then the transform hierarchy in a
 * scene. The hierarchy tests set local or world values and read back the other kind, against
 * numbers worked by hand or against ComposedMatrix, which rebuilds a placement from local values
 * alone. In the tests that move a parent repeatedly, the order of moves, reads and ClearChanged
 * calls is the point: each sets up a state that the next move has to get past.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "tests/kit/SceneFixture.h"

namespace {

using engine::Vec3;

// The tolerance holds for each axis by itself, not for the distance between the points.
void ExpectVecNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(EulerTest, AxesFollowLeftHandedYUpConvention) {
    // +y turns forward towards +x; +x tips forward down; +z turns right towards up.
    ExpectVecNear(engine::QuatFromEuler({0, 90, 0}) * Vec3(0, 0, 1), {1, 0, 0});
    // Tipped down by 90 degrees, forward (0, 0, 1) ends up pointing at -y.
    ExpectVecNear(engine::QuatFromEuler({90, 0, 0}) * Vec3(0, 0, 1), {0, -1, 0});
    ExpectVecNear(engine::QuatFromEuler({0, 0, 90}) * Vec3(1, 0, 0), {0, 1, 0});
}

TEST(EulerTest, AppliesZThenXThenY) {
    const engine::Quat combined = engine::QuatFromEuler({30, 40, 50});
    // In a quaternion product the rightmost factor acts first: 50 about z, then 30 about x, then
    // 40 about y. The three angles differ, so another order would land the vector elsewhere.
    const engine::Quat manual = engine::QuatFromEuler({0, 40, 0}) * engine::QuatFromEuler({30, 0, 0}) *
                                engine::QuatFromEuler({0, 0, 50});
    ExpectVecNear(combined * Vec3(1, 2, 3), manual * Vec3(1, 2, 3));
}

TEST(EulerTest, ReadsBackInZeroTo360) {
    struct Case {
        Vec3 in;
        Vec3 out;
    };
    // Negative angles come back a full turn higher (-10 as 350) and 360 comes back as 0. At x = 90
    // the y and z turns share one axis, so many angle pairs describe the same rotation; the
    // expected reading has both at 0.
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}}, {{-10, 0, 0}, {350, 0, 0}},       {{0, -90, 0}, {0, 270, 0}},
        {{0, 360, 0}, {0, 0, 0}},     {{350, 10, 200}, {350, 10, 200}}, {{90, 0, 0}, {90, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        // The comparison does not wrap around: 359.99 where 0 is expected fails, although it is
        // nearly the same angle. The tolerance is in degrees and wider than the default, to allow
        // for the trip through a quaternion.
        ExpectVecNear(engine::EulerFromQuat(engine::QuatFromEuler(c.in)), c.out, 2e-2f);
    }
}

// Halves go to the even neighbour, so 1.5 and 2.5 both give 2, while 2.6 is no tie and goes to the
// nearest, 3.
TEST(MathTest, RoundToEvenBreaksTiesToEven) {
    EXPECT_EQ(engine::RoundToEven(0.5f), 0);
    EXPECT_EQ(engine::RoundToEven(1.5f), 2);
    EXPECT_EQ(engine::RoundToEven(2.5f), 2);
    EXPECT_EQ(engine::RoundToEven(2.6f), 3);
    EXPECT_EQ(engine::RoundToEven(-0.5f), 0);
}

TEST(RandomTest, RangesStayInBoundsAndRepeatForASeed) {
    engine::Random a(7);
    engine::Random b(7);
    for (int i = 0; i < 1000; ++i) {
        // The whole-number range leaves out its upper bound, so only 0 and 1 can come. The float
        // range below is allowed to touch both ends.
        const int value = a.Range(0, 2);
        EXPECT_TRUE(value == 0 || value == 1);
        EXPECT_EQ(value, b.Range(0, 2));
        const float f = a.Range(-0.5f, 0.5f);
        EXPECT_GE(f, -0.5f);
        EXPECT_LE(f, 0.5f);
        // The result is not needed, but the draw is: it keeps b in step with a, so that the next
        // round compares the same place in both sequences.
        b.Range(-0.5f, 0.5f);
    }
    // An empty range gives its lower bound, although the upper one is normally left out.
    EXPECT_EQ(a.Range(3, 3), 3);
}

class TransformTest : public testkit::SceneFixture {};

TEST_F(TransformTest, ReparentingKeepsWorldPlacementOrLocalOnRequest) {
    auto& parent = Spawn("parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    auto& child = Spawn("child");
    child.transform().SetPosition({0, 1, 5});

    // Keeps the world position, so the local one is recomputed. From the parent at (10, 0, 0) the
    // child lies at (-10, 1, 5). The parent's 90 degree turn makes world +x its local +z and world
    // +z its local -x, which gives (-5, 1, -10).
    child.transform().SetParent(&parent.transform(), true);
    ExpectVecNear(child.transform().position(), {0, 1, 5});
    ExpectVecNear(child.transform().localPosition(), {-5, 1, -10});

    auto& other = Spawn("other");
    other.transform().SetLocalPosition({0, 0, 1});
    // Keeps the local position, so the object moves in the world: one unit along the parent's
    // forward, now +x, from (10, 0, 0) is (11, 0, 0).
    other.transform().SetParent(&parent.transform(), false);
    ExpectVecNear(other.transform().localPosition(), {0, 0, 1});
    ExpectVecNear(other.transform().position(), {11, 0, 0});
}

TEST_F(TransformTest, MovingAParentMovesChildrenAndMarksThemChanged) {
    auto& parent = Spawn("parent");
    auto& child = Spawn("child", &parent.transform());
    child.transform().SetLocalPosition({0, -1.3f, 0});
    // Cleared after the child's own move, so the flag seen below can only come from the parent's.
    child.transform().ClearChanged();
    parent.transform().SetPosition({2, 3, 4});
    EXPECT_TRUE(child.transform().hasChanged());
    ExpectVecNear(child.transform().position(), {2, 1.7f, 4});
}

// The reference placement: the product of every level's translate * rotate * scale matrix.
engine::Mat4 ComposedMatrix(const engine::Transform& t) {
    // Built from local values only, without the world getters under test. Scale acts first, then
    // rotation, then translation.
    const engine::Mat4 local = glm::translate(engine::Mat4(1.0f), t.localPosition()) *
                               glm::mat4_cast(t.localRotation()) *
                               glm::scale(engine::Mat4(1.0f), t.localScale());
    // Climbs to the root by recursion. The parent's matrix stands on the left, so a point goes
    // through the leaf's own placement first and the root's last.
    return t.parent() ? ComposedMatrix(*t.parent()) * local : local;
}

// Compares every way of reading a world placement with the reference: matrix, position, point
// conversion and rotation. The conversion there and back needs an invertible matrix, so no level
// may have a scale of 0 on any axis.
void ExpectPlacedAsComposed(const engine::Transform& t) {
    const engine::Mat4 reference = ComposedMatrix(t);
    for (int column = 0; column < 4; ++column)
        ExpectVecNear(Vec3(t.localToWorldMatrix()[column]), Vec3(reference[column]));
    // The fourth column of the matrix holds the translation, which is the world position.
    ExpectVecNear(t.position(), Vec3(reference[3]));
    const Vec3 point(0.3f, -1.2f, 2.5f);
    ExpectVecNear(t.TransformPoint(point), Vec3(reference * engine::Vec4(point, 1.0f)));
    ExpectVecNear(t.InverseTransformPoint(t.TransformPoint(point)), point);
    // The world rotation is every level's rotation in turn, whatever the scales.
    engine::Quat rotation = t.localRotation();
    // Each parent's rotation is put on the left, so the leaf's own still acts first.
    for (const engine::Transform* up = t.parent(); up; up = up->parent())
        rotation = up->localRotation() * rotation;
    // Rotated axes are compared rather than quaternions, because q and -q are the same rotation.
    // Two axes are enough to fix the third.
    ExpectVecNear(t.rotation() * Vec3(0, 0, 1), rotation * Vec3(0, 0, 1));
    ExpectVecNear(t.rotation() * Vec3(0, 1, 0), rotation * Vec3(0, 1, 0));
}

// One level's placement relative to its parent, with the rotation as Euler angles in degrees.
struct Level {
    Vec3 position;
    Vec3 degrees;
    Vec3 scale;
};
// The name goes into the trace, to tell which case failed.
struct ChainCase {
    const char* name;
    Level top;
    Level middle;
};

// Three levels, the leaf rotated and scaled; the top and middle as each case says. Checked, then
// the top moved and checked again so a stale cached pose shows.
TEST_F(TransformTest, WorldPlacementMatchesTheComposedMatricesAtEveryLevel) {
    // Turned levels under or above unevenly scaled ones are the hard cases: their product can be
    // sheared, which no single position, rotation and scale can express. That is why the check is
    // against whole matrices.
    const ChainCase cases[] = {
        {"identity parents", {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}}, {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}}},
        {"moved and turned", {{4, 1, -3}, {0, 90, 0}, {1, 1, 1}}, {{0, 2, 1}, {30, 0, 10}, {1, 1, 1}}},
        {"uniform scales", {{1, 0, 2}, {0, 45, 0}, {2, 2, 2}}, {{0, 1, 0}, {10, 0, 0}, {0.5f, 0.5f, 0.5f}}},
        {"non-uniform top, turned middle",
         {{0, 0, 5}, {0, 0, 0}, {1, 3, 0.5f}},
         {{1, 1, 0}, {0, 0, 40}, {1, 1, 1}}},
        {"non-uniform middle",
         {{2, 0, 0}, {0, 30, 0}, {1, 1, 1}},
         {{0, 1, 0}, {0, 0, 0}, {0.25f, 0.3f, 0.25f}}},
        {"mirrored top", {{0, 0, 0}, {0, 0, 0}, {-1, -1, -1}}, {{1, 2, 3}, {0, 20, 0}, {1, 1, 1}}},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto& top = Spawn("top");
        auto& middle = Spawn("middle", &top.transform());
        auto& leaf = Spawn("leaf", &middle.transform());
        // Each pair holds a pointer to the object and a copy of its level, so the setters reach
        // the real transforms.
        for (auto [object, level] : {std::pair{&top, c.top}, std::pair{&middle, c.middle}}) {
            object->transform().SetLocalPosition(level.position);
            object->transform().SetLocalEulerAngles(level.degrees);
            object->transform().SetLocalScale(level.scale);
        }
        leaf.transform().SetLocalPosition({0.5f, -1, 2});
        leaf.transform().SetLocalEulerAngles({0, 60, 15});
        leaf.transform().SetLocalScale({1.5f, 0.5f, 1});
        // Besides checking, this reads the world placement of all three levels, so anything cached
        // is filled before the top moves.
        for (const auto* object : {&top, &middle, &leaf}) ExpectPlacedAsComposed(object->transform());

        // Only the top is touched here; the leaf, two levels down, must still follow.
        top.transform().SetLocalPosition(c.top.position + Vec3(3, -2, 7));
        top.transform().SetLocalEulerAngles(c.top.degrees + Vec3(0, 25, 0));
        ExpectPlacedAsComposed(leaf.transform());
        // Placing the leaf in world space lands it there whatever its parents are.
        leaf.transform().SetPosition({9, 8, 7});
        ExpectVecNear(leaf.transform().position(), {9, 8, 7});
        // The reference uses local values, so this proves that SetPosition stored a local position
        // which leads back to the world point.
        ExpectPlacedAsComposed(leaf.transform());
    }
}

// Moving a parent again while nothing read its subtree in between must still reach every level:
// a grandchild whose change flag was cleared, and one below a middle level that was read.
TEST_F(TransformTest, MovingAParentTwiceReachesEveryLevelAgain) {
    auto& top = Spawn("top");
    auto& middle = Spawn("middle", &top.transform());
    auto& leaf = Spawn("leaf", &middle.transform());
    leaf.transform().SetLocalPosition({0, -1, 0});
    top.transform().SetPosition({1, 0, 0});
    // The flag is cleared without reading the leaf's position, so its placement is still out of
    // date from the move to x = 1. The move to x = 2 must raise the flag again all the same.
    leaf.transform().ClearChanged();
    top.transform().SetPosition({2, 0, 0});
    EXPECT_TRUE(leaf.transform().hasChanged());
    ExpectVecNear(leaf.transform().position(), {2, -1, 0});

    top.transform().SetPosition({3, 0, 0});
    // Reading the middle brings that level up to date while the leaf below it has not been read
    // since the move. The next move must not stop at either of them.
    ExpectVecNear(middle.transform().position(), {3, 0, 0});
    middle.transform().ClearChanged();
    leaf.transform().ClearChanged();
    top.transform().SetPosition({4, 0, 0});
    EXPECT_TRUE(middle.transform().hasChanged());
    EXPECT_TRUE(leaf.transform().hasChanged());
    // The top's x of 4 plus the leaf's own offset of -1 in y, with the middle adding nothing.
    ExpectVecNear(leaf.transform().position(), {4, -1, 0});

    // The parent's own flag cleared (as physics does after writing a body back), then only its
    // child read: the next move still reaches both levels.
    top.transform().SetPosition({5, 0, 0});
    top.transform().ClearChanged();
    // Only the middle is read, so the three levels are in different states when the top moves
    // again.
    ExpectVecNear(middle.transform().position(), {5, 0, 0});
    top.transform().SetPosition({6, 0, 0});
    EXPECT_TRUE(leaf.transform().hasChanged());
    ExpectVecNear(middle.transform().position(), {6, 0, 0});
    ExpectVecNear(leaf.transform().position(), {6, -1, 0});
}

}  // namespace
