/*
 * Keeps a capsule's radius, height and axis as given; each accepted change is passed on through
 * GeometryChanged, and geometry() hands out the current values.
 */
#include "engine/physics/CapsuleCollider.h"

#include <cmath>

namespace engine {

CapsuleCollider::CapsuleCollider(const CapsuleColliderDesc& desc)
    : Collider(desc.center, desc.isTrigger),
      m_radius(desc.radius),
      m_height(desc.height),
      m_direction(desc.direction) {}

void CapsuleCollider::SetRadius(float radius) {
    // A NaN or infinity keeps the old radius and reports no change.
    if (!std::isfinite(radius)) return;
    m_radius = radius;
    GeometryChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (!std::isfinite(height)) return;
    m_height = height;
    GeometryChanged();
}

void CapsuleCollider::SetDirection(CapsuleDirection direction) {
    m_direction = direction;
    GeometryChanged();
}

ColliderGeometry CapsuleCollider::geometry() const {
    ColliderGeometry geometry;
    geometry.kind = ColliderGeometry::Kind::Capsule;
    geometry.radius = m_radius;
    geometry.height = m_height;
    // The enum's values match ColliderGeometry's axis numbers: Z becomes 2.
    geometry.axis = static_cast<int>(m_direction);
    return geometry;
}

}  // namespace engine
