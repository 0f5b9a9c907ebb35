#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// The local axis a capsule's length runs along.
enum class CapsuleDirection { X = 0, Y = 1, Z = 2 };

struct CapsuleColliderDesc {
    Vec3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;  // total length including both caps; never shorter than 2 × radius
    CapsuleDirection direction = CapsuleDirection::Y;
    bool isTrigger = false;
};

// A capsule in its object's space; the scale along its direction stretches the length, the larger
// of the other two the radius (see Collider).
class CapsuleCollider final : public Collider {
public:
    explicit CapsuleCollider(const CapsuleColliderDesc& desc = {});

    float radius() const { return m_radius; }
    void SetRadius(float radius);
    float height() const { return m_height; }
    void SetHeight(float height);
    CapsuleDirection direction() const { return m_direction; }
    void SetDirection(CapsuleDirection direction);

    ColliderGeometry geometry() const override;

private:
    float m_radius;
    float m_height;
    CapsuleDirection m_direction;
};

}  // namespace engine
