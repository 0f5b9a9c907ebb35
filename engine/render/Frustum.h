#pragma once

#include <array>

#include "engine/core/Math.h"

namespace engine {

// Culling and shadow maths for the GL world pass, kept free of GL so it is tested without a window.

// The six planes of a view-projection's clip volume (depth -1..1), normals pointing inwards.
using Planes = std::array<Vec4, 6>;

Planes FrustumPlanes(const Mat4& viewProjection);
// Whether any part of the sphere can be inside the planes. Pure.
bool SphereInside(const Planes& planes, const Vec3& centre, float radius);

}  // namespace engine
