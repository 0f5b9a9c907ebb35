#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Linear RGBA, each channel 0..1.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    friend bool operator==(const Color&, const Color&) = default;
};

// Euler angles in degrees, applied z first, then x, then y (about the fixed axes).
Quat QuatFromEuler(const Vec3& degrees);

// Euler angles of a rotation in the convention above, each component in [0, 360).
Vec3 EulerFromQuat(const Quat& rotation);

// An angle folded into [0, 360).
float WrapDegrees(float degrees);

// Banker's rounding: the nearest whole number, a tie going to the even one.
int RoundToEven(float value);

}  // namespace engine
