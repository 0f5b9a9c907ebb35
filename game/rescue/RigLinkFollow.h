#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Zephra {

// The swing of the rescue chain: moves the direct children of its object (the links) as a hanging
// chain below `anchor`, every physics step. Each link keeps its inertia (Verlet integration under
// `gravity`), loses `damping` of its velocity relative to the anchor per step (the air moves with
// the craft, so a steady flight leaves the chain hanging straight), and is then put back at its
// rest distance from the link above it (from the anchor, for the first), so link i always hangs
// kept apart from link i − 1 and trails behind it when the craft steers. The rest distances are
// those the links have at the first step (the rig simulation's layout).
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
        float damping = 0.04f;                  // fraction of the relative velocity lost per step
        engine::Vec3 gravity{0.0f, -9.81f, 0.0f};
    };

    explicit RigLinkFollow(Settings settings)
        : m_anchor(std::move(settings.anchor)), m_damping(settings.damping), m_gravity(settings.gravity) {}

    size_t linkCount() const { return m_links.size(); }
    const std::vector<float>& restLengths() const { return m_restLengths; }

protected:
    void FixedUpdate() override;

private:
    void Capture(const engine::Vec3& anchor);
    void LayStraight(const engine::Vec3& anchor);
    void Integrate(const engine::Vec3& anchor, float h);
    void Constrain(const engine::Vec3& anchor);
    void Write();

    engine::Ref<engine::Transform> m_anchor;
    float m_damping;
    engine::Vec3 m_gravity;
    bool m_captured = false;
    engine::Vec3 m_previousAnchor{0.0f};
    std::vector<engine::Ref<engine::Transform>> m_links;
    std::vector<float> m_restLengths;
    std::vector<engine::Vec3> m_positions;
    std::vector<engine::Vec3> m_previous;
};

}  // namespace Zephra
