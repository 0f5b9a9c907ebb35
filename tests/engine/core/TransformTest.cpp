#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "tests/kit/SceneFixture.h"

namespace {

using engine::Vec3;

void ExpectVecNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(EulerTest, AxesFollowLeftHandedYUpConvention) {
    // +y turns forward towards +x; +x tips forward down; +z turns right towards up.
    ExpectVecNear(engine::QuatFromEuler({0, 90, 0}) * Vec3(0, 0, 1), {1, 0, 0});
    ExpectVecNear(engine::QuatFromEuler({90, 0, 0}) * Vec3(0, 0, 1), {0, -1, 0});
    ExpectVecNear(engine::QuatFromEuler({0, 0, 90}) * Vec3(1, 0, 0), {0, 1, 0});
}

TEST(EulerTest, AppliesZThenXThenY) {
    const engine::Quat combined = engine::QuatFromEuler({30, 40, 50});
    const engine::Quat manual = engine::QuatFromEuler({0, 40, 0}) * engine::QuatFromEuler({30, 0, 0}) *
                                engine::QuatFromEuler({0, 0, 50});
    ExpectVecNear(combined * Vec3(1, 2, 3), manual * Vec3(1, 2, 3));
}

TEST(EulerTest, ReadsBackInZeroTo360) {
    struct Case {
        Vec3 in;
        Vec3 out;
    };
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}}, {{-10, 0, 0}, {350, 0, 0}},       {{0, -90, 0}, {0, 270, 0}},
        {{0, 360, 0}, {0, 0, 0}},     {{350, 10, 200}, {350, 10, 200}}, {{90, 0, 0}, {90, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        ExpectVecNear(engine::EulerFromQuat(engine::QuatFromEuler(c.in)), c.out, 2e-2f);
    }
}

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
        const int value = a.Range(0, 2);
        EXPECT_TRUE(value == 0 || value == 1);
        EXPECT_EQ(value, b.Range(0, 2));
        const float f = a.Range(-0.5f, 0.5f);
        EXPECT_GE(f, -0.5f);
        EXPECT_LE(f, 0.5f);
        b.Range(-0.5f, 0.5f);
    }
    EXPECT_EQ(a.Range(3, 3), 3);
}

class TransformTest : public testkit::SceneFixture {};

TEST_F(TransformTest, ReparentingKeepsWorldPlacementOrLocalOnRequest) {
    auto& parent = Spawn("parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    auto& child = Spawn("child");
    child.transform().SetPosition({0, 1, 5});

    child.transform().SetParent(&parent.transform(), true);
    ExpectVecNear(child.transform().position(), {0, 1, 5});
    ExpectVecNear(child.transform().localPosition(), {-5, 1, -10});

    auto& other = Spawn("other");
    other.transform().SetLocalPosition({0, 0, 1});
    other.transform().SetParent(&parent.transform(), false);
    ExpectVecNear(other.transform().localPosition(), {0, 0, 1});
    ExpectVecNear(other.transform().position(), {11, 0, 0});
}

TEST_F(TransformTest, MovingAParentMovesChildrenAndMarksThemChanged) {
    auto& parent = Spawn("parent");
    auto& child = Spawn("child", &parent.transform());
    child.transform().SetLocalPosition({0, -1.3f, 0});
    child.transform().ClearChanged();
    parent.transform().SetPosition({2, 3, 4});
    EXPECT_TRUE(child.transform().hasChanged());
    ExpectVecNear(child.transform().position(), {2, 1.7f, 4});
}

}  // namespace
