#include "engine/platform/window/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr double kPeriod = 1.0 / 60.0;

// Runs frames that each take work seconds, sleeping as the pacer says plus a sleep's usual
// overshoot; returns when each frame started.
std::vector<double> RunFrames(engine::FramePacer& pacer, double& now, int frames, double work, int rate = 60,
                              double overshoot = 0.0003) {
    std::vector<double> starts;
    for (int i = 0; i < frames; ++i) {
        starts.push_back(now);
        pacer.BeginFrame(now);
        now += work;
        const double wait = pacer.WaitAfterFrame(now, rate);
        if (wait > 0.0) now += wait + overshoot;
    }
    return starts;
}

TEST(FramePacerTest, FastFramesKeepTheTargetCadence) {
    engine::FramePacer pacer;
    double now = 10.0;
    const auto starts = RunFrames(pacer, now, 120, 0.002);
    for (size_t i = 0; i < starts.size(); ++i) {
        EXPECT_NEAR(starts[i] - starts[0], static_cast<double>(i) * kPeriod, 0.001) << i;
    }
}

TEST(FramePacerTest, LateFrameIsFollowedAtOnceAndTheCadenceResumes) {
    engine::FramePacer pacer;
    double now = 0.0;
    RunFrames(pacer, now, 3, 0.002, 60, 0.0);
    RunFrames(pacer, now, 1, 1.5 * kPeriod, 60, 0.0);  // ran half a frame past its slot
    const auto starts = RunFrames(pacer, now, 4, 0.002, 60, 0.0);
    EXPECT_NEAR(starts[0], 4.5 * kPeriod, 1e-9);  // no wait after the late frame
    EXPECT_NEAR(starts[1], 5.0 * kPeriod, 1e-9);  // back on the cadence
    EXPECT_NEAR(starts[3], 7.0 * kPeriod, 1e-9);
}

TEST(FramePacerTest, LongStallRestartsTheCadenceInsteadOfRushing) {
    engine::FramePacer pacer;
    double now = 0.0;
    RunFrames(pacer, now, 3, 0.002);
    RunFrames(pacer, now, 1, 0.5);  // a stall of half a second
    const auto starts = RunFrames(pacer, now, 4, 0.002);
    for (size_t i = 1; i < starts.size(); ++i) EXPECT_GT(starts[i] - starts[i - 1], kPeriod - 0.001) << i;
}

TEST(FramePacerTest, SlowFramesAndNoCapNeverWait) {
    engine::FramePacer pacer;
    double now = 0.0;
    for (int i = 0; i < 10; ++i) {
        pacer.BeginFrame(now);
        now += 0.03;
        EXPECT_EQ(pacer.WaitAfterFrame(now, 60), 0.0);
    }
    for (int rate : {0, -1}) {
        pacer.BeginFrame(now);
        now += 0.001;
        EXPECT_EQ(pacer.WaitAfterFrame(now, rate), 0.0);
    }
    EXPECT_NEAR(pacer.BeginFrame(now + 0.004), 0.005, 1e-9);
}

}  // namespace
