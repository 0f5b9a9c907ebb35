/*
 * Implements a physics body component whose state lives in one of two places. While m_world is
 * set, velocity, pose and pushes go through to the PhysicsWorld; otherwise velocities are kept in
 * members and the pose comes from the transform. Settings such as mass, drag and constraints are
 * written to m_desc first in both cases, then the world is told if there is one. Velocities and
 * pushes are checked for finite values before they reach either place.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

constexpr float kMinMass = 1e-6f;

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The finite test has to come first: std::max returns a NaN first argument unchanged, because
// comparing with NaN is false. Zero and negative masses become kMinMass, so a body never has a
// mass of 0.
float SaneMass(float mass) {
    return std::isfinite(mass) ? std::max(mass, kMinMass) : kMinMass;
}

// Limits drag to 0..1, so 1.5 becomes 1 and -0.2 becomes 0. NaN would pass through std::clamp,
// hence the test before it.
float SaneDrag(float drag) {
    return std::isfinite(drag) ? std::clamp(drag, 0.0f, 1.0f) : 0.0f;
}

// Zeroes each component whose flag is in set: (3, -2, 5) with only the y flag set gives (3, 0, 5).
Vec3 Frozen(const Vec3& v, RigidbodyConstraints set, RigidbodyConstraints x, RigidbodyConstraints y,
            RigidbodyConstraints z) {
    return {HasConstraint(set, x) ? 0.0f : v.x, HasConstraint(set, y) ? 0.0f : v.y,
            HasConstraint(set, z) ? 0.0f : v.z};
}

Vec3 FrozenLinear(const Vec3& v, RigidbodyConstraints set) {
    using C = RigidbodyConstraints;
    return Frozen(v, set, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ);
}

Vec3 FrozenAngular(const Vec3& v, RigidbodyConstraints set) {
    using C = RigidbodyConstraints;
    return Frozen(v, set, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ);
}

// Out of line and cold, so that the setters called every step keep a short path without it.
[[gnu::cold, gnu::noinline]] void WarnNonFinite(const GameObject& object, const char* what) {
    Log::Warn("Rigidbody '{}': ignored a non-finite {}", object.name(), what);
}

}  // namespace

Rigidbody::Rigidbody(const RigidbodyDesc& desc) : m_desc(desc) {
    m_desc.mass = SaneMass(desc.mass);
    m_desc.drag = SaneDrag(desc.drag);
    m_desc.angularDrag = SaneDrag(desc.angularDrag);
}

// The body may still be registered here, and the world must let go of it before its memory goes
// away.
Rigidbody::~Rigidbody() {
    if (m_world) m_world->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    scene().System<PhysicsWorld>().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (m_world) m_world->RemoveBody(*this);
}

// The const_cast is needed because the world's accessors take a non-const body.
Vec3 Rigidbody::velocity() const {
    return m_world ? m_world->BodyVelocity(const_cast<Rigidbody&>(*this), false) : m_velocity;
}

// One non-finite component rejects the whole vector, even on a frozen axis, and the previous
// velocity stays. Frozen axes are zeroed before the branch, so the world and the stored copy
// follow the same rule.
void Rigidbody::SetVelocity(const Vec3& velocity) {
    if (!Finite(velocity)) {
        WarnNonFinite(gameObject(), "velocity");
        return;
    }
    const Vec3 allowed = FrozenLinear(velocity, m_desc.constraints);
    if (m_world) {
        m_world->SetBodyVelocity(*this, allowed, false);
    } else {
        m_velocity = allowed;
    }
}

Vec3 Rigidbody::angularVelocity() const {
    return m_world ? m_world->BodyVelocity(const_cast<Rigidbody&>(*this), true) : m_angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vec3& angularVelocity) {
    if (!Finite(angularVelocity)) {
        WarnNonFinite(gameObject(), "angular velocity");
        return;
    }
    const Vec3 allowed = FrozenAngular(angularVelocity, m_desc.constraints);
    if (m_world) {
        m_world->SetBodyVelocity(*this, allowed, true);
    } else {
        m_angularVelocity = allowed;
    }
}

Vec3 Rigidbody::position() const {
    return m_world ? m_world->BodyPosition(const_cast<Rigidbody&>(*this)) : transform().position();
}

Quat Rigidbody::rotation() const {
    return m_world ? m_world->BodyRotation(const_cast<Rigidbody&>(*this)) : transform().rotation();
}

void Rigidbody::SetMass(float mass) {
    // Tested before SaneMass, which would turn NaN or infinity into kMinMass; here the old mass is
    // kept instead.
    if (!std::isfinite(mass)) {
        WarnNonFinite(gameObject(), "mass");
        return;
    }
    m_desc.mass = SaneMass(mass);
    SettingsChanged();
}

void Rigidbody::SetUseGravity(bool useGravity) {
    m_desc.useGravity = useGravity;
    SettingsChanged();
}

void Rigidbody::SetIsKinematic(bool isKinematic) {
    // An unchanged flag returns early, which spares the body a needless removal and re-adding.
    if (isKinematic == m_desc.isKinematic) return;
    m_desc.isKinematic = isKinematic;
    // Bullet takes a new kind of body only when it is removed and added again.
    if (m_world) m_world->BodyStructureChanged(*this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    m_desc.constraints = constraints;
    // The stored velocities are filtered as well, so a body out of the world reads 0 on newly
    // frozen axes at once. Lifting a constraint later does not bring the lost components back.
    m_velocity = FrozenLinear(m_velocity, constraints);
    m_angularVelocity = FrozenAngular(m_angularVelocity, constraints);
    SettingsChanged();
}

void Rigidbody::SetDrag(float drag) {
    m_desc.drag = SaneDrag(drag);
    SettingsChanged();
}

void Rigidbody::SetAngularDrag(float angularDrag) {
    m_desc.angularDrag = SaneDrag(angularDrag);
    SettingsChanged();
}

// Unlike a velocity, a push is not stored: out of the world it is dropped, and enabling the body
// later does not apply it.
void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (!Finite(force)) {
        WarnNonFinite(gameObject(), "force");
        return;
    }
    if (m_world) m_world->PushBody(*this, force, mode, false);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (!Finite(torque)) {
        WarnNonFinite(gameObject(), "torque");
        return;
    }
    if (m_world) m_world->PushBody(*this, torque, mode, true);
}

// Out of the world there is nothing to notify, since the new values already sit in m_desc.
void Rigidbody::SettingsChanged() {
    if (m_world) m_world->BodySettingsChanged(*this);
}

}  // namespace engine
