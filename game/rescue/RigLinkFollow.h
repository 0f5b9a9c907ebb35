#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Zephra {

// The swing of the rescue chain: moves the direct children of its object (the links) as a chain
// hanging below `anchor`, every physics step. Sideways (world x) each link is a damped spring that
// follows the link above it (the anchor, for the first): it trails when the craft steers and swings
// past before it settles. The damping ratio stays at or above 1/√2, so no link swings wider than
// the one above it and the swing dies out down the chain instead of growing. Vertically every link
// keeps the drop below the link above it that the links have at the first step (the rig
// simulation's layout), so the chain's heights always follow the craft; along z the links stay
// level with the anchor, where the rig puts its people anyway.
//
// Order: the craft template adds this component before MainGamePlayer, so in every physics step
// it runs after the previous step moved the craft and before the craft places its people on the
// links; the people therefore stand on positions computed in the same step. An anchor that jumps
// more than kTeleportDistance in one step (a placement) lays the chain out straight again.
class RigLinkFollow : public engine::Component {
public:
    static constexpr float kTeleportDistance = 5.0f;

    struct Settings {
        engine::Ref<engine::Transform> anchor;  // what the chain hangs from
        float frequency = 3.0f;                 // of one link's sideways spring, in hertz
        float dampingRatio = 0.71f;  // 1 is critical; below 1/√2 swings would grow down the chain
    };

    explicit RigLinkFollow(Settings settings);

    size_t linkCount() const { return m_links.size(); }
    // Each link's drop below the one above it (the first's below the anchor).
    const std::vector<float>& drops() const { return m_drops; }

protected:
    void FixedUpdate() override;

private:
    void Capture(const engine::Vec3& anchor);
    void LayStraight(const engine::Vec3& anchor);
    void Follow(const engine::Vec3& anchor, float h);
    void Write(const engine::Vec3& anchor);

    engine::Ref<engine::Transform> m_anchor;
    float m_omega;
    float m_dampingRatio;
    bool m_captured = false;
    engine::Vec3 m_previousAnchor{0.0f};
    std::vector<engine::Ref<engine::Transform>> m_links;
    std::vector<float> m_drops;
    std::vector<float> m_x;  // world x of each link
    std::vector<float> m_velocityX;
};

}  // namespace Zephra
