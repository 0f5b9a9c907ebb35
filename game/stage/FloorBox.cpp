/*
 * Works in two passes: the first finds the smallest z distance to a box, the second joins the x
 * ranges of the boxes at that distance, gaps between them included.
 */
#include "game/stage/FloorBox.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zephra {

std::optional<engine::Vec2> FloorBox::SpanAt(const std::vector<FloorBox>& floor, float z) {
    constexpr float kSameDistance = 1e-4f;
    float nearest = std::numeric_limits<float>::infinity();
    for (const FloorBox& box : floor) {
        // Zero inside a box; z 12 against centre 5 and size 10 gives 2.
        nearest = std::min(nearest, std::max(std::fabs(z - box.centre.z) - 0.5f * box.size.z, 0.0f));
    }
    std::optional<engine::Vec2> span;
    for (const FloorBox& box : floor) {
        if (std::max(std::fabs(z - box.centre.z) - 0.5f * box.size.z, 0.0f) > nearest + kSameDistance)
            continue;
        const engine::Vec2 across(box.centre.x - 0.5f * box.size.x, box.centre.x + 0.5f * box.size.x);
        span = span ? engine::Vec2(std::min(span->x, across.x), std::max(span->y, across.y)) : across;
    }
    return span;
}

}  // namespace Zephra
