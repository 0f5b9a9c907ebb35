#include "game/rescue/RigLinkFollow.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace Zephra {

void RigLinkFollow::FixedUpdate() {
    if (!m_anchor) return;
    const engine::Vec3 anchor = m_anchor->position();
    if (!m_captured) {
        Capture(anchor);
    } else if (glm::distance(anchor, m_previousAnchor) > kTeleportDistance) {
        LayStraight(anchor);
    } else {
        Integrate(anchor, engine().time().fixedDeltaTime);
        Constrain(anchor);
    }
    m_previousAnchor = anchor;
    Write();
}

void RigLinkFollow::Capture(const engine::Vec3& anchor) {
    m_captured = true;
    engine::Vec3 above = anchor;
    for (engine::Transform* child : transform().children()) {
        const engine::Vec3 position = child->position();
        m_links.emplace_back(child);
        m_restLengths.push_back(glm::distance(position, above));
        m_positions.push_back(position);
        above = position;
    }
    m_previous = m_positions;
}

void RigLinkFollow::LayStraight(const engine::Vec3& anchor) {
    float drop = 0.0f;
    for (size_t i = 0; i < m_positions.size(); ++i) {
        drop += m_restLengths[i];
        m_positions[i] = anchor - engine::Vec3(0.0f, drop, 0.0f);
    }
    m_previous = m_positions;
}

void RigLinkFollow::Integrate(const engine::Vec3& anchor, float h) {
    const engine::Vec3 anchorStep = anchor - m_previousAnchor;
    const engine::Vec3 fall = m_gravity * (h * h);
    for (size_t i = 0; i < m_positions.size(); ++i) {
        const engine::Vec3 step = m_positions[i] - m_previous[i];
        // Relative to the air, which moves with the anchor.
        const engine::Vec3 next =
            m_positions[i] + anchorStep + (step - anchorStep) * (1.0f - m_damping) + fall;
        m_previous[i] = m_positions[i];
        m_positions[i] = next;
    }
}

void RigLinkFollow::Constrain(const engine::Vec3& anchor) {
    engine::Vec3 above = anchor;
    for (size_t i = 0; i < m_positions.size(); ++i) {
        engine::Vec3 offset = m_positions[i] - above;
        const float length = glm::length(offset);
        offset = length > 1e-6f ? offset / length : engine::Vec3(0.0f, -1.0f, 0.0f);
        m_positions[i] = above + offset * m_restLengths[i];
        above = m_positions[i];
    }
}

void RigLinkFollow::Write() {
    for (size_t i = 0; i < m_links.size(); ++i) {
        if (engine::Transform* link = m_links[i].get()) link->SetPosition(m_positions[i]);
    }
}

}  // namespace Zephra
