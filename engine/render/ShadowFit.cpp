#include "engine/render/ShadowFit.h"

#include <glm/ext/matrix_clip_space.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// How far towards the light casters outside the slice still count.
constexpr float kMaxCasterReach = 150.0f;

Mat4 LightRotation(const Vec3& direction) {
    const Vec3 forward = glm::length(direction) > 1e-6f ? glm::normalize(direction) : Vec3(0, -1, 0);
    const Vec3 worldUp = std::abs(forward.y) < 0.99f ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
    const Vec3 right = glm::normalize(glm::cross(worldUp, forward));
    const Vec3 up = glm::cross(forward, right);
    Mat4 rotation(1.0f);
    for (int column = 0; column < 3; ++column) {
        rotation[column][0] = right[column];
        rotation[column][1] = up[column];
        rotation[column][2] = forward[column];
    }
    return rotation;
}

}  // namespace

FrustumCorners FrustumSlice(const Mat4& viewProjection, float cameraNear, float cameraFar, float nearDistance,
                            float farDistance) {
    const Mat4 inverse = glm::inverse(viewProjection);
    FrustumCorners corners;
    const float span = std::max(cameraFar - cameraNear, 1e-4f);
    const float from = std::clamp((nearDistance - cameraNear) / span, 0.0f, 1.0f);
    const float to = std::clamp((farDistance - cameraNear) / span, 0.0f, 1.0f);
    for (int i = 0; i < 4; ++i) {
        const float x = (i & 1) ? 1.0f : -1.0f;
        const float y = (i & 2) ? 1.0f : -1.0f;
        const Vec4 nearPoint = inverse * Vec4(x, y, -1.0f, 1.0f);
        const Vec4 farPoint = inverse * Vec4(x, y, 1.0f, 1.0f);
        const Vec3 a = Vec3(nearPoint) / nearPoint.w;
        const Vec3 b = Vec3(farPoint) / farPoint.w;
        // Points along a view ray move linearly with the distance ahead of the camera.
        corners[i] = a + (b - a) * from;
        corners[i + 4] = a + (b - a) * to;
    }
    return corners;
}

Mat4 FitDirectionalShadow(const FrustumCorners& slice, const Vec3& lightDirection, const Bounds& casterBounds,
                          int mapSize) {
    const Mat4 rotation = LightRotation(lightDirection);
    Vec3 low(INFINITY);
    Vec3 high(-INFINITY);
    for (const Vec3& corner : slice) {
        const Vec3 p = Vec3(rotation * Vec4(corner, 1.0f));
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    if (!casterBounds.empty) {
        const float sliceLow = low.z;
        for (int i = 0; i < 8; ++i) {
            const Vec3 corner((i & 1) ? casterBounds.max.x : casterBounds.min.x,
                              (i & 2) ? casterBounds.max.y : casterBounds.min.y,
                              (i & 4) ? casterBounds.max.z : casterBounds.min.z);
            const float z = Vec3(rotation * Vec4(corner, 1.0f)).z;
            low.z = std::min(low.z, std::max(z, sliceLow - kMaxCasterReach));
        }
    }
    low.z -= 1.0f;
    high.z += 1.0f;

    // Sizes rounded up to whole steps, so moving the camera (which keeps the slice's shape) never
    // changes them, and the square's corner moved in whole texels: shadow edges then stay put.
    const float texels = static_cast<float>(std::max(mapSize, 1));
    const Vec2 extent = glm::max(Vec2(high - low), Vec2(1e-3f));
    const float step = std::exp2(std::floor(std::log2(std::max(extent.x, extent.y) / 8.0f)));
    const Vec2 size = (glm::ceil(extent / step) + 1.0f) * step;
    const Vec2 texel = size / texels;
    const Vec2 middle = (Vec2(low) + Vec2(high)) * 0.5f;
    const Vec2 origin = glm::floor((middle - size * 0.5f) / texel) * texel;
    return glm::orthoLH_NO(origin.x, origin.x + size.x, origin.y, origin.y + size.y, low.z, high.z) *
           rotation;
}

}  // namespace engine
