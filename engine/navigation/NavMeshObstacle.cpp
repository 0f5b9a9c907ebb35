/*
 * Describes a local box as the world-space box to cut out of navigation data, and tells when that
 * box has changed enough to be cut again. Enabling registers the obstacle with the scene's
 * navigation system, which calls ComputeWorldBox to cut and MovedSince to compare. The setters
 * touch no navigation data themselves: they store the new shape and raise m_shapeDirty for the
 * system to act on.
 */
#include "engine/navigation/NavMeshObstacle.h"

#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavigationSystem.h"

namespace engine {
namespace {

constexpr float kMoveTolerance = 0.01f;  // metres
constexpr float kTurnTolerance = 0.01f;  // radians
// Cosine of about 0.8 degrees, the lean up to which a box still counts as upright.
constexpr float kUprightCosine = 0.9999f;

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

NavMeshObstacle::NavMeshObstacle(const NavMeshObstacleSettings& settings) : m_settings(settings) {
    if (!Finite(m_settings.centre)) m_settings.centre = Vec3(0.0f);
    if (!Finite(m_settings.size)) m_settings.size = Vec3(1.0f);
    m_settings.size = glm::abs(m_settings.size);
}

void NavMeshObstacle::OnEnable() {
    m_system = &scene().System<NavigationSystem>();
    m_system->RegisterObstacle(*this);
}

void NavMeshObstacle::OnDisable() {
    // The system clears this pointer when it is destroyed first, so it can be null here.
    if (m_system) m_system->UnregisterObstacle(*this);
    m_system = nullptr;
}

void NavMeshObstacle::SetCentre(const Vec3& centre) {
    if (!Finite(centre)) return;
    m_settings.centre = centre;
    m_shapeDirty = true;
}

void NavMeshObstacle::SetSize(const Vec3& size) {
    if (!Finite(size)) return;
    m_settings.size = glm::abs(size);
    m_shapeDirty = true;
}

NavMeshObstacle::WorldBox NavMeshObstacle::ComputeWorldBox() const {
    const Transform& t = transform();
    const Quat rotation = t.rotation();
    const Vec3 half = glm::abs(m_settings.size * t.lossyScale()) * 0.5f;
    WorldBox box;
    box.centre = t.TransformPoint(m_settings.centre);
    const Vec3 up = rotation * Vec3(0.0f, 1.0f, 0.0f);
    if (up.y >= kUprightCosine) {
        // Upright: cut as a box turned about y. The tile cache's turn takes local x to (cos, -sin).
        const Vec3 right = rotation * Vec3(1.0f, 0.0f, 0.0f);
        box.halfExtents = half;
        // Inverts that turn: a quarter turn about y takes local x to (0, 0, -1), and atan2(1, 0)
        // gives back pi/2.
        box.yaw = std::atan2(-right.z, right.x);
        return box;
    }
    // Tilted: cut its upright bounding box.
    Vec3 extent(0.0f);
    // The three bits of i choose the sign on each axis, which visits all eight corners. Half
    // extents (2, 0.5, 1) rolled 90 degrees about z give (0.5, 2, 1).
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
        extent = glm::max(extent, glm::abs(rotation * corner));
    }
    box.halfExtents = extent;
    box.yaw = 0.0f;
    return box;
}

bool NavMeshObstacle::MovedSince(const WorldBox& box) const {
    const WorldBox now = ComputeWorldBox();
    // The remainder wraps the difference into -pi to pi, so yaws of 3.14 and -3.14 count as 0.003
    // apart, not 6.28.
    const float turn = std::abs(std::remainder(now.yaw - box.yaw, 2.0f * std::numbers::pi_v<float>));
    return glm::distance(now.centre, box.centre) > kMoveTolerance ||
           glm::distance(now.halfExtents, box.halfExtents) > kMoveTolerance || turn > kTurnTolerance;
}

}  // namespace engine
