/*
 * Turns the linear progress of a tween into eased progress, with one closed formula per curve.
 * Evaluate clamps t and then switches on the curve; the longer formulas sit in helpers that
 * receive the clamped value. No state is kept between calls.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas of equal steepness, each shifted to its own low point, that meet at 1. At t =
// 1/2.75 the first gives 1, and the second gives 0.25 + 0.75 = 1.
float OutBounce(float t) {
    constexpr float kScale = 7.5625f;
    constexpr float kSpan = 2.75f;
    if (t < 1.0f / kSpan) return kScale * t * t;
    if (t < 2.0f / kSpan) {
        t -= 1.5f / kSpan;
        return kScale * t * t + 0.75f;
    }
    if (t < 2.5f / kSpan) {
        t -= 2.25f / kSpan;
        return kScale * t * t + 0.9375f;
    }
    t -= 2.625f / kSpan;
    return kScale * t * t + 0.984375f;
}

float OutElastic(float t) {
    if (t <= 0.0f) return 0.0f;
    // At t = 1 the formula below gives about 1.0005, so the exact end is returned instead.
    if (t >= 1.0f) return 1.0f;
    constexpr float kPeriod = 2.0f * kPi / 3.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * kPeriod) + 1.0f;
}

float InOutBack(float t) {
    constexpr float kOvershoot = kBackOvershoot * 1.525f;
    // Both halves give 0.5 at t = 0.5, so the curve has no jump there.
    if (t < 0.5f) {
        const float u = 2.0f * t;
        return u * u * ((kOvershoot + 1.0f) * u - kOvershoot) / 2.0f;
    }
    const float u = 2.0f * t - 2.0f;
    return (u * u * ((kOvershoot + 1.0f) * u + kOvershoot) + 2.0f) / 2.0f;
}

float Cube(float x) {
    return x * x * x;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            // The second half mirrors the first: t = 0.75 gives 1 - 0.5 * 0.5 / 2 = 0.875.
            return t < 0.5f ? 2.0f * t * t : 1.0f - (2.0f - 2.0f * t) * (2.0f - 2.0f * t) / 2.0f;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine:
            return (1.0f - std::cos(kPi * t)) / 2.0f;
        case Ease::InCubic:
            return Cube(t);
        case Ease::OutCubic:
            return 1.0f - Cube(1.0f - t);
        case Ease::InOutCubic:
            return t < 0.5f ? 4.0f * Cube(t) : 1.0f - Cube(2.0f - 2.0f * t) / 2.0f;
        case Ease::InBack:
            return (kBackOvershoot + 1.0f) * Cube(t) - kBackOvershoot * t * t;
        case Ease::OutBack:
            return 1.0f + (kBackOvershoot + 1.0f) * Cube(t - 1.0f) + kBackOvershoot * (t - 1.0f) * (t - 1.0f);
        case Ease::InOutBack:
            return InOutBack(t);
        case Ease::InExpo:
            // The power is about 0.001 at t = 0, so the start is pinned to 0.
            return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo:
            return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::OutElastic:
            return OutElastic(t);
    }
    // Reached only by a value outside the enum, which then runs linearly.
    return t;
}

}  // namespace engine
