#pragma once

namespace engine {

// Easing curves of a tween: how the fraction of its duration that has passed maps to the fraction
// of the way from the start value to the end value. OutQuad is what a tween uses when none is set.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InSine,
    OutSine,
    InOutSine,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    InExpo,
    OutExpo,
    OutBounce,
    OutElastic,
};

// The default ease of a tween.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Overshoot of the Back eases (about 10 % past the end value for OutBack).
inline constexpr float kBackOvershoot = 1.70158f;

// The eased fraction for t in 0..1 (t outside is clamped). 0 maps to 0 and 1 to 1; the Back,
// Elastic and Bounce curves leave 0..1 in between. Pure function, callable anywhere.
float Evaluate(Ease ease, float t);

}  // namespace engine
