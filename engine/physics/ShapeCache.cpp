/*
 * Turns a collider's geometry and world scale into a Bullet shape that equal requests share. Get
 * reduces the input to a Key of final sizes, looks it up in a map of weak pointers and calls Make
 * when no live shape is there. The map owns no shape: one dies with its last user and leaves an
 * expired entry, which a later Get refills or PruneExpired removes.
 */
#include "engine/physics/ShapeCache.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine {
namespace {

// Floor for half extents and radii, so a zero size or scale still gives a shape with some volume.
constexpr float kMinExtent = 1e-4f;
constexpr float kBoxMargin = 0.04f;

}  // namespace

ShapeCache::Key ShapeCache::KeyFor(const ColliderGeometry& geometry, const Vec3& lossyScale) {
    const Vec3 scale = glm::abs(lossyScale);
    switch (geometry.kind) {
        case ColliderGeometry::Kind::Box:
            break;
        case ColliderGeometry::Kind::Sphere: {
            const float largest = std::max({scale.x, scale.y, scale.z});
            return {Kind::Sphere, std::max(std::abs(geometry.radius) * largest, kMinExtent)};
        }
        case ColliderGeometry::Kind::Capsule: {
            const int axis = std::clamp(geometry.axis, 0, 2);
            const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            const float radius = std::max(std::abs(geometry.radius) * across, kMinExtent);
            // The height counts both round ends, the key's length just the part between them:
            // height 2 and radius 0.5 give 1. A height below the diameter gives 0, which is a
            // sphere.
            const float length = std::max(std::abs(geometry.height) * scale[axis] - 2.0f * radius, 0.0f);
            const Kind kind = axis == 0 ? Kind::CapsuleX : axis == 2 ? Kind::CapsuleZ : Kind::CapsuleY;
            return {kind, radius, length};
        }
    }
    const Vec3 half = glm::max(glm::abs(geometry.size) * scale * 0.5f, Vec3(kMinExtent));
    return {Kind::Box, half.x, half.y, half.z};
}

std::shared_ptr<btCollisionShape> ShapeCache::Make(const Key& key) {
    switch (key.kind) {
        case Kind::Box: {
            // Half extents of 0.05 give a margin of 0.01; from 0.2 upwards the margin stays at
            // 0.04.
            auto box = std::make_shared<btBoxShape>(btVector3(key.a, key.b, key.c));
            // Bullet keeps the margin inside the box: it must stay below the smallest half extent.
            box->setMargin(std::min(kBoxMargin, 0.2f * std::min({key.a, key.b, key.c})));
            return box;
        }
        case Kind::Sphere:
            return std::make_shared<btSphereShape>(key.a);
        case Kind::CapsuleX:
            return std::make_shared<btCapsuleShapeX>(key.a, key.b);
        case Kind::CapsuleY:
            return std::make_shared<btCapsuleShape>(key.a, key.b);
        case Kind::CapsuleZ:
            return std::make_shared<btCapsuleShapeZ>(key.a, key.b);
    }
    return nullptr;
}

std::shared_ptr<btCollisionShape> ShapeCache::Get(const ColliderGeometry& geometry, const Vec3& lossyScale) {
    const Key key = KeyFor(geometry, lossyScale);
    // A size that is not a number has no order to be found by: such a shape is its collider's own.
    if (!std::isfinite(key.a) || !std::isfinite(key.b) || !std::isfinite(key.c)) return Make(key);
    std::weak_ptr<btCollisionShape>& slot = m_shapes[key];
    if (std::shared_ptr<btCollisionShape> shared = slot.lock()) return shared;
    std::shared_ptr<btCollisionShape> made = Make(key);
    slot = made;
    // The slot is filled before this, so pruning finds the new entry alive and keeps it.
    if (m_shapes.size() >= m_pruneAt) PruneExpired();
    return made;
}

void ShapeCache::PruneExpired() {
    std::erase_if(m_shapes, [](const auto& entry) { return entry.second.expired(); });
    // Doubling the threshold keeps the full scans rare: with 100 live entries left, the next one
    // waits until the map holds 200.
    m_pruneAt = std::max<size_t>(64, 2 * m_shapes.size());
}

size_t ShapeCache::liveCount() const {
    return static_cast<size_t>(std::count_if(m_shapes.begin(), m_shapes.end(),
                                             [](const auto& entry) { return !entry.second.expired(); }));
}

}  // namespace engine
