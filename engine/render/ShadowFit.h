#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace engine {

using FrustumCorners = std::array<Vec3, 8>;

// How the GL world pass fits its shadow map to the view, kept free of GL so it is tested without a
// window.

// The corners of the part of a camera's view from distance nearDistance to farDistance ahead of
// it: the first four at the near end, the last four at the far end. viewProjection is the camera's
// (depth -1..1), its clip planes at cameraNear and cameraFar. Pure.
FrustumCorners FrustumSlice(const Mat4& viewProjection, float cameraNear, float cameraFar, float nearDistance,
                            float farDistance);

// A directional light's shadow map: its view-projection (left-handed, depth -1..1) onto a map of
// width x height texels.
struct ShadowMapFit {
    Mat4 viewProjection{1.0f};
    int width = 0;
    int height = 0;
};

// The shadow map of a mapSize x mapSize square that holds the whole slice and, towards the light,
// every caster in casterBounds that can throw a shadow into it. The rectangle it covers changes
// size only in coarse steps (never while the camera only moves) and moves in whole texels, so
// shadow edges do not shimmer as the view moves. With the light shining downwards and
// shadedHeights given (the lowest receiver's bottom, the highest caster's top), only the texels of
// that square over the part of the slice between those heights are kept: no surface lies below
// and no shadow falls above, so the view's sky costs no texels, and the kept ones are the same
// texels, as sharp. Their count along each side is rounded up to whole texelBlocks. Pure.
ShadowMapFit FitDirectionalShadow(const FrustumCorners& slice, const Vec3& lightDirection,
                                  const Bounds& casterBounds, int mapSize,
                                  std::optional<Vec2> shadedHeights = std::nullopt, int texelBlock = 1);

// The corners of the part of the slice between the heights low and high (the slice's corners
// between them and where its edges cross them); none when they miss it. Pure.
std::vector<Vec3> SliceBetweenHeights(const FrustumCorners& slice, float low, float high);

}  // namespace engine
