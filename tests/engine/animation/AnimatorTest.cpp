/*
 * Checks how an animator plays states, takes transitions and reports time, by driving it as a
 * caller would and reading the result back after a known number of frames. The fixture gives its
 * tests one animator on a small two-layer controller. Play changes the state at once, while
 * triggers and bools wait for the next step, so the order of calls and steps decides the outcome.
 * Later tests build a larger controller, run many animators side by side, and check the
 * controller's builder and the name hash without a scene.
 */
#include "engine/animation/Animator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/core/Log.h"
#include "tests/kit/SceneFixture.h"

using engine::Animator;
using engine::AnimatorController;
using testing::ElementsAre;

namespace {

// Seconds in one step. The test with many runners adds this up and compares floats for equality,
// so it must match the delta of the fixture's Step exactly.
constexpr float kFrame = 1.0f / 60.0f;

// A person: runs in a loop, falls on a trigger from any state, attacks while a bool is on. A second
// layer holds a one-shot pulse that returns to its idle state when it ends; both layers have an "Idle".
std::shared_ptr<const AnimatorController> PersonController() {
    auto controller = std::make_shared<AnimatorController>("Person");
    controller->AddTrigger("Fall").AddBool("Attack");
    auto& base = controller->AddLayer("Base");
    base.AddState("Idle", 1.0f, true).AddState("Run", 1.0f, true).AddState("Attack", 0.5f, true);
    base.AddState("Fall", 0.5f, false);
    // There is no ToSelf here, so while Fall plays this transition is passed over and leaves the
    // trigger set. No transition leads out of Fall either; leaving it takes a Play.
    base.AddTransitionFromAnyState("Fall").IfTrigger("Fall");
    base.AddTransition("Run", "Attack").IfBool("Attack", true);
    base.AddTransition("Attack", "Run").IfBool("Attack", false);
    auto& add = controller->AddLayer("Add");
    add.AddState("Idle", 1.0f, true).AddState("Pulse", 0.5f, false);
    add.AddTransition("Pulse", "Idle");  // no condition: leaves at the pulse's end
    return controller;
}

class AnimatorTest : public testkit::SceneFixture {
protected:
    // Spawn is usable in the initialiser because the SceneFixture base is constructed before the
    // members.
    AnimatorTest() : animator(Spawn("Body").AddComponent<Animator>(PersonController())) {}

    std::string_view State(int layer = 0) const { return animator.GetCurrentStateInfo(layer).name; }
    // Time is counted in lengths of the state, not in seconds: 0.2 s into the 0.5 s Fall reads
    // 0.4.
    float Time(int layer = 0) const { return animator.GetCurrentStateInfo(layer).normalizedTime; }

