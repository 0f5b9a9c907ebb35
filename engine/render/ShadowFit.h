#pragma once

#include <array>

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

// The view-projection of a directional light's shadow map (left-handed, depth -1..1) that holds the
// whole slice and, towards the light, every caster in casterBounds that can throw a shadow into it.
// The rectangle it covers changes size only in coarse steps (never while the camera only moves)
// and moves in whole texels of a mapSize map, so shadow edges do not shimmer as the view moves. Pure.
Mat4 FitDirectionalShadow(const FrustumCorners& slice, const Vec3& lightDirection, const Bounds& casterBounds,
                          int mapSize);

}  // namespace engine
