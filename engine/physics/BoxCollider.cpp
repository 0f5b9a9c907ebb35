/*
 * Keeps a box's edge lengths; an accepted change is passed on through GeometryChanged, and
 * geometry() hands out the current size.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

namespace engine {

BoxCollider::BoxCollider(const BoxColliderDesc& desc)
    : Collider(desc.center, desc.isTrigger), m_size(desc.size) {}

void BoxCollider::SetSize(const Vec3& size) {
    // One NaN or infinite component rejects the whole vector.
    if (!std::isfinite(size.x) || !std::isfinite(size.y) || !std::isfinite(size.z)) return;
    m_size = size;
    GeometryChanged();
}

ColliderGeometry BoxCollider::geometry() const {
    ColliderGeometry geometry;
    geometry.kind = ColliderGeometry::Kind::Box;
    geometry.size = m_size;
    return geometry;
}

}  // namespace engine
