/*
 * Keeps its own x and velocity for each link and writes the transforms from them, so sideways
 * moves made elsewhere are overwritten. The first step only captures the layout; later steps
 * either swing the links or, after a jump of the anchor, reset them.
 */
#include "game/rescue/RigLinkFollow.h"

#include <algorithm>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace Zephra {

RigLinkFollow::RigLinkFollow(Settings settings)
    : m_anchor(std::move(settings.anchor)),
      m_omega(2.0f * std::numbers::pi_v<float> * std::max(settings.frequency, 0.0f)),
      m_dampingRatio(std::max(settings.dampingRatio, 0.0f)) {}

void RigLinkFollow::FixedUpdate() {
    // Without an anchor the links stay where they are.
    if (!m_anchor) return;
    const engine::Vec3 anchor = m_anchor->position();
    if (!m_captured) {
        Capture(anchor);
    } else if (glm::distance(anchor, m_previousAnchor) > kTeleportDistance) {
        LayStraight(anchor);
    } else {
        Follow(anchor, engine().time().fixedDeltaTime);
    }
    m_previousAnchor = anchor;
    Write(anchor);
}

void RigLinkFollow::Capture(const engine::Vec3& anchor) {
    m_captured = true;
    float above = anchor.y;
    for (engine::Transform* child : transform().children()) {
        const engine::Vec3 position = child->position();
        m_links.emplace_back(child);
        m_drops.push_back(above - position.y);
        m_x.push_back(position.x);
        above = position.y;
    }
    m_velocityX.assign(m_links.size(), 0.0f);
}

void RigLinkFollow::LayStraight(const engine::Vec3& anchor) {
    std::fill(m_x.begin(), m_x.end(), anchor.x);
    std::fill(m_velocityX.begin(), m_velocityX.end(), 0.0f);
}

void RigLinkFollow::Follow(const engine::Vec3& anchor, float h) {
    const float stiffness = m_omega * m_omega;
    const float damping = 2.0f * m_dampingRatio * m_omega;
    float above = anchor.x;
    for (size_t i = 0; i < m_x.size(); ++i) {
        // At the defaults, a resting link 0.1 behind gets about 35.5 of acceleration; with h 0.02
        // it moves about 0.014 in that step.
        const float acceleration = stiffness * (above - m_x[i]) - damping * m_velocityX[i];
        m_velocityX[i] += acceleration * h;  // semi-implicit: stable while ω h < 2
        m_x[i] += m_velocityX[i] * h;
        // Passes on the x just computed, so a steering move reaches the whole chain within one
        // step.
        above = m_x[i];
    }
}

void RigLinkFollow::Write(const engine::Vec3& anchor) {
    float y = anchor.y;
    for (size_t i = 0; i < m_links.size(); ++i) {
        // Subtracted even when the link is gone, so those below keep their height.
        y -= m_drops[i];
        if (engine::Transform* link = m_links[i].get()) link->SetPosition(engine::Vec3(m_x[i], y, anchor.z));
    }
}

}  // namespace Zephra
