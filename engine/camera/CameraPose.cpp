/*
 * Mixes two poses for a camera blend, normalizing the rotation after the slerp so rounding does
 * not leave it off unit length.
 */
#include "engine/camera/CameraPose.h"

namespace engine {

CameraPose CameraPose::Mix(const CameraPose& a, const CameraPose& b, float weight) {
    CameraPose mixed;
    mixed.position = a.position + (b.position - a.position) * weight;
    mixed.rotation = glm::normalize(glm::slerp(a.rotation, b.rotation, weight));
    mixed.fieldOfView = a.fieldOfView + (b.fieldOfView - a.fieldOfView) * weight;
    return mixed;
}

}  // namespace engine
