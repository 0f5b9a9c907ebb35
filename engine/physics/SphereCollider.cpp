/*
 * Holds a sphere's radius and reports it as collider geometry. A new radius is stored before
 * GeometryChanged runs, so geometry() already returns it; a non-finite one changes nothing.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

namespace engine {

SphereCollider::SphereCollider(const SphereColliderDesc& desc)
    : Collider(desc.center, desc.isTrigger), m_radius(desc.radius) {}

void SphereCollider::SetRadius(float radius) {
    if (!std::isfinite(radius)) return;
    m_radius = radius;
    GeometryChanged();
}

ColliderGeometry SphereCollider::geometry() const {
    ColliderGeometry geometry;
    geometry.kind = ColliderGeometry::Kind::Sphere;
    geometry.radius = m_radius;
    return geometry;
}

}  // namespace engine
