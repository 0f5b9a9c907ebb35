/*
 * Extracts clip planes from a view-projection matrix and tests spheres against them.
 */
#include "engine/render/Frustum.h"

#include <algorithm>

namespace engine {

Planes FrustumPlanes(const Mat4& m) {
    // glm indexes by column first, so a row is gathered across columns.
    const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    Planes planes{row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    // Unit normals make plane results true distances, comparable with a radius.
    for (Vec4& plane : planes) plane /= std::max(glm::length(Vec3(plane)), 1e-12f);
    return planes;
}

bool SphereInside(const Planes& planes, const Vec3& centre, float radius) {
    for (const Vec4& plane : planes) {
        if (glm::dot(Vec3(plane), centre) + plane.w < -radius) return false;
    }
    return true;
}

}  // namespace engine
