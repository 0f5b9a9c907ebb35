#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class NavigationSystem;

// Designer settings of an obstacle: a box in the object's local space.
struct NavMeshObstacleSettings {
    Vec3 centre{0.0f};
    Vec3 size{1.0f};
};

// Cuts a box out of the scene's navigation data while enabled and active, so paths go around it
// (or end before it). Follows its object when the object moves or turns about y; any other tilt
// is ignored. The cut takes effect in the navigation step of the frame it is enabled in, and is
// taken back when it is disabled or destroyed.
class NavMeshObstacle : public Component {
public:
    explicit NavMeshObstacle(const NavMeshObstacleSettings& settings = {});

    Vec3 centre() const { return m_settings.centre; }
    Vec3 size() const { return m_settings.size; }
    // Changes the box; a carved obstacle is cut again at the next navigation step.
    void SetCentre(const Vec3& centre);
    void SetSize(const Vec3& size);
    // True while the box is cut out of at least one added data.
    bool isCarving() const { return !m_carves.empty(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationSystem;

    // The box in world space, as cut: centre, half extents, turn about y (radians).
    struct WorldBox {
        Vec3 centre{0.0f};
        Vec3 halfExtents{0.0f};
        float yaw = 0.0f;
    };
    // The pieces cut out of one data instance.
    struct Carve {
        uint32_t instance = 0;
        std::vector<uint32_t> refs;
    };

    WorldBox ComputeWorldBox() const;
    bool MovedSince(const WorldBox& box) const;

    NavMeshObstacleSettings m_settings;
    NavigationSystem* m_system = nullptr;
    WorldBox m_carvedBox;
    std::vector<Carve> m_carves;
    bool m_shapeDirty = false;
};

}  // namespace engine
