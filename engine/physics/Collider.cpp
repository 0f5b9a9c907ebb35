/*
 * Enabling adds the collider to the physics world, disabling or destruction removes it, and
 * setters in between report to that world, or only store their value while m_world is null.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Collider::~Collider() {
    if (m_world) m_world->RemoveCollider(*this);
}

void Collider::OnEnable() {
    scene().System<PhysicsWorld>().AddCollider(*this);
}

void Collider::OnDisable() {
    if (m_world) m_world->RemoveCollider(*this);
}

void Collider::SetIsTrigger(bool isTrigger) {
    // Setting the same kind again returns early, so the world is not told of a change that did not
    // happen.
    if (isTrigger == m_isTrigger) return;
    m_isTrigger = isTrigger;
    if (m_world) m_world->ColliderChanged(*this);
}

void Collider::SetCenter(const Vec3& center) {
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) {
        Log::Warn("Collider: ignored a non-finite center");
        return;
    }
    m_center = center;
    GeometryChanged();
}

void Collider::GeometryChanged() {
    if (m_world) m_world->ColliderChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    return m_world ? m_world->AttachedBody(*this) : nullptr;
}

}  // namespace engine
