#pragma once

#include <cstdint>

namespace engine {

// The handle of navigation data added to a scene's NavigationSystem, kept to remove it again.
// A default handle is empty; a removed handle stays invalid for good (ids are never reused).
struct NavMeshDataInstance {
    uint32_t id = 0;

    bool valid() const { return id != 0; }
    friend bool operator==(const NavMeshDataInstance&, const NavMeshDataInstance&) = default;
};

}  // namespace engine
