/*
 * Insets a stretched element equally on both sides, by its margin or by more where the parent is
 * too wide.
 */
#include "content/ReadableColumn.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace content {

void ReadableColumn::Fit() {
    auto* rect = GetComponent<engine::RectTransform>();
    const engine::RectTransform* parent = rect ? rect->parentRect() : nullptr;
    if (!parent) return;
    const float parentWidth = parent->rect().width;
    // With margin 40 and maximum 600, a parent 1000 wide gives 200 a side, one 500 wide gives 40.
    const float side = std::max(m_margin, 0.5f * (parentWidth - m_maxWidth));
    const engine::Vec2 low = rect->offsetMin();
    const engine::Vec2 high = rect->offsetMax();
    if (low.x == side && high.x == -side) return;
    rect->SetOffsets({side, low.y}, {-side, high.y});
}

}  // namespace content
