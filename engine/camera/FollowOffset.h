#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform;

// The body of a virtual camera: while the camera on the same object has a follow target, the camera
// sits at the target's drawn world position plus this offset (world axes), set each frame before
// LateUpdate. The offset may change at any time (a tween drives it through SetOffset); it is readable
// on an inactive object too (reference cameras).
class FollowOffset : public Component {
public:
    explicit FollowOffset(const Vec3& offset = Vec3(0.0f, 2.0f, -5.0f)) : m_offset(offset) {}

    const Vec3& offset() const { return m_offset; }
    void SetOffset(const Vec3& offset) { m_offset = offset; }

    // The camera position this body asks for, given the follow target: its drawn position, so the
    // camera moves as smoothly as what it follows (DrawnPoses.h).
    Vec3 PositionFor(const Transform& target) const;

private:
    Vec3 m_offset;
};

}  // namespace engine
