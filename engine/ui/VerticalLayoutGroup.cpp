#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

float ColumnAnchor(TextAnchor alignment) {
    return static_cast<float>(static_cast<int>(alignment) % 3) * 0.5f;
}

std::vector<RectTransform*> Rows(const RectTransform& group) {
    std::vector<RectTransform*> rows;
    for (RectTransform* child : group.childRects()) {
        const GameObject& object = child->gameObject();
        if (object.activeSelf() && !object.destroyRequested()) rows.push_back(child);
    }
    return rows;
}

}  // namespace

void VerticalLayoutGroup::Rebuild() {
    RectTransform* group = GetComponent<RectTransform>();
    if (!group) return;
    const std::vector<RectTransform*> rows = Rows(*group);
    float used = m_padding.top;
    for (size_t i = 0; i < rows.size(); ++i) used += rows[i]->rect().height + (i > 0 ? m_spacing : 0.0f);
    used += m_padding.bottom;
    if (m_fitHeight) group->SetSize(Vec2(group->rect().width, used));

    const float column = ColumnAnchor(m_childAlignment);
    float cursor = m_padding.top;
    for (RectTransform* row : rows) {
        const float height = row->rect().height;
        const Vec2 pivot = row->pivot();
        float x;
        if (m_controlChildWidth) {
            row->SetAnchors(Vec2(0.0f, 1.0f), Vec2(1.0f, 1.0f));
            row->SetSizeDelta(Vec2(-(m_padding.left + m_padding.right), height));
            x = m_padding.left * (1.0f - pivot.x) - m_padding.right * pivot.x;
        } else {
            row->SetAnchors(Vec2(column, 1.0f), Vec2(column, 1.0f));
            const float width = row->rect().width;
            const float inset = column == 0.0f   ? m_padding.left
                                : column == 1.0f ? -m_padding.right
                                                 : (m_padding.left - m_padding.right) * 0.5f;
            x = inset + (pivot.x - column) * width;
        }
        row->SetAnchoredPosition(Vec2(x, -(cursor + (1.0f - pivot.y) * height)));
        cursor += height + m_spacing;
    }
}

void VerticalLayoutGroup::RebuildAll(GameObject& root) {
    if (!root.activeSelf()) return;
    for (Transform* child : root.transform().children()) RebuildAll(child->gameObject());
    for (VerticalLayoutGroup* group : root.GetComponents<VerticalLayoutGroup>()) {
        if (group->isActiveAndEnabled()) group->Rebuild();
    }
}

}  // namespace engine
