/*
 * Finds a follow camera's position by adding the offset unrotated, so a turning target does not
 * swing it round.
 */
#include "engine/camera/FollowOffset.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace engine {

Vec3 FollowOffset::PositionFor(const Transform& target) const {
    return engine().drawnPoses().DrawnPosition(target) + m_offset;
}

}  // namespace engine
