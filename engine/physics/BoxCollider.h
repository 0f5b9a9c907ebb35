#pragma once

#include "engine/physics/Collider.h"

namespace engine {

struct BoxColliderDesc {
    Vec3 center{0.0f};
    Vec3 size{1.0f};
    bool isTrigger = false;
};

// An axis-aligned box in its object's space (see Collider for when it takes part).
class BoxCollider final : public Collider {
public:
    explicit BoxCollider(const BoxColliderDesc& desc = {});

    Vec3 size() const { return m_size; }
    // Full edge lengths; negative values count as their magnitude.
    void SetSize(const Vec3& size);

    ColliderGeometry geometry() const override;

private:
    Vec3 m_size;
};

}  // namespace engine