    Animator& animator;
};

TEST_F(AnimatorTest, StartsInEachLayersDefaultStateAtTimeZero) {
    EXPECT_EQ(State(0), "Idle");
    EXPECT_EQ(State(1), "Idle");
    EXPECT_EQ(Time(0), 0.0f);
    const auto info = animator.GetCurrentStateInfo(1);
    EXPECT_EQ(info.fullPath, "Add.Idle");
    EXPECT_EQ(info.fullPathHash, Animator::StringToHash("Add.Idle"));
    EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Idle"));
    EXPECT_FALSE(animator.GetCurrentStateInfo(2).valid());
}

TEST_F(AnimatorTest, FallTriggerLeavesTheRunLoopOnTheNextStepAndIsConsumed) {
    animator.Play("Run");
    Simulate(0.5f);
    animator.SetTrigger("Fall");
    EXPECT_EQ(State(), "Run");  // a trigger waits for the animator's step
    Step();
    EXPECT_EQ(State(), "Fall");
    // The step that takes the transition enters Fall at exactly 0, with none of that frame's time
    // carried over.
    EXPECT_FLOAT_EQ(Time(), 0.0f);
    EXPECT_FALSE(animator.IsTriggerSet("Fall"));

    // Once in Fall, a new trigger finds no transition (no self-transition) and stays set.
    Step();
    animator.SetTrigger("Fall");
    Step();
    EXPECT_EQ(State(), "Fall");
    // Two steps have passed since Fall was entered: 2/60 s over a length of 0.5 s is about 0.067.
    // A restart by the second trigger would have read 0.
    EXPECT_NEAR(Time(), 2 * kFrame / 0.5f, 1e-5f);
    EXPECT_TRUE(animator.IsTriggerSet("Fall"));
    animator.ResetTrigger("Fall");
    EXPECT_FALSE(animator.IsTriggerSet("Fall"));
}

TEST_F(AnimatorTest, AttackBoolSwitchesBothWays) {
    animator.Play("Run");
    animator.SetBool("Attack", true);
    EXPECT_TRUE(animator.GetBool("Attack"));
    Step();
    EXPECT_EQ(State(), "Attack");
    Step(10);
    EXPECT_EQ(State(), "Attack");  // a bool is not consumed and no transition loops back
    animator.SetBool("Attack", false);
    Step();
    EXPECT_EQ(State(), "Run");
    EXPECT_FALSE(animator.GetBool("Attack"));
}

TEST_F(AnimatorTest, NormalisedTimeCountsLoopsAndStopsAtTheEndOfAOneShot) {
    animator.Play("Run");
    Simulate(0.5f);
    EXPECT_NEAR(Time(), 0.5f, 1e-4f);
    Simulate(1.0f);
    EXPECT_NEAR(Time(), 1.5f, 1e-4f);  // a loop keeps counting
    animator.Play("Fall");
    // Two seconds are four lengths of Fall, yet its time stops at 1 because it does not loop.
    Simulate(2.0f);
    EXPECT_FLOAT_EQ(Time(), 1.0f);
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesTimeAndTransitions) {
    animator.Play("Run", 0, 0.25f);
    engine().time().timeScale = 0.0f;
    // Set while time stands still, the trigger is not lost: it waits through the thirty frozen
    // steps and fires on the first step after the scale is back at 1.
    animator.SetTrigger("Fall");
    Step(30);
    EXPECT_EQ(State(), "Run");
    EXPECT_FLOAT_EQ(Time(), 0.25f);
    engine().time().timeScale = 1.0f;
    Step();
    EXPECT_EQ(State(), "Fall");
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsItsStateAndCarriesOnWhenEnabled) {
    animator.Play("Run", 0, 0.25f);
    animator.SetEnabled(false);
    Step(30);
    EXPECT_FLOAT_EQ(Time(), 0.25f);
    animator.SetEnabled(true);
    // Fifteen frames add 0.25 to the 0.25 held. Had the thirty disabled frames counted, the time
    // would be 1.0.
    Step(15);
    EXPECT_NEAR(Time(), 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, PlayAtANormalisedTimeTakesEffectAtOnce) {
    animator.Play("Run", -1, 0.6f);
    EXPECT_EQ(State(), "Run");
    EXPECT_FLOAT_EQ(Time(), 0.6f);
    Step(6);
    EXPECT_NEAR(Time(), 0.7f, 1e-4f);
}

struct PlayCase {
    const char* name;
    const char* playing;  // played from 0, then advanced
    float advance;        // seconds
    float playTime;       // the time given to the second Play
    float expectedTime;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PlayCase.
void PrintTo(const PlayCase& c, std::ostream* os) {
    *os << c.name;
}

class PlayRestartTest : public AnimatorTest, public testing::WithParamInterface<PlayCase> {};

TEST_P(PlayRestartTest, SecondPlayOfTheSameState) {
    const PlayCase& c = GetParam();
    animator.Play(c.playing, 0, 0.0f);
    Simulate(c.advance);
    // No step follows, so the time read is what Play itself left. After 1 s the 0.5 s Fall has
    // stopped at 1.0 and kNoRestart starts it from 0; after 0.2 s it is at 0.4 and carries on.
    animator.Play(c.playing, 0, c.playTime);
    EXPECT_EQ(State(), c.playing);
    EXPECT_NEAR(Time(), c.expectedTime, 1e-4f);
}

// The negative row shows that -2.0 is not taken as kNoRestart, which would have left the loop at
// 0.3. Row names become test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Animator, PlayRestartTest,
    testing::Values(PlayCase{"LoopCarriesOnWithoutRestart", "Run", 0.3f, Animator::kNoRestart, 0.3f},
                    PlayCase{"LoopRestartsAtAnExplicitZero", "Run", 0.3f, 0.0f, 0.0f},
                    PlayCase{"LoopJumpsToAnExplicitTime", "Run", 0.3f, 0.8f, 0.8f},
                    PlayCase{"RunningOneShotCarriesOn", "Fall", 0.2f, Animator::kNoRestart, 0.4f},
                    PlayCase{"FinishedOneShotStartsAgain", "Fall", 1.0f, Animator::kNoRestart, 0.0f},
                    PlayCase{"NegativeTimeCountsAsZero", "Run", 0.3f, -2.0f, 0.0f},
                    PlayCase{"OneShotTimeIsCappedAtItsEnd", "Fall", 0.1f, 3.0f, 1.0f}),
    [](const testing::TestParamInfo<PlayCase>& info) { return info.param.name; });

TEST_F(AnimatorTest, PlayingAnotherStateWithoutRestartStartsItFromZero) {
    animator.Play("Run", 0, 0.5f);
    // Without a time, Play carries on only in a state that is already playing. Attack is not, so
    // Run's 0.5 does not pass over to it.
    animator.Play("Attack");
    EXPECT_EQ(State(), "Attack");
    EXPECT_FLOAT_EQ(Time(), 0.0f);
}

TEST_F(AnimatorTest, FullPathHashWithoutALayerFindsTheLayerThatHoldsIt) {
    animator.Play(Animator::StringToHash("Add.Idle"), -1, 0.5f);
    EXPECT_FLOAT_EQ(Time(1), 0.5f);
    EXPECT_FLOAT_EQ(Time(0), 0.0f);  // the first layer's "Idle" is another state

    animator.Play(Animator::StringToHash("Pulse"), -1, 0.0f);  // short name, only in the second layer
    EXPECT_EQ(State(1), "Pulse");
    EXPECT_TRUE(animator.HasState(1, Animator::StringToHash("Add.Pulse")));
    // HasState takes the hash of either the full path or the short name, but looks only in the
    // layer given.
    EXPECT_FALSE(animator.HasState(0, Animator::StringToHash("Pulse")));
}

TEST_F(AnimatorTest, ReplayingTheFirstLayersStateByItsFullPathKeepsItOnThatLayer) {
    animator.Play("Run", 0, 0.1f);
    const auto playing = animator.GetCurrentStateInfo(0);
    animator.Play(playing.fullPathHash, -1, 0.65f);
    EXPECT_EQ(State(0), "Run");
    EXPECT_FLOAT_EQ(Time(0), 0.65f);
    EXPECT_EQ(State(1), "Idle");
}

TEST_F(AnimatorTest, OneShotWithoutConditionLeavesAtItsEnd) {
    animator.Play("Pulse");
    Simulate(0.25f);
    animator.Play("Pulse");  // already playing: carries on
    EXPECT_NEAR(Time(1), 0.5f, 1e-4f);
    // This brings Pulse from 0.5 to 1.0, and the step that reaches the end also takes the
    // transition, so Idle is current with no further step.
    Simulate(0.25f);
    EXPECT_EQ(State(1), "Idle");
    animator.Play("Pulse");  // no longer playing: starts again
    EXPECT_EQ(State(1), "Pulse");
    EXPECT_FLOAT_EQ(Time(1), 0.0f);
}

TEST_F(AnimatorTest, MissingStatesAndParametersLogOneLineEachAndChangeNothing) {
    animator.Play("Run", 0, 0.4f);
    engine::LogCapture log;
    animator.Play("Escape");
    // Pulse belongs to "Add", so no layer holds this full path.
    animator.Play(Animator::StringToHash("Base.Pulse"), -1, 0.0f);
    animator.Play("Pulse", 0, 0.0f);  // exists, but not on the layer named
    animator.Play("Run", 5, 0.0f);
    animator.SetTrigger("Attack");  // a bool, not a trigger
    animator.SetBool("Nope", true);
    EXPECT_EQ(log.lines().size(), 6u);
    EXPECT_EQ(log.Count("no state \"Escape\" in controller \"Person\""), 1u);
    EXPECT_EQ(log.Count("no layer 5"), 1u);
    EXPECT_EQ(log.Count("no trigger \"Attack\""), 1u);
    EXPECT_EQ(State(), "Run");
    EXPECT_FLOAT_EQ(Time(), 0.4f);
    EXPECT_FALSE(animator.GetBool("Attack"));
}

TEST_F(AnimatorTest, AnimatorWithoutControllerLogsAndReportsNothing) {
    auto& bare = Spawn("Bare").AddComponent<Animator>();
    engine::LogCapture log;
    bare.Play("Run");
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_FALSE(bare.GetCurrentStateInfo(0).valid());
    // Getting through this step without a controller is itself the check; no expectation follows
    // it.
    Step();
}

// Layers and parameters past the few an animator holds in itself live elsewhere: each must still
// be its own, with its default, set, read and consumed alone.
TEST_F(AnimatorTest, ManyLayersAndParametersEachKeepTheirOwnState) {
    constexpr int kParameters = 70;
    constexpr int kLayers = 4;
    auto controller = std::make_shared<AnimatorController>("Many");
    const auto name = [](int i) { return "p" + std::to_string(i); };
    for (int i = 0; i < kParameters; ++i) {
        // Even numbers are triggers. Odd ones are bools whose default alternates: p1, p5 and p69
        // start true, p3 and p63 start false.
        if (i % 2 == 0) {
            controller->AddTrigger(name(i));
        } else {
            controller->AddBool(name(i), i % 4 == 1);
        }
    }
    // Layer l leaves "Rest" for "Go" on the trigger or bool of its own parameter.
    const std::vector<int> watched = {0, 63, 64, 69};
    for (int l = 0; l < kLayers; ++l) {
        auto& layer = controller->AddLayer("L" + std::to_string(l));
        layer.AddState("Rest", 1.0f, true).AddState("Go", 1.0f, true);
        const int p = watched[static_cast<size_t>(l)];
        if (p % 2 == 0) {
            layer.AddTransition("Rest", "Go").IfTrigger(name(p));
        } else {
            // The bool waited for is the opposite of its default, so no layer leaves before its
            // turn: p63 starts false and needs true, p69 starts true and needs false.
            layer.AddTransition("Rest", "Go").IfBool(name(p), p % 4 != 1);
        }
    }
    Animator& many = Spawn("Many").AddComponent<Animator>(controller);
    for (int i = 1; i < kParameters; i += 2) EXPECT_EQ(many.GetBool(name(i)), i % 4 == 1) << name(i);

    for (int l = 0; l < kLayers; ++l) {
        SCOPED_TRACE(l);
        const int p = watched[static_cast<size_t>(l)];
        Step();
        // Layer l must still rest here, while the lower ones stay in Go, which has no way out. A
        // parameter that changed another one's value could move a layer early.
        for (int other = 0; other < kLayers; ++other)
            EXPECT_EQ(many.GetCurrentStateInfo(other).name, other < l ? "Go" : "Rest") << other;
        if (p % 2 == 0) {
            many.SetTrigger(name(p));
        } else {
            many.SetBool(name(p), p % 4 != 1);
        }
        // When p is a bool it is odd and never equals i, so all triggers must read unset; when it
        // is a trigger, just that one is set.
        for (int i = 0; i < kParameters; i += 2) EXPECT_EQ(many.IsTriggerSet(name(i)), i == p) << name(i);
        Step();
        EXPECT_EQ(many.GetCurrentStateInfo(l).name, "Go");
        for (int i = 0; i < kParameters; i += 2) EXPECT_FALSE(many.IsTriggerSet(name(i))) << name(i);
    }
}

// While enabled, what an animator plays is kept by the animation system with the others; animators
// joining and leaving in any order (disabled, deactivated, destroyed, more than the array held) must
// each go on with their own time, speed and parameters, and only on the frames they are enabled.
TEST_F(AnimatorTest, AnimatorsJoiningAndLeavingInAnyOrderKeepTheirOwnPlayback) {
    constexpr int kCount = 40;
    // The expected field is the test's own count of the time in Run. The stepped flag turns true
    // at the first enabled step, when a runner with its bool on leaves Run. Once destroyed is set,
    // the two pointers must not be followed.
    struct Tracked {
        Animator* animator;
        engine::GameObject* object;
        float expected;
        bool destroyed = false;
        bool stepped = false;
    };
    std::vector<Tracked> tracked;
    auto& system = engine().Get<engine::AnimationSystem>();
    // Animators may already be registered, such as the fixture's own, so the final count is taken
    // relative to this one.
    const size_t others = system.animatorCount();
    for (int k = 0; k < kCount; ++k) {
        engine::GameObject& object = Spawn("Runner" + std::to_string(k));
        auto& runner = object.AddComponent<Animator>(PersonController());
        runner.Play("Run", 0, 0.01f * static_cast<float>(k));
        // Speeds run from 0.5 at k = 0 to 2.45 at k = 39 and the start times differ too, so a
        // mix-up between two runners shows in their times.
        runner.SetSpeed(0.5f + 0.05f * static_cast<float>(k));
        // Multiples of 6 get true, the other multiples of 3 an explicit false, and the rest keep
        // the default.
        if (k % 3 == 0) runner.SetBool("Attack", k % 2 == 0);
        tracked.push_back({&runner, &object, runner.GetCurrentStateInfo(0).normalizedTime});
    }
    for (int frame = 0; frame < 90; ++frame) {
        for (int k = 0; k < kCount; ++k) {
            Tracked& t = tracked[static_cast<size_t>(k)];
            if (t.destroyed) continue;
            // As 7 and 11 share no factor, a runner meets each beat once in 11 frames, shifted by
            // k: runner 0 toggles at frames 0, 11 and 22, runner 1 at 9, 20 and 31.
            const int beat = (frame * 7 + k * 3) % 11;
            if (beat == 0) t.animator->SetEnabled(!t.animator->enabled());
            if (beat == 5 && k % 4 == 1) t.object->SetActive(!t.object->activeSelf());
            // Eight runners go one at a time, from k = 2 at frame 32 to k = 37 at frame 67, in
            // whatever state the toggles have left them.
            if (frame == 30 + k && k % 5 == 2) {
                scene().Destroy(*t.object);
                t.destroyed = true;
            }
        }
        Step();
        for (int k = 0; k < kCount; ++k) {
            Tracked& t = tracked[static_cast<size_t>(k)];
            if (t.destroyed) continue;
            const bool attacks = k % 6 == 0;  // its bool is on: Run moves on to Attack at its first step
            if (t.animator->isActiveAndEnabled()) {
                // The result is compared for equality below, so regrouping this sum could break
                // the test in the last bit. The divisor is Run's length.
                t.expected = std::max(0.0f, t.expected + kFrame * t.animator->speed() / 1.0f);
                t.stepped = true;
            }
            const auto info = t.animator->GetCurrentStateInfo(0);
            ASSERT_EQ(t.animator->GetBool("Attack"), attacks) << k;
            if (attacks && t.stepped) {
                ASSERT_EQ(info.name, "Attack") << k << " at frame " << frame;
                continue;
            }
            ASSERT_EQ(info.name, "Run") << k << " at frame " << frame;
            ASSERT_EQ(info.normalizedTime, t.expected) << k << " at frame " << frame;
        }
    }
    size_t enabled = 0;
    // The destroyed flag is tested first so that a removed animator is never touched.
    for (const Tracked& t : tracked) enabled += !t.destroyed && t.animator->isActiveAndEnabled();
    EXPECT_EQ(system.animatorCount(), others + enabled);
}

TEST(AnimatorControllerTest, StatesAndParametersAreListed) {
    auto controller = PersonController();
    // Names come layer by layer in the order added, and the Idle of both layers is listed twice.
    EXPECT_THAT(controller->StateNames(), ElementsAre("Idle", "Run", "Attack", "Fall", "Idle", "Pulse"));
    EXPECT_TRUE(controller->HasState("Fall"));
    EXPECT_TRUE(controller->HasState("Add.Pulse"));
    EXPECT_FALSE(controller->HasState("Escape"));
    EXPECT_TRUE(controller->HasParameter("Attack"));
    EXPECT_EQ(controller->FindLayer("Add"), 1);
}

TEST(AnimatorControllerTest, BuilderRejectsWhatCouldNeverPlay) {
    AnimatorController controller("Broken");
    controller.AddTrigger("Go").AddBool("On");
    auto& layer = controller.AddLayer("Base");
    layer.AddState("A", 1.0f, true);
    EXPECT_THROW(layer.AddState("A", 1.0f, false), std::invalid_argument);
    // Zero is refused; a state's normalised time advances by the delta divided by its length.
    EXPECT_THROW(layer.AddState("B", 0.0f, false), std::invalid_argument);
    EXPECT_THROW(layer.AddState("", 1.0f, false), std::invalid_argument);
    // Both ends must already exist, so states have to be added before the transitions that name
    // them.
    EXPECT_THROW(layer.AddTransition("A", "Missing"), std::invalid_argument);
    EXPECT_THROW(layer.AddTransitionFromAnyState("A").IfTrigger("On"), std::invalid_argument);
    EXPECT_THROW(layer.AddTransitionFromAnyState("A").IfBool("Go", true), std::invalid_argument);
    EXPECT_THROW(controller.AddLayer("Base"), std::invalid_argument);
    // Triggers and bools share one set of names, so "Go" is already taken by the trigger.
    EXPECT_THROW(controller.AddBool("Go"), std::invalid_argument);
}

TEST(AnimatorHashTest, IsStableAndDistinguishesPaths) {
    static_assert(Animator::StringToHash("Escape") == engine::AnimatorHash("Escape"));
    EXPECT_EQ(Animator::StringToHash(""), static_cast<int32_t>(2166136261u));
    // Hashes are signed: 0xe40c292c is above the largest int32_t, so the expected value needs the
    // cast and becomes negative.
    EXPECT_EQ(Animator::StringToHash("a"), static_cast<int32_t>(0xe40c292cu));  // FNV-1a of "a"
    EXPECT_NE(Animator::StringToHash("Base.Idle"), Animator::StringToHash("Add.Idle"));
}

}  // namespace
