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

std::vector<Vec3> SliceBetweenHeights(const FrustumCorners& slice, float low, float high) {
    std::vector<Vec3> points;
    if (!(low <= high)) return points;
    for (const Vec3& corner : slice) {
        if (corner.y >= low && corner.y <= high) points.push_back(corner);
    }
    // The twelve edges: around the near end, around the far end, and from each near corner to its
    // far one. A slab's two planes are parallel, so crossing points of the edges are all it adds.
    static constexpr int kEdges[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7},
                                          {7, 6}, {6, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& edge : kEdges) {
        const Vec3& a = slice[static_cast<size_t>(edge[0])];
        const Vec3& b = slice[static_cast<size_t>(edge[1])];
        for (const float height : {low, high}) {
            if ((a.y - height) * (b.y - height) >= 0.0f || a.y == b.y) continue;
            const float t = (height - a.y) / (b.y - a.y);
            points.push_back(a + (b - a) * t);
        }
    }
    return points;
}

ShadowMapFit FitDirectionalShadow(const FrustumCorners& slice, const Vec3& lightDirection,
                                  const Bounds& casterBounds, int mapSize, std::optional<Vec2> shadedHeights,
                                  int texelBlock) {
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
    const int texels = std::max(mapSize, 1);
    const Vec2 extent = glm::max(Vec2(high - low), Vec2(1e-3f));
    const float step = std::exp2(std::floor(std::log2(std::max(extent.x, extent.y) / 8.0f)));
    const Vec2 size = (glm::ceil(extent / step) + 1.0f) * step;
    const Vec2 texel = size / static_cast<float>(texels);
    const Vec2 middle = (Vec2(low) + Vec2(high)) * 0.5f;
    glm::ivec2 first = glm::ivec2(glm::floor((middle - size * 0.5f) / texel));
    glm::ivec2 count(texels);

    // Light shining downwards: of those texels only the ones over the shaded part of the slice,
    // the same texels of the same grid, so shadows stay as sharp and where they were.
    if (shadedHeights && lightDirection.y < 0.0f) {
        const std::vector<Vec3> band = SliceBetweenHeights(slice, shadedHeights->x, shadedHeights->y);
        if (!band.empty()) {
            Vec2 bandLow(INFINITY);
            Vec2 bandHigh(-INFINITY);
            for (const Vec3& point : band) {
                const Vec2 p = Vec2(rotation * Vec4(point, 1.0f));
                bandLow = glm::min(bandLow, p);
                bandHigh = glm::max(bandHigh, p);
            }
            const glm::ivec2 from = glm::max(first, glm::ivec2(glm::floor(bandLow / texel)) - 1);
            const glm::ivec2 to = glm::min(first + count, glm::ivec2(glm::ceil(bandHigh / texel)) + 1);
            // Whole blocks, so the count changes only now and then as the shaded part moves.
            const int block = std::clamp(texelBlock, 1, texels);
            const glm::ivec2 blocks = (glm::max(to - from, glm::ivec2(1)) + block - 1) / block;
            count = glm::min(blocks * block, glm::ivec2(texels));
            first = from;
        }
    }
    const Vec2 origin = Vec2(first) * texel;
    const Vec2 span = Vec2(count) * texel;
    ShadowMapFit fit;
    fit.viewProjection =
        glm::orthoLH_NO(origin.x, origin.x + span.x, origin.y, origin.y + span.y, low.z, high.z) * rotation;
    fit.width = count.x;
    fit.height = count.y;
    return fit;
}

}  // namespace engine
