/*
 * Checks what path a rotation takes, not just where it ends, by stopping part way and comparing
 * with a rotation built by hand. The modes differ in what they interpolate: Beyond360 runs through
 * the given angles including full turns, Shortest takes the smallest rotation between two
 * orientations, and PerAxisShorter picks the near way for each axis. Comparisons use the angle
 * between rotations or the distance round the circle, since one orientation can be written in
 * several ways.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "tests/engine/tween/TweenFixture.h"

using engine::Ease;
using engine::Quat;
using engine::QuatFromEuler;
using engine::RotateMode;
using engine::Vec3;
using tweentest::AngleBetween;
using tweentest::CircularDistance;

namespace {

class TweenRotationTest : public tweentest::TweenFixture {
protected:
    // The test framework builds a new fixture for each test, so the part always starts out freshly
    // spawned.
    engine::Transform& part = Spawn("part").transform();
};

// Built from axis and angle, so the expected value does not depend on the engine's Euler
// conversion.
Quat AboutX(float degrees) {
    return glm::angleAxis(glm::radians(degrees), Vec3(1, 0, 0));
}

TEST_F(TweenRotationTest, Beyond360MakesTheFullTurnAndEveryLoopRestarts) {
    auto spin = tweens()
                    .LocalRotate(part, {-360, 0, 0}, 3.0f, RotateMode::Beyond360)
                    .SetEase(Ease::Linear)
                    .SetLoops(-1);
    Step(45);  // a quarter of the turn
    // A quarter of -360 is -90, which reads back as 270. A shortest-way rotation would not move at
    // all, because -360 is the same orientation as the start.
    EXPECT_NEAR(part.localEulerAngles().x, 270.0f, 0.05f);
    EXPECT_LT(AngleBetween(part.localRotation(), AboutX(-90)), 0.05f);
    Step(45);
    EXPECT_LT(AngleBetween(part.localRotation(), AboutX(180)), 0.05f);
    Step(45);
    EXPECT_LT(AngleBetween(part.localRotation(), AboutX(90)), 0.05f);
    Step(90);  // 3.75 s: a quarter into the second turn
    EXPECT_LT(AngleBetween(part.localRotation(), AboutX(-90)), 0.05f);
    EXPECT_TRUE(spin.IsActive());
}

TEST_F(TweenRotationTest, Beyond360RotorTurnsOnceAboutItsVerticalAxis) {
    part.SetLocalEulerAngles({10, 0, 0});
    // The angles are absolute: x is 10 at both ends and stays there, while y runs from 0 to 360
    // and is at 180 after half of the 2 s.
    tweens().LocalRotate(part, {10, 360, 0}, 2.0f, RotateMode::Beyond360).SetEase(Ease::Linear);
    Step(60);
    EXPECT_LT(AngleBetween(part.localRotation(), QuatFromEuler({10, 180, 0})), 0.05f);
    Step(60);
    EXPECT_LT(AngleBetween(part.localRotation(), QuatFromEuler({10, 0, 0})), 0.05f);
}

TEST_F(TweenRotationTest, Beyond360ReadsAnAngleAHairBelow360AsZero) {
    part.SetLocalRotation(AboutX(-0.0005f));  // reads back as 359.9995
    // Taken literally, 359.9995 to -360 would be nearly two turns, and a quarter of that would
    // leave the part at 180 instead of -90.
    tweens().LocalRotate(part, {-360, 0, 0}, 3.0f, RotateMode::Beyond360).SetEase(Ease::Linear);
    Step(45);
    EXPECT_LT(AngleBetween(part.localRotation(), AboutX(-90)), 0.05f) << "one turn, not two";
}

TEST_F(TweenRotationTest, ShortestTakesTheShortWayAcrossTheWrap) {
    part.SetEulerAngles({0, 170, 0});
    const Quat target = QuatFromEuler({0, -170, 0});
    tweens().Rotate(part, {0, -170, 0}, 1.0f, RotateMode::Shortest).SetEase(Ease::Linear);
    float previous = AngleBetween(part.rotation(), target);
    // 170 to 190, which is the same as -170, makes 20 degrees; the other way round would be 340.
    EXPECT_NEAR(previous, 20.0f, 0.01f);
    for (int i = 0; i < 60; ++i) {
        Step();
        const float left = AngleBetween(part.rotation(), target);
        // The remaining angle may never grow, which rules out a detour; the small slack absorbs
        // the rounding of acos.
        EXPECT_LE(left, previous + 1e-3f);
        previous = left;
    }
    EXPECT_NEAR(CircularDistance(part.eulerAngles().y, 190.0f), 0.0f, 0.01f);
}

TEST_F(TweenRotationTest, WorldRotationEndsOnTargetUnderARotatedParent) {
    auto& gate = Spawn("gate").transform();
    auto& parent = Spawn("stage").transform();
    parent.SetEulerAngles({0, 35, 10});
    gate.SetParent(&parent);
    // The target is meant in world space, so the local rotation must make up for the parent's;
    // writing it directly as local would end up turned by the parent.
    tweens().Rotate(gate, {90, 0, 0}, 0.2f);
    Step(12);
    EXPECT_LT(AngleBetween(gate.rotation(), QuatFromEuler({90, 0, 0})), 0.01f);
}

TEST_F(TweenRotationTest, PerAxisShorterTurnsEachAxisAtMost180FromTheCurrentAngles) {
    part.SetEulerAngles({20, 350, 340});
    tweens().Rotate(part, {10, 10, 20}, 0.3f, RotateMode::PerAxisShorter).SetEase(Ease::Linear);
    Step(9);  // half way
    // Half way, x goes from 20 to 15, y from 350 through 360 to 370 is at 360, and z from 340 to
    // 380 is at 360 as well.
    const Vec3 half = part.eulerAngles();
    EXPECT_NEAR(CircularDistance(half.x, 15.0f), 0.0f, 0.01f);
    EXPECT_NEAR(CircularDistance(half.y, 0.0f), 0.0f, 0.01f) << "350 to 10 passes 0, not 180";
    EXPECT_NEAR(CircularDistance(half.z, 0.0f), 0.0f, 0.01f);
    Step(9);
    EXPECT_LT(AngleBetween(part.rotation(), QuatFromEuler({10, 10, 20})), 0.01f);
}

TEST_F(TweenRotationTest, GetterSetterQuaternionTweenTakesTheShortestWay) {
    Quat value = AboutX(10);
    tweens()
        .To<Quat>([&] { return value; }, [&](const Quat& q) { value = q; }, -AboutX(50), 1.0f)
        .SetEase(Ease::Linear);
    Step(30);  // the negated target is the same rotation: 20 degrees more, not 340
    // Half of the 40 degrees from 10 to 50 brings the value to 30.
    EXPECT_LT(AngleBetween(value, AboutX(30)), 0.01f);
}

}  // namespace
