#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
struct ColliderEntry;

// The solid a collider describes, in its own object's space before the transform's scale.
struct ColliderGeometry {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vec3 size{1.0f};      // box: full edge lengths
    float radius = 0.5f;  // sphere, capsule
    float height = 2.0f;  // capsule: total length including both caps
    int axis = 1;         // capsule: 0 = x, 1 = y, 2 = z
};

// Base of the box, sphere and capsule colliders. A collider is in the physics world while it is
// enabled and its object is active; it then belongs to the nearest Rigidbody on its object or an
// ancestor (and moves with it), or, without one, is static and follows its transform when code moves
// it. The transform's scale applies to the shape. Every setter may be called at any time, also from a
// contact hook; the world applies the change before its next step and never while it iterates.
class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return m_isTrigger; }
    // A trigger reports OnTriggerEnter and never pushes or is pushed; switching also re-reports
    // a pair that already touches, in its new kind.
    void SetIsTrigger(bool isTrigger);

    // Offset of the shape's centre from the object's origin, in the object's local space.
    Vec3 center() const { return m_center; }
    void SetCenter(const Vec3& center);

    virtual ColliderGeometry geometry() const = 0;

    // The Rigidbody this collider moves with, or null when it is static or out of the world.
    Rigidbody* attachedRigidbody() const;

protected:
    Collider(const Vec3& center, bool isTrigger) : m_center(center), m_isTrigger(isTrigger) {}

    void OnEnable() override;
    void OnDisable() override;
    // Called by the derived setters after the geometry changed.
    void GeometryChanged();

private:
    friend class PhysicsWorld;

    Vec3 m_center;
    bool m_isTrigger;
    PhysicsWorld* m_world = nullptr;   // set while in the world
    ColliderEntry* m_entry = nullptr;  // the world's record of this collider
};

}  // namespace engine
