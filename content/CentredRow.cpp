/*
 * Spaces an object's visible UI children evenly about its centre, counting them first and then
 * placing them in a second pass.
 */
#include "content/CentredRow.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace content {
namespace {

bool TakesPlace(const engine::Transform& child) {
    const engine::GameObject& object = child.gameObject();
    return object.activeSelf() && !object.destroyRequested() &&
           object.GetComponent<engine::RectTransform>() != nullptr;
}

}  // namespace

void CentredRow::Arrange() {
    int shown = 0;
    for (const engine::Transform* child : transform().children()) shown += TakesPlace(*child) ? 1 : 0;
    // Half the row's width to the left: three children at spacing 40 start at -40 and land on -40,
    // 0 and 40, while a single child lands on 0.
    float x = -0.5f * m_spacing * static_cast<float>(shown - 1);
    for (engine::Transform* child : transform().children()) {
        if (!TakesPlace(*child)) continue;
        auto& rect = *child->gameObject().GetComponent<engine::RectTransform>();
        rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect.SetPivot({0.5f, 0.5f});
        rect.SetAnchoredPosition({x, 0.0f});
        x += m_spacing;
    }
}

}  // namespace content
