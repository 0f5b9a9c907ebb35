#pragma once

#include <optional>
#include <vector>

#include "engine/core/Math.h"

namespace Zephra {

// One walkable floor box of a stage layout, in the stage's own coordinates. Shared by the layout's
// launch check and the placed stage, so both measure the course the same way.
struct FloorBox {
    engine::Vec3 centre{0.0f};
    engine::Vec3 size{0.0f};

    // The x span (left, right) of the floor at forward position z: every box reaching z, else the
    // nearest boxes along z; none without a floor.
    static std::optional<engine::Vec2> SpanAt(const std::vector<FloorBox>& floor, float z);
};

}  // namespace Zephra
