#pragma once

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"
#include "tests/kit/SceneFixture.h"

namespace tweentest {

// A scene fixture with the engine's tween service at hand.
class TweenFixture : public testkit::SceneFixture {
protected:
    engine::TweenManager& tweens() { return engine().Get<engine::TweenManager>(); }
    int64_t frame() { return engine().time().frameCount; }
};

// Angle between two rotations in degrees (either sign of a quaternion is the same rotation).
inline float AngleBetween(const engine::Quat& a, const engine::Quat& b) {
    const float dot = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return glm::degrees(2.0f * std::acos(dot));
}

// Distance between two angles in degrees, round the circle.
inline float CircularDistance(float a, float b) {
    const float d = std::fmod(std::abs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

}  // namespace tweentest
