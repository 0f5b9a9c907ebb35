#pragma once

#include <compare>
#include <cstddef>
#include <map>
#include <memory>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"

class btCollisionShape;

namespace engine {

// The Bullet shapes of the physics world's colliders. A box, sphere or capsule of the same size
// is one shape for every collider that has it: Bullet reads each body's shape in every step, and
// one shared shape stays in the cache where thousands of copies would each miss it. Primitive
// shapes never change once made (a collider that changes gets a new one), so sharing them changes
// nothing in what Bullet computes. Compounds are each body's own.
class ShapeCache {
public:
    // The shape of a collider of this geometry under this world scale.
    std::shared_ptr<btCollisionShape> Get(const ColliderGeometry& geometry, const Vec3& lossyScale);

    // Shapes in use that the cache can hand out again (for tests).
    size_t liveCount() const;

private:
    enum class Kind { Box, Sphere, CapsuleX, CapsuleY, CapsuleZ };
    struct Key {
        Kind kind = Kind::Box;
        float a = 0.0f;  // box: half extents; sphere: radius; capsule: radius, length
        float b = 0.0f;
        float c = 0.0f;
        auto operator<=>(const Key&) const = default;
    };
    static Key KeyFor(const ColliderGeometry& geometry, const Vec3& lossyScale);
    static std::shared_ptr<btCollisionShape> Make(const Key& key);
    void PruneExpired();

    std::map<Key, std::weak_ptr<btCollisionShape>> m_shapes;
    size_t m_pruneAt = 64;
};

}  // namespace engine
