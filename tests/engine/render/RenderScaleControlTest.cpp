#include "engine/render/RenderScaleControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using engine::RenderScaleControl;

namespace {

constexpr double kBudget = 1.0 / 60.0;

// Feeds frames frames, each as long as cost says for the scale of the moment; returns the scale.
float FeedFrames(RenderScaleControl& control, int frames, const std::function<double(float)>& cost) {
    float scale = control.scale();
    for (int i = 0; i < frames; ++i) scale = control.Feed(cost(scale));
    return scale;
}

// A frame of fixed work plus pixels that cost as the picture's area.
std::function<double(float)> Frame(double fixedMs, double fullPixelsMs) {
    return [=](float scale) { return (fixedMs + fullPixelsMs * scale * scale) / 1000.0; };
}

TEST(RenderScaleControlTest, StaysAtFullScaleWhileFramesFit) {
    RenderScaleControl control(kBudget);
    EXPECT_FLOAT_EQ(FeedFrames(control, 600, Frame(4.0, 11.0)), 1.0f);
}

TEST(RenderScaleControlTest, SettlesOnTheLargestScaleThatFits) {
    struct Case {
        double fixedMs, pixelsMs;
    };
    for (const Case& c : {Case{4.0, 16.0}, Case{2.0, 22.0}, Case{6.0, 14.0}, Case{1.0, 30.0}}) {
        RenderScaleControl control(kBudget);
        const float settled = FeedFrames(control, 3000, Frame(c.fixedMs, c.pixelsMs));
        // The largest step whose frame fits the budget.
        float best = RenderScaleControl::kLowest;
        for (float s = 1.0f; s > RenderScaleControl::kLowest; s -= RenderScaleControl::kStep) {
            if (Frame(c.fixedMs, c.pixelsMs)(s) <= kBudget) {
                best = s;
                break;
            }
        }
        EXPECT_LE(Frame(c.fixedMs, c.pixelsMs)(settled), kBudget) << c.fixedMs << " + " << c.pixelsMs;
        // Stepping up waits for room beyond the budget, so it may rest one step below the best.
        EXPECT_GE(settled, best - RenderScaleControl::kStep - 1e-4f) << c.fixedMs << " + " << c.pixelsMs;
    }
}

TEST(RenderScaleControlTest, NeverBelowItsLowestStep) {
    RenderScaleControl control(kBudget);
    EXPECT_FLOAT_EQ(FeedFrames(control, 1000, Frame(40.0, 40.0)), RenderScaleControl::kLowest);
}

TEST(RenderScaleControlTest, RisesAgainWhenTheLoadGoes) {
    RenderScaleControl control(kBudget);
    FeedFrames(control, 200, Frame(12.0, 20.0));
    EXPECT_LT(control.scale(), 0.8f);
    EXPECT_FLOAT_EQ(FeedFrames(control, 4000, Frame(2.0, 8.0)), 1.0f);
}

TEST(RenderScaleControlTest, AFrameTimeAtAStepsEdgeDoesNotSwing) {
    // Full scale misses the budget; the step below has some room, though not enough to expect the
    // larger picture to fit: a cost that falls off a cliff below full scale, say.
    struct Case {
        const char* name;
        std::function<double(float)> cost;
    };
    const Case cases[] = {
        {"pixels", Frame(5.0, 12.0)},
        {"cliff", [](float scale) { return scale > 0.97f ? 0.0175 : 0.0140; }},
    };
    for (const Case& c : cases) {
        RenderScaleControl control(kBudget);
        FeedFrames(control, 200, c.cost);
        int changes = 0;
        float last = control.scale();
        for (int i = 0; i < 3600; ++i) {
            const float now = control.Feed(c.cost(last));
            if (now != last) ++changes;
            last = now;
        }
        EXPECT_EQ(changes, 0) << c.name;
        EXPECT_LT(last, 1.0f) << c.name;
    }
}

TEST(RenderScaleControlTest, AfterASlowSpellFullScaleComesBackSoon) {
    struct Case {
        const char* name;
        std::function<double(float)> spell;
        float during;  // the scale at the spell's end
    };
    const Case cases[] = {
        // Pixels that cost a lot for a while (a big effect on screen): the lowest step.
        {"pixels", Frame(4.0, 150.0), RenderScaleControl::kLowest},
        // A scene load costs the same at any scale: the smaller picture is taken back.
        {"load", [](float) { return 0.150; }, 1.0f},
    };
    for (const Case& c : cases) {
        RenderScaleControl control(kBudget);
        FeedFrames(control, 100, Frame(4.0, 8.0));
        FeedFrames(control, 3 * RenderScaleControl::kWindow, c.spell);
        EXPECT_FLOAT_EQ(control.scale(), c.during) << c.name;
        // Eight steps back up, each after a few windows with room: within ten seconds.
        EXPECT_FLOAT_EQ(FeedFrames(control, 600, Frame(4.0, 8.0)), 1.0f) << c.name;
    }
}

// Frames at each scale over a run of frames frames, fed from cost.
std::vector<int> FramesPerLevel(RenderScaleControl& control, int frames,
                                const std::function<double(float)>& cost) {
    std::vector<int> counts(9, 0);
    float scale = control.scale();
    for (int i = 0; i < frames; ++i) {
        ++counts[static_cast<size_t>(std::lround((1.0f - scale) / RenderScaleControl::kStep))];
        scale = control.Feed(cost(scale));
    }
    return counts;
}

TEST(RenderScaleControlTest, AStepDownThatDoesNotMakeTheFrameCheaperIsUndone) {
    // Over the budget at full scale, and drawing scaled costs a stretch to the screen that eats
    // what the pixels save, or more.
    struct Case {
        const char* name;
        std::function<double(float)> cost;
        float settled;  // where it rests in the end
    };
    const Case cases[] = {
        {"never cheaper", [](float scale) { return scale < 1.0f ? 0.021 : 0.018; }, 1.0f},
        {"barely cheaper", [](float scale) { return scale < 1.0f ? 0.0178 : 0.018; }, 1.0f},
        // Cheaper only well below full scale: the trials go deeper until one pays.
        {"cheaper deep down",
         [](float scale) { return scale < 1.0f ? (7.0 + 14.0 * scale * scale) / 1000.0 : 0.018; }, 0.8f},
    };
    for (const Case& c : cases) {
        RenderScaleControl control(kBudget);
        FeedFrames(control, 600, c.cost);
        const std::vector<int> counts = FramesPerLevel(control, 3600, c.cost);
        const int atSettled =
            counts[static_cast<size_t>(std::lround((1.0f - c.settled) / RenderScaleControl::kStep))];
        // Trials now and then, each a window long, and less and less often.
        EXPECT_GT(atSettled, 3600 * 9 / 10) << c.name;
    }
}

TEST(RenderScaleControlTest, AStepThatOnlyLookedCheaperIsTakenBack) {
    // Drawing scaled never pays, but the first window after the first step down happens to be
    // quick (the machine was busy before it, say), so that step passes its trial.
    int luckyFrames = RenderScaleControl::kWindow;
    const auto cost = [&](float scale) {
        if (scale >= 1.0f) return 0.018;
        return luckyFrames-- > 0 ? 0.010 : 0.021;
    };
    RenderScaleControl control(kBudget);
    FeedFrames(control, 600, cost);
    const std::vector<int> counts = FramesPerLevel(control, 3600, cost);
    EXPECT_GT(counts[0], 3600 * 9 / 10);
}

TEST(RenderScaleControlTest, AStepUpThatDoesNotFitIsTriedLessAndLessOften) {
    // The larger picture looks as if it fitted, but full scale costs far more than its pixels.
    const auto cliff = [](float scale) { return scale > 0.97f ? 0.020 : 0.010; };
    RenderScaleControl control(kBudget);
    FeedFrames(control, 200, cliff);
    int changes = 0;
    float last = control.scale();
    for (int i = 0; i < 3600; ++i) {
        const float now = control.Feed(cliff(last));
        if (now != last) ++changes;
        last = now;
    }
    EXPECT_LT(changes, 24);  // once a second and more would be 120 changes
}

TEST(RenderScaleControlTest, SingleSlowFramesAndOddTimesChangeNothing) {
    RenderScaleControl control(kBudget);
    for (int i = 0; i < 400; ++i) {
        double time = 0.008;
        if (i % 7 == 0) time = 0.1;  // a hitch now and then
        if (i % 11 == 0) time = NAN;
        if (i % 13 == 0) time = -1.0;
        control.Feed(time);
    }
    EXPECT_FLOAT_EQ(control.scale(), 1.0f);
}

TEST(RenderScaleControlTest, WithoutABudgetFullScale) {
    RenderScaleControl control(kBudget);
    FeedFrames(control, 200, Frame(30.0, 30.0));
    control.SetBudget(0.0);
    EXPECT_FLOAT_EQ(FeedFrames(control, RenderScaleControl::kWindow, Frame(30.0, 30.0)), 1.0f);
}

}  // namespace
