#pragma once

#include "engine/core/Component.h"

namespace content {

// Keeps the active child elements of its object in one row centred on the object, `spacing`
// reference units from centre to centre, in sibling order: a row of markers of which only some are
// shown (the wizard's progress dots) stays centred. Children are anchored and pivoted at their
// centres by Arrange. Runs after every frame's updates, so a change made during Update is laid out
// before drawing; it moves children only, never creates, shows or hides any.
class CentredRow : public engine::Component {
public:
    explicit CentredRow(float spacing) : m_spacing(spacing) {}

    // Places the active children now.
    void Arrange();

protected:
    void Start() override { Arrange(); }
    void LateUpdate() override { Arrange(); }

private:
    float m_spacing;
};

}  // namespace content
