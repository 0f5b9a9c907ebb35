/*
 * Reads a light's direction from its object's current forward axis.
 */
#include "engine/render/Light.h"

#include "engine/core/Transform.h"

namespace engine {

Vec3 Light::direction() const {
    return transform().forward();
}

}  // namespace engine
