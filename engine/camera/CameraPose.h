#pragma once

#include "engine/core/Math.h"

namespace engine {

// Where a camera is, where it looks and how wide: what a virtual camera offers and the brain blends.
struct CameraPose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;

    // Position and field of view linearly, rotation the shortest way; weight 0 gives a, 1 gives b.
    static CameraPose Mix(const CameraPose& a, const CameraPose& b, float weight);
};

}  // namespace engine
