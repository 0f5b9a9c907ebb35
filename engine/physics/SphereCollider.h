#pragma once

#include "engine/physics/Collider.h"

namespace engine {

struct SphereColliderDesc {
    Vec3 center{0.0f};
    float radius = 0.5f;
    bool isTrigger = false;
};

// A sphere in its object's space; a non-uniform scale uses its largest axis (see Collider).
class SphereCollider final : public Collider {
public:
    explicit SphereCollider(const SphereColliderDesc& desc = {});

    float radius() const { return m_radius; }
    void SetRadius(float radius);

    ColliderGeometry geometry() const override;

private:
    float m_radius;
};

}  // namespace engine
