/*
 * Tests sequences, which place tweens, pauses, callbacks and other sequences on one timeline.
 * Building comes first: Append adds at the end, Insert places at a given time, and once a frame
 * has run, further building is ignored. Step then moves the whole timeline by 1/60 s a frame, and
 * the tests compare a faded value, a position, callback order or frame numbers with times worked
 * out by hand. A child takes its start value when its turn comes, and from being added on it is
 * controlled through the sequence alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "tests/engine/tween/TweenFixture.h"

using engine::Ease;
using engine::Evaluate;
using engine::Vec3;
using testing::ElementsAre;

namespace {

class TweenSequenceTest : public tweentest::TweenFixture {
protected:
    // Sets no easing, so the tween runs with the default, which the expected values below take to
    // be OutQuad.
    engine::TweenHandle Fade(float to, float seconds) {
        return tweens().To<float>([this] { return alpha; }, [this](float a) { alpha = a; }, to, seconds);
    }

    float alpha = 0.0f;
    int completions = 0;
};

TEST_F(TweenSequenceTest, FadeInHoldFadeOutCompletesOnceAfterItsWholeLength) {
    // The parts add up to 0.5 + 0.33 + 1.0 + 0.33 = 2.16 s, with the fade out starting at 1.83 s.
    tweens()
        .Sequence()
        .AppendInterval(0.5f)
        .Append(Fade(1.0f, 0.33f))
        .AppendInterval(1.0f)
        .Append(Fade(0.0f, 0.33f))
        .OnComplete([this] { ++completions; });
    // 29 frames are 0.483 s, still inside the first pause.
    Step(29);
    EXPECT_EQ(alpha, 0.0f);
    Step(11);  // 0.667 s
    EXPECT_NEAR(alpha, Evaluate(Ease::OutQuad, (40.0f / 60.0f - 0.5f) / 0.33f), 1e-4f);
    Step(20);  // 1.0 s
    EXPECT_EQ(alpha, 1.0f);
    Step(60);  // 2.0 s: the fade out starts from the 1 the fade in left
    EXPECT_NEAR(alpha, 1.0f - Evaluate(Ease::OutQuad, (2.0f - 1.83f) / 0.33f), 1e-4f);
    // Frame 129 is at 2.15 s, just short of the end at 2.16 s; frame 130 is the first one past it.
    Step(9);  // 2.15 s
    EXPECT_EQ(completions, 0);
    Step();  // 2.167 s
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(alpha, 0.0f);
    Step(60);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenSequenceTest, InsertedTweenBeginsAtItsTimeFromTheValueThen) {
    auto& label = Spawn("label").transform();
    label.SetLocalPosition({0, 0.3f, 0});
    alpha = 1.0f;
    auto popup = tweens()
                     .Sequence()
                     .Append(tweens().LocalMoveY(label, 1.3f, 1.0f))
                     .Insert(0.5f, Fade(0.0f, 0.5f))
                     .OnComplete([this] { ++completions; });
    Step(15);
    // The inserted fade begins only at 0.5 s and must not write before that.
    EXPECT_EQ(alpha, 1.0f);
    EXPECT_NEAR(label.localPosition().y, 0.3f + Evaluate(Ease::OutQuad, 0.25f), 1e-4f);
    Step(30);  // 0.75 s
    // The fade is half way at 0.75 s, and OutQuad(0.5) is 0.75, so 0.25 is left of the alpha.
    EXPECT_NEAR(alpha, 1.0f - Evaluate(Ease::OutQuad, 0.5f), 1e-4f);
    EXPECT_NEAR(label.localPosition().y, 0.3f + Evaluate(Ease::OutQuad, 0.75f), 1e-4f);
    Step(15);  // 1.0 s: both end together, the sequence with them
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(popup.IsActive());
    EXPECT_EQ(alpha, 0.0f);
    // Exact equality, since the end writes the target itself and not an interpolated value.
    EXPECT_EQ(label.localPosition(), Vec3(0, 1.3f, 0));
}

TEST_F(TweenSequenceTest, CompletingJumpsEveryChildToItsEndAndDropsCallbacksNotReached) {
    auto& label = Spawn("label").transform();
    alpha = 1.0f;
    std::vector<std::string> calls;
    engine::TweenHandle popup;
    popup =
        tweens()
            .Sequence()
            .Append(tweens().LocalMoveY(label, 1.3f, 1.0f).OnComplete([&] { calls.push_back("move done"); }))
            .Insert(0.5f, Fade(0.0f, 0.5f).OnComplete([&] { calls.push_back("fade done"); }))
            .InsertCallback(0.1f, [&] { calls.push_back("at 0.1"); })
            .InsertCallback(0.9f, [&] { calls.push_back("at 0.9"); })
            .OnComplete([&] {
                calls.push_back("sequence done");
                // Clears the handle through which Complete is being called at this moment, so the
                // sequence must not depend on it while it finishes.
                popup = {};
            });
    // 15 frames are 0.25 s: the callback at 0.1 s has run, the fade at 0.5 s has not begun and the
    // callback at 0.9 s is still ahead.
    Step(15);
    popup.Complete();
    // The fade never started, yet it jumps to its end and reports completion, whereas the callback
    // at 0.9 s is left out.
    EXPECT_THAT(calls, ElementsAre("at 0.1", "move done", "fade done", "sequence done"));
    EXPECT_EQ(label.localPosition().y, 1.3f);
    EXPECT_EQ(alpha, 0.0f);
    EXPECT_FALSE(popup.IsActive());
    Step(60);
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(alpha, 0.0f);
}

TEST_F(TweenSequenceTest, CallbacksFireAtTheirTimesAndMayKillTheSequence) {
    std::vector<std::pair<std::string, int64_t>> calls;
    engine::SequenceHandle sequence = tweens().Sequence();
    sequence.AppendCallback([&] { calls.emplace_back("start", frame()); })
        .AppendInterval(0.5f)
        .AppendCallback([&] { calls.emplace_back("half", frame()); })
        .Append(Fade(1.0f, 0.5f))
        .InsertCallback(0.75f,
                        [&] {
                            calls.emplace_back("kill", frame());
                            // Ends the sequence from within its own update, so nothing later on
                            // the timeline may run, including its completion.
                            sequence.Kill();
                        })
        .OnComplete([this] { ++completions; });
    Step(120);
    ASSERT_EQ(calls.size(), 3u);
    // A callback at time 0 runs with the first update and not while the sequence is being built.
    EXPECT_EQ(calls[0], std::make_pair(std::string("start"), int64_t{1}));
    EXPECT_EQ(calls[1], std::make_pair(std::string("half"), int64_t{30}));
    EXPECT_EQ(calls[2], std::make_pair(std::string("kill"), int64_t{45}));
    // The fade covers 0.5 s to 1.0 s and is half way at 0.75 s, giving 0.75. It must therefore be
    // moved on in the same frame before the kill; frame 44 alone would leave about 0.716.
    EXPECT_NEAR(alpha, Evaluate(Ease::OutQuad, 0.5f), 1e-4f) << "stopped where the kill left it";
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenSequenceTest, LoopingSequenceRestartsItsChildrenFromTheirStartValues) {
    int ends = 0;
    // One loop lasts 0.75 s, or 45 frames, so both together end at frame 90.
    tweens()
        .Sequence()
        .AppendInterval(0.25f)
        .Append(Fade(1.0f, 0.5f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++ends; })
        .SetLoops(2)
        .OnComplete([this] { ++completions; });
    Step(44);
    EXPECT_NEAR(alpha, (44.0f / 60.0f - 0.25f) / 0.5f, 1e-4f);
    EXPECT_EQ(ends, 0);
    Step();  // 0.75 s: the first loop ends
    EXPECT_EQ(ends, 1);
    Step(6);  // 0.85 s: the second loop's interval shows the fade's start value again
    // A restart has to put the fade back to 0 at once; otherwise the 1 from the first loop would
    // stay visible during the pause.
    EXPECT_EQ(alpha, 0.0f);
    Step(24);  // 1.25 s
    // 1.25 s is 0.5 s into the second loop and 0.25 s into the fade, which is half of it.
    EXPECT_NEAR(alpha, 0.5f, 1e-4f);
    EXPECT_EQ(completions, 0);
    Step(15);
    // The completion belongs to the whole sequence and runs once, while the callback inside runs
    // once per loop.
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(alpha, 1.0f);
}

TEST_F(TweenSequenceTest, NestedSequenceRunsOnItsParentsTimeline) {
    std::vector<std::pair<std::string, int64_t>> calls;
    auto inner = tweens().Sequence().Append(Fade(1.0f, 0.5f).SetEase(Ease::Linear)).AppendCallback([&] {
        calls.emplace_back("inner end", frame());
    });
    tweens()
        .Sequence()
        .AppendInterval(0.25f)
        .Append(inner)
        .AppendCallback([&] { calls.emplace_back("outer end", frame()); })
        .OnComplete([this] { ++completions; });
    Step(30);  // 0.5 s: a quarter second into the inner sequence
    EXPECT_NEAR(alpha, 0.5f, 1e-4f);
    Step(30);
    // The inner sequence begins at 0.25 s and lasts 0.5 s, so it ends at frame 45. Callbacks take
    // no time, so the outer one is due in that same frame, after the inner one.
    EXPECT_THAT(calls, ElementsAre(std::make_pair("inner end", 45), std::make_pair("outer end", 45)));
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenSequenceTest, AppendedTweenBelongsToTheSequenceAndLateBuildingIsIgnored) {
    auto fade = Fade(1.0f, 0.5f);
    auto sequence = tweens().Sequence().Append(fade);
    EXPECT_FALSE(fade.IsActive()) << "the sequence drives it now";
    fade.Kill();  // does nothing
    // Only the sequence is counted; the fade inside it is no separate active tween.
    EXPECT_EQ(tweens().activeCount(), 1u);
    Step();
    bool lateCallback = false;
    // Had the 5 s pause been accepted, the sequence would still be active at the checks below.
    sequence.AppendInterval(5.0f).AppendCallback([&] { lateCallback = true; });  // begun: ignored
    Step(30);
    EXPECT_EQ(alpha, 1.0f);
    EXPECT_FALSE(sequence.IsActive());
    EXPECT_FALSE(lateCallback);
}

TEST_F(TweenSequenceTest, ChildWhoseTargetDiesIsSkippedAndTheTimelineGoesOn) {
    auto& logo = Spawn("logo");
    tweens()
        .Sequence()
        .Append(tweens().LocalMoveX(logo.transform(), 5.0f, 0.5f))
        .Append(Fade(1.0f, 0.5f))
        .OnComplete([this] { ++completions; });
    // 10 frames are about 0.17 s, so the target dies in the middle of the first child's 0.5 s.
    Step(10);
    scene().Destroy(logo);
    // 70 frames in all go past the full length of 1.0 s. The dead child must neither write to its
    // target nor keep the fade and the completion from happening.
    Step(60);
    EXPECT_EQ(alpha, 1.0f);
    EXPECT_EQ(completions, 1);
}

}  // namespace
