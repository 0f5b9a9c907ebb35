/*
 * Covers how tweens end early: by Kill with or without completion, by Complete, from inside their
 * own callbacks, and through the loss of their target, scene or engine. Tests start tweens on the
 * fixture's manager, advance it with Step at 60 frames a second, and read the results from a plain
 * float, a transform or a list of callback names whose order matters. Handles are used after their
 * tween has ended as well, and must then read inactive and do nothing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "tests/engine/tween/TweenFixture.h"

using engine::Ease;
using engine::TweenHandle;
using engine::Vec3;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class TweenKillTest : public tweentest::TweenFixture {
protected:
    // Linear easing makes the value equal to the elapsed share of the time: 30 steps of a one
    // second fade to 1 give 0.5.
    TweenHandle Fade(float to, float seconds) {
        return tweens()
            .To<float>([this] { return value; }, [this](float v) { value = v; }, to, seconds)
            .SetEase(Ease::Linear);
    }

    float value = 0.0f;
    std::vector<std::string> calls;
};

TEST_F(TweenKillTest, KillWithoutCompletionLeavesTheValueAndRunsNothing) {
    auto tween = Fade(1.0f, 1.0f).OnComplete([&] { calls.push_back("done"); });
    Step(30);
    tween.Kill();
    EXPECT_FALSE(tween.IsActive());
    // Runs past the moment the tween would have ended, so a late write or completion would show.
    Step(60);
    EXPECT_NEAR(value, 0.5f, 1e-4f);
    EXPECT_THAT(calls, IsEmpty());
}

TEST_F(TweenKillTest, KillWithCompletionJumpsToTheEndAndCompletesOnce) {
    auto tween = Fade(1.0f, 1.0f).OnComplete([&] { calls.push_back("done"); });
    Step(30);
    tween.Kill(true);
    EXPECT_EQ(value, 1.0f);
    // The tween ended with the first Kill, so this call and the Complete after it find nothing to
    // finish and must not repeat the callback.
    tween.Kill(true);
    tween.Complete();
    Step(60);
    EXPECT_THAT(calls, ElementsAre("done"));
}

TEST_F(TweenKillTest, CompletingARelativeTweenBeforeItBeginsReadsItsStartThen) {
    auto& craft = Spawn("craft");
    craft.transform().SetLocalPosition({1, 2, 3});
    // No frame has run yet, so Complete itself has to read the start before adding the offset: (1,
    // 2, 3) + (0, 30, 30) = (1, 32, 33).
    tweens().LocalMove(craft.transform(), {0, 30, 30}, 16.0f).SetRelative().Complete();
    EXPECT_EQ(craft.transform().localPosition(), Vec3(1, 32, 33));
}

TEST_F(TweenKillTest, DelayedCallKilledWithCompletionDropsItsAction) {
    auto call = tweens().DelayedCall(0.4f, [&] { calls.push_back("action"); }).OnComplete([&] {
        calls.push_back("completion");
    });
    // 10 frames are about 0.17 s, well before the action is due at 0.4 s.
    Step(10);
    // Completing runs the OnComplete callback only; the action counts as a timed event that was
    // never reached.
    call.Kill(true);
    Step(60);
    EXPECT_THAT(calls, ElementsAre("completion"));

    calls.clear();
    tweens()
        .DelayedCall(0.4f, [&] { calls.push_back("action"); })
        .OnComplete([&] { calls.push_back("completion"); })
        .Kill();
    Step(60);
    EXPECT_THAT(calls, IsEmpty());
}

TEST_F(TweenKillTest, DelayedCallRunsItsActionThenItsCompletionWithTheHandleAlreadyFree) {
    TweenHandle pending;
    // The lambdas capture pending by reference, since it receives its handle only after they have
    // been built.
    pending =
        tweens()
            .DelayedCall(0.2f, [&] { calls.push_back(pending.IsActive() ? "action, active" : "action"); })
            .OnComplete([&] {
                calls.push_back(pending.IsActive() ? "completion, active" : "completion");
                // The finished call has let go of its handle by now, so the completion can store a
                // new call in the same variable without the ending of the old one disturbing it.
                pending = tweens().DelayedCall(0.4f, [&] { calls.push_back("next"); });
            });
    Step(12);
    EXPECT_THAT(calls, ElementsAre("action, active", "completion"));
    EXPECT_TRUE(pending.IsActive());
    // The new call was made during frame 12, and its 0.4 s are 24 frames.
    Step(24);
    EXPECT_THAT(calls, ElementsAre("action, active", "completion", "next"));
}

TEST_F(TweenKillTest, KillingFromInsideItsOwnCallbacksIsSafe) {
    // From the action, with completion: the completion runs once.
    TweenHandle call;
    call = tweens()
               .DelayedCall(0.1f,
                            [&] {
                                calls.push_back("action");
                                // The call is already running its action, so this Kill must not
                                // run the action again, and the normal ending afterwards must not
                                // add a second completion.
                                call.Kill(true);
                            })
               .OnComplete([&] { calls.push_back("completion"); });
    // From the setter, without completion: the tween stops where it is.
    TweenHandle fade;
    fade = tweens()
               .To<float>([&] { return value; },
                          [&](float v) {
                              value = v;
                              // Kill returns into the setter of a tween that is still being
                              // updated, so the update must notice the end and skip the
                              // completion.
                              if (v >= 0.5f) fade.Kill();
                          },
                          1.0f, 1.0f)
               .SetEase(Ease::Linear)
               .OnComplete([&] { calls.push_back("fade done"); });
    // From the setter, with completion: the end value is written and the completion runs once.
    float other = 0.0f;
    TweenHandle jump;
    jump = tweens()
               .To<float>([&] { return other; },
                          [&](float v) {
                              other = v;
                              // Kill(true) writes the end value through this same setter, so a
                              // nested Kill(true) arrives while the first is at work. It has to do
                              // nothing, or the two would call each other without end.
                              jump.Kill(true);
                          },
                          2.0f, 1.0f)
               .OnComplete([&] { calls.push_back("jump done"); });
    Step(90);
    // The jump ends at its first write, in the first frame; the delayed call follows at 0.1 s.
    EXPECT_THAT(calls, ElementsAre("jump done", "action", "completion"));
    // One frame moves the value by 1/60, about 0.017, so the tolerance allows for stopping one
    // frame later.
    EXPECT_NEAR(value, 0.5f, 0.02f);
    EXPECT_EQ(other, 2.0f);
}

TEST_F(TweenKillTest, OldHandleStaysInactiveWhenItsStorageIsReused) {
    auto first = tweens().DelayedCall(0.0f, [] {});
    Step(2);
    ASSERT_FALSE(first.IsActive());
    std::vector<TweenHandle> later;
    later.reserve(8);
    // Enough new tweens to make it likely that one takes over the storage the finished call has
    // left.
    for (int i = 0; i < 8; ++i) later.push_back(Fade(1.0f, 1.0f));
    EXPECT_FALSE(first.IsActive());
    // Calls on the old handle must not reach the tween that may now sit in its place; otherwise
    // one of the later handles would read inactive.
    first.Kill(true);
    first.SetEase(Ease::InQuad).SetLoops(-1);
    for (const TweenHandle& handle : later) EXPECT_TRUE(handle.IsActive());
    EXPECT_FALSE(TweenHandle().IsActive());
    TweenHandle().Kill(true);
}

TEST_F(TweenKillTest, HandleOutlivingItsEngineReadsInactive) {
    TweenHandle handle;
    {
        engine::Engine other;
        handle = other.Get<engine::TweenManager>().DelayedCall(1.0f, [] {});
        EXPECT_TRUE(handle.IsActive());
    }
    EXPECT_FALSE(handle.IsActive());
    // The manager is gone with its engine, so the handle has to recognise that without reading
    // from it.
    handle.Kill(true);
}

// Spins a part endlessly and kills the spin when destroyed, as an obstacle does.
class Spinner : public engine::Component {
public:
    TweenHandle spin;

protected:
    void Start() override {
        spin = engine()
                   .Get<engine::TweenManager>()
                   .LocalRotate(transform(), {-360, 0, 0}, 3.0f, engine::RotateMode::Beyond360)
                   .SetEase(Ease::Linear)
                   .SetLoops(-1);
    }
    // Kills without completion. The transform goes away together with the component, so the spin
    // must not write to it any more.
    void OnDestroy() override { spin.Kill(); }
};

TEST_F(TweenKillTest, TweenWhoseTargetIsDestroyedStopsWithoutTouchingItOrCompleting) {
    auto& person = Spawn("person");
    auto& label = Spawn("label");
    auto* holder = &label.AddComponent<Spinner>();
    int writes = 0;
    // No link is set here: a tween made for a transform follows the life of that transform by
    // itself.
    auto height =
        tweens().MoveY(person.transform(), 5.0f, 1.0f).OnComplete([&] { calls.push_back("height"); });
    // Getter and setter tell the manager nothing about an owner, so SetLink ties this tween to the
    // component.
    auto custom = tweens()
                      .To<float>([] { return 0.0f; }, [&](float) { ++writes; }, 1.0f, 1.0f)
                      .SetLink(*holder)
                      .OnComplete([&] { calls.push_back("custom"); });
    auto call = tweens().DelayedCall(0.5f, [&] { calls.push_back("call"); }).SetLink(*holder);
    Step(10);
    scene().Destroy(person);
    scene().Destroy(label);
    EXPECT_TRUE(height.IsActive()) << "destruction takes effect at the end of the frame";
    Step();
    // Taken after the frame in which the objects were destroyed, because that frame may still have
    // written once.
    const int writesBefore = writes;
    EXPECT_FALSE(height.IsActive());
    EXPECT_FALSE(custom.IsActive());
    EXPECT_FALSE(call.IsActive());
    // Longer than the 1 s and 0.5 s that the tweens had left, so none of them can end unnoticed.
    Step(90);
    EXPECT_EQ(writes, writesBefore);
    EXPECT_THAT(calls, IsEmpty());
    // The spinner's endless rotation must be gone too, not just the three tweens checked above.
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenKillTest, SceneLoadEndsLinkedTweensWhileUnlinkedDelayedCallsLiveOn) {
    auto& obstacle = Spawn("obstacle");
    tweens()
        .LocalRotate(obstacle.transform(), {-360, 0, 0}, 3.0f, engine::RotateMode::Beyond360)
        .SetLoops(-1);
    Step();
    // Without a target or link, nothing ties this call to the scene that is about to be replaced.
    tweens().DelayedCall(1.0f, [&] { calls.push_back("read id"); }).SetIgnoreTimeScale();
    EXPECT_EQ(tweens().activeCount(), 2u);
    engine().scenes().LoadScene("Test");
    Step();
    EXPECT_EQ(tweens().activeCount(), 1u);
    Step(60);
    EXPECT_THAT(calls, ElementsAre("read id"));
}

}  // namespace
