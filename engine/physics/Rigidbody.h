#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btRigidBody;

namespace engine {

class PhysicsRegistry;
class PhysicsWorld;
struct BodyRecord;

// How AddForce and AddTorque read their vector.
enum class ForceMode {
    Force,          // mass × length / s², applied over the next physics step
    Acceleration,   // length / s², over the next step, whatever the mass
    Impulse,        // mass × length / s, at once
    VelocityChange  // length / s, at once, whatever the mass
};

// Axes a body may not move along or turn about (world axes), as flags.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 0,
    FreezePositionY = 1u << 1,
    FreezePositionZ = 1u << 2,
    FreezeRotationX = 1u << 3,
    FreezeRotationY = 1u << 4,
    FreezeRotationZ = 1u << 5,
    FreezePosition = 0x7u,
    FreezeRotation = 0x38u,
    FreezeAll = 0x3Fu,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) != 0;
}

struct RigidbodyDesc {
    float mass = 1.0f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    float drag = 0.0f;          // fraction of the velocity lost per second, 0..1
    float angularDrag = 0.05f;  // fraction of the spin lost per second, 0..1
};

// A body simulated by the scene's PhysicsWorld while its object is active and it is enabled. Its
// colliders are those on its object and on descendants without a Rigidbody of their own. The world
// writes a dynamic body's pose to its transform after every physics step; code that sets the
// transform teleports the body (velocity kept) before the next step. A kinematic body is moved only by
// code (through its transform) and pushes dynamic bodies; its velocity is derived from that motion,
// and it starts at rest when switched back to dynamic. Bodies never sleep.
// Every method may be called at any time on the main thread, also from contact hooks; on a body out of
// the world the values are kept and apply when it enters.
class Rigidbody final : public Component {
public:
    explicit Rigidbody(const RigidbodyDesc& desc = {});
    ~Rigidbody() override;

    // Linear velocity in units per second; frozen axes read and stay 0. A kinematic body's velocity
    // follows from how code moves it, so setting it there lasts only until the next step.
    Vec3 velocity() const;
    void SetVelocity(const Vec3& velocity);
    // Angular velocity in radians per second about the world axes.
    Vec3 angularVelocity() const;
    void SetAngularVelocity(const Vec3& angularVelocity);

    // The simulated pose (the transform holds the same after a step).
    Vec3 position() const;
    Quat rotation() const;

    float mass() const { return m_desc.mass; }
    // Values below 1e-6 count as 1e-6. Non-finite values here and in every setter below are ignored
    // with a log line.
    void SetMass(float mass);
    bool useGravity() const { return m_desc.useGravity; }
    void SetUseGravity(bool useGravity);
    bool isKinematic() const { return m_desc.isKinematic; }
    void SetIsKinematic(bool isKinematic);
    RigidbodyConstraints constraints() const { return m_desc.constraints; }
    void SetConstraints(RigidbodyConstraints constraints);
    float drag() const { return m_desc.drag; }
    void SetDrag(float drag);
    float angularDrag() const { return m_desc.angularDrag; }
    void SetAngularDrag(float angularDrag);

    // Pushes the body at its centre (the object's origin). No effect on a kinematic body or one out of
    // the world; Force and Acceleration act in the next physics step.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsRegistry;
    friend class PhysicsWorld;

    void SettingsChanged();

    // What a velocity set every step reads comes first: the constraints (8 bytes into the desc), the
    // world and the Bullet body, 32 bytes from a 16-byte boundary of the object.
    RigidbodyDesc m_desc;
    PhysicsWorld* m_world = nullptr;  // set while in the world
    // Its Bullet body while the record is built and unchanged since, so that velocities set every
    // step reach it without going through the record. Set only while m_record is.
    btRigidBody* m_rigid = nullptr;
    BodyRecord* m_record = nullptr;  // the world's record of this body
    Vec3 m_velocity{0.0f};           // kept while out of the world
    Vec3 m_angularVelocity{0.0f};
};

}  // namespace engine
