/*
 * Checks tween timing frame by frame: when a tween begins and ends, which curve it follows, and
 * how time scale, loops and relative targets change its values. Each test starts tweens, advances
 * the engine by a known time and compares values that can be worked out by hand at 60 frames a
 * second. Locals captured by reference are written during those steps.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "tests/engine/tween/TweenFixture.h"

using engine::Ease;
using engine::Vec3;

namespace {

class TweenTimingTest : public tweentest::TweenFixture {};

// Starts a 0.5 s wait and a 0.5 s tween in the same frame and notes the frame each one ends in.
class WaitAndTween : public engine::Component {
public:
    int64_t startFrame = 0;
    int64_t waitEndFrame = 0;
    int64_t tweenEndFrame = 0;
    int64_t delayEndFrame = 0;

protected:
    // All three timers start within this one call, so they share startFrame. The callbacks write
    // through the captured this, so the component has to be alive when they run.
    void Start() override {
        startFrame = Now();
        StartRoutine(Wait());
        auto& tweens = engine().Get<engine::TweenManager>();
        tweens.LocalMoveX(transform(), 1.0f, 0.5f).OnComplete([this] { tweenEndFrame = Now(); });
        tweens.DelayedCall(0.5f, [this] { delayEndFrame = Now(); }).SetLink(*this);
    }

private:
    engine::Routine Wait() {
        co_await engine::WaitSeconds(0.5f);
        waitEndFrame = Now();
    }
    int64_t Now() const { return engine().time().frameCount; }
};

TEST_F(TweenTimingTest, TweenDelayedCallAndWaitStartedTogetherEndInTheSameFrame) {
    auto& starter = Spawn().AddComponent<WaitAndTween>();
    Step();
    ASSERT_EQ(starter.startFrame, 1);
    EXPECT_FLOAT_EQ(starter.transform().localPosition().x, 0.0f) << "a new tween begins next frame";
    Simulate(1.0f);
    // 0.5 s is 30 frames, so with Start in frame 1 all three end in frame 31.
    EXPECT_EQ(starter.waitEndFrame, starter.startFrame + 30);
    EXPECT_EQ(starter.tweenEndFrame, starter.waitEndFrame);
    EXPECT_EQ(starter.delayEndFrame, starter.waitEndFrame);
    EXPECT_FLOAT_EQ(starter.transform().localPosition().x, 1.0f);
}

TEST_F(TweenTimingTest, TweenWithoutEaseFollowsOutQuad) {
    float value = 0.0f;
    auto tween = tweens().To<float>([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f);
    Step(30);
    // OutQuad at half time is 1 - 0.5 x 0.5 = 0.75, where a linear curve would give 0.5.
    EXPECT_NEAR(value, 0.75f, 1e-4f);
    Step(30);
    EXPECT_EQ(value, 1.0f);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTimingTest, StartValueIsReadWhenTheTweenBeginsAndRelativeAddsToIt) {
    auto& craft = Spawn("craft");
    craft.transform().SetLocalPosition({1, 2, 3});
    tweens().LocalMove(craft.transform(), {0, 30, 30}, 16.0f).SetRelative();
    craft.transform().SetLocalPosition({1, 2, 4});  // moved before the tween begins
    Step(8 * 60);
    // 8 of 16 s is half time, so 0.75 of 30 is added: y is 24.5 and z 26.5. A start value read at
    // the call would give z 25.5.
    EXPECT_NEAR(craft.transform().localPosition().y, 2.0f + 30.0f * 0.75f, 1e-3f);
    EXPECT_NEAR(craft.transform().localPosition().z, 4.0f + 30.0f * 0.75f, 1e-3f);
    Step(8 * 60);
    EXPECT_EQ(craft.transform().localPosition(), Vec3(1, 32, 34));
}

TEST_F(TweenTimingTest, TimeScaleZeroFreezesScaledTweensButNotUnscaledOnes) {
    float scaled = 0.0f;
    float unscaled = 0.0f;
    int scaledCalls = 0;
    int unscaledCalls = 0;
    tweens()
        .To<float>([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 1.0f)
        .SetEase(Ease::Linear);
    tweens()
        .To<float>([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetIgnoreTimeScale();
    tweens().DelayedCall(0.5f, [&] { ++scaledCalls; });
    tweens().DelayedCall(0.5f, [&] { ++unscaledCalls; }).SetIgnoreTimeScale();
    Step(15);
    engine().time().timeScale = 0.0f;
    // The unscaled pair goes on to frame 60 and ends, while the scaled pair stays at frame 15, a
    // quarter of the way.
    Step(45);
    EXPECT_NEAR(scaled, 0.25f, 1e-4f);
    EXPECT_EQ(unscaled, 1.0f);
    EXPECT_EQ(scaledCalls, 0);
    EXPECT_EQ(unscaledCalls, 1);
    engine().time().timeScale = 1.0f;
    // Scaled frames 16 to 30, which bring the 0.5 s call due.
    Step(15);
    EXPECT_EQ(scaledCalls, 1);
    Step(30);
    EXPECT_NEAR(scaled, 1.0f, 1e-5f);
}

TEST_F(TweenTimingTest, LoopsRestartFromTheStartValueAndCompleteOnceAtTheEnd) {
    auto& object = Spawn();
    object.transform().SetLocalPosition({2, 0, 0});
    int completions = 0;
    auto tween =
        tweens().LocalMoveX(object.transform(), 3.0f, 1.0f).SetEase(Ease::Linear).SetLoops(3).OnComplete([&] {
            ++completions;
        });
    Step(30);
    EXPECT_NEAR(object.transform().localPosition().x, 2.5f, 1e-4f);
    Step(45);  // 1.25 s: the second loop, from the start again
    EXPECT_NEAR(object.transform().localPosition().x, 2.25f, 1e-4f);
    Step(104);  // 2.983 s
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(tween.IsActive());
    // Frame 180, the last of three 1 s loops; only this one may complete the tween.
    Step();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(object.transform().localPosition().x, 3.0f);
    Step(60);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTimingTest, EndlessRelativeLoopRestartsFromTheSameStartEveryLoop) {
    auto& object = Spawn();
    auto tween =
        tweens().LocalMoveY(object.transform(), 1.0f, 0.5f).SetRelative().SetEase(Ease::Linear).SetLoops(-1);
    // 20 full loops and half of another. If each loop went on from where the last one ended, y
    // would be near 20.5 here.
    Simulate(10.25f);
    EXPECT_NEAR(object.transform().localPosition().y, 0.5f, 1e-3f);
    EXPECT_TRUE(tween.IsActive());
}

TEST_F(TweenTimingTest, OutBackLogoSlideOvershootsThenSettlesExactlyOnTarget) {
    auto& logo = Spawn("logo");
    logo.transform().SetLocalPosition({-700, 40, 0});
    tweens().LocalMoveX(logo.transform(), 0.0f, 0.35f).SetEase(Ease::OutBack);
    float highest = -1000.0f;
    int highestFrame = 0;
    for (int i = 1; i <= 30; ++i) {
        Step();
        if (logo.transform().localPosition().x > highest) {
            highest = logo.transform().localPosition().x;
            highestFrame = i;
        }
    }
    EXPECT_GT(highest, 60.0f);  // about 10 % of 700 past the target
    // The slide takes 21 frames. A peak at frame 12 gives 12 / 60 / 0.35 = 0.57, inside the
    // allowed 0.52 to 0.68. The loop's 30 frames run past the end, so the position below is the
    // final one.
    EXPECT_NEAR(highestFrame * kFrame / 0.35f, 0.6f, 0.08f);
    EXPECT_EQ(logo.transform().localPosition(), Vec3(0, 40, 0));
}

TEST_F(TweenTimingTest, SingleAxisMovesKeepTheOtherCoordinatesOthersSet) {
    auto& person = Spawn("person");
    auto& parent = Spawn("parent");
    person.transform().SetParent(&parent.transform());
    parent.transform().SetLocalPosition({0, 10, 0});
    tweens().MoveY(person.transform(), 14.0f, 1.0f).SetEase(Ease::Linear);
    Step(30);
    // Only x and z change, as the current y is passed back. A tween that wrote all three
    // coordinates would undo the 5 and the 7.
    person.transform().SetPosition({5, person.transform().position().y, 7});  // placement moves x and z
    Step(30);
    EXPECT_NEAR(person.transform().position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(person.transform().position().y, 14.0f, 1e-4f);
    EXPECT_NEAR(person.transform().position().z, 7.0f, 1e-4f);
}

}  // namespace
