#pragma once

#include "engine/core/Math.h"

namespace engine {

class Component;
class GameObject;

// One report of two colliders starting to touch, as seen from one side.
// Delivered after the physics step, never while the physics world is iterating.
struct Contact {
    GameObject* other = nullptr;         // the other collider's object
    Component* otherCollider = nullptr;  // the other collider
    Component* ownCollider = nullptr;    // the collider on this side
    Vec3 point{0.0f};                    // a contact point in world space (trigger pairs: the midpoint)
    Vec3 normal{0.0f, 1.0f, 0.0f};       // from the other collider towards this one
};

}  // namespace engine
