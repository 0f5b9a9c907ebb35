#include "engine/camera/FollowOffset.h"

#include "engine/core/Transform.h"

namespace engine {

Vec3 FollowOffset::PositionFor(const Transform& target) const {
    return target.position() + m_offset;
}

}  // namespace engine
