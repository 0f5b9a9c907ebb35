/*
 * Pins the easing curves down by sampling Evaluate: the ends and one inner point per curve, the
 * joints of piecewise curves, the overshoot of OutBack and the clamping of the input.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/tween/Ease.h"

using engine::Ease;
using engine::Evaluate;

namespace {

// In-out curves are sampled at 0.25, because at 0.5 they all pass through 0.5 and could not be
// told apart. InOutCubic at 0.25 gives 4 * 0.25^3 = 0.0625.
struct EasePoint {
    Ease ease;
    float t;
    float expected;
};

// One inner point per curve, computed by hand from each curve's formula.
constexpr std::array kInnerPoints{
    EasePoint{Ease::Linear, 0.25f, 0.25f},          EasePoint{Ease::InQuad, 0.5f, 0.25f},
    EasePoint{Ease::OutQuad, 0.5f, 0.75f},          EasePoint{Ease::InOutQuad, 0.25f, 0.125f},
    EasePoint{Ease::InSine, 0.5f, 0.2928932f},      EasePoint{Ease::OutSine, 0.5f, 0.7071068f},
    EasePoint{Ease::InOutSine, 0.25f, 0.1464466f},  EasePoint{Ease::InCubic, 0.5f, 0.125f},
    EasePoint{Ease::OutCubic, 0.5f, 0.875f},        EasePoint{Ease::InOutCubic, 0.25f, 0.0625f},
    EasePoint{Ease::InBack, 0.5f, -0.0876975f},     EasePoint{Ease::OutBack, 0.5f, 1.0876975f},
    EasePoint{Ease::InOutBack, 0.25f, -0.0996818f}, EasePoint{Ease::InExpo, 0.5f, 0.03125f},
    EasePoint{Ease::OutExpo, 0.5f, 0.96875f},       EasePoint{Ease::OutBounce, 0.5f, 0.765625f},
    EasePoint{Ease::OutElastic, 0.5f, 1.015625f},
};

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndPassesItsInnerPoint) {
    for (const EasePoint& point : kInnerPoints) {
        SCOPED_TRACE(static_cast<int>(point.ease));
        EXPECT_NEAR(Evaluate(point.ease, 0.0f), 0.0f, 1e-5f);
        EXPECT_NEAR(Evaluate(point.ease, 1.0f), 1.0f, 1e-5f);
        EXPECT_NEAR(Evaluate(point.ease, point.t), point.expected, 1e-5f);
    }
}

TEST(EaseTest, PiecewiseCurvesAreContinuousAtTheirJoints) {
    const std::array<std::pair<Ease, float>, 6> joints{{
        {Ease::InOutQuad, 0.5f},
        {Ease::InOutCubic, 0.5f},
        {Ease::InOutBack, 0.5f},
        {Ease::OutBounce, 1.0f / 2.75f},
        {Ease::OutBounce, 2.0f / 2.75f},
        {Ease::OutBounce, 2.5f / 2.75f},
    }};
    for (const auto& [ease, t] : joints) {
        SCOPED_TRACE(t);
        // The samples lie 2e-4 apart, so the tolerance admits a slope of up to 10; a larger
        // difference means the pieces do not meet.
        EXPECT_NEAR(Evaluate(ease, t - 1e-4f), Evaluate(ease, t + 1e-4f), 2e-3f);
    }
}

TEST(EaseTest, OutBackOvershootsByAboutTenPercentNearSixTenths) {
    // With the usual constant 1.70158 the curve gives 1 - 2.70158 * 0.064 + 1.70158 * 0.16, about
    // 1.099. At 0.4 it is about 1.029 and at 0.8 about 1.046.
    const float peak = Evaluate(Ease::OutBack, 0.6f);
    EXPECT_GT(peak, 1.09f);
    EXPECT_LT(peak, 1.11f);
    EXPECT_GT(peak, Evaluate(Ease::OutBack, 0.4f));
    EXPECT_GT(peak, Evaluate(Ease::OutBack, 0.8f));
}

TEST(EaseTest, InputOutsideZeroToOneIsClamped) {
    // Exact equality holds because the clamped input is the same number. Unclamped, the cubic
    // would run far away from its end values.
    EXPECT_EQ(Evaluate(Ease::OutBack, -3.0f), Evaluate(Ease::OutBack, 0.0f));
    EXPECT_EQ(Evaluate(Ease::InBack, 7.0f), Evaluate(Ease::InBack, 1.0f));
}

}  // namespace
