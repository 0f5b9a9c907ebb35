#include "engine/ui/VerticalLayoutGroup.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Every layout group enabled at least once and not yet destroyed, in that order (main thread only).
std::vector<VerticalLayoutGroup*>& LiveGroups() {
    static std::vector<VerticalLayoutGroup*> s_groups;
    return s_groups;
}

// How many levels below root the object sits; -1 when it is not in root's subtree.
int DepthBelow(const GameObject& object, const GameObject& root) {
    int depth = 0;
    for (const Transform* t = &object.transform(); t; t = t->parent(), ++depth) {
        if (&t->gameObject() == &root) return depth;
    }
    return -1;
}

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

// From its first enabling on, a group is among those RebuildAll looks at, until it is destroyed.
void VerticalLayoutGroup::OnEnable() {
    std::vector<VerticalLayoutGroup*>& groups = LiveGroups();
    if (std::find(groups.begin(), groups.end(), this) == groups.end()) groups.push_back(this);
}

VerticalLayoutGroup::~VerticalLayoutGroup() {
    std::erase(LiveGroups(), this);
}

void VerticalLayoutGroup::RebuildAll(GameObject& root) {
    const std::vector<VerticalLayoutGroup*>& groups = LiveGroups();
    if (!root.activeSelf() || groups.empty()) return;
    // Kept between calls so a frame allocates nothing (std::stable_sort would take a buffer each
    // time); Rebuild never creates or destroys groups. Each entry: depth, then the list position.
    static std::vector<std::pair<int, size_t>> s_inSubtree;
    s_inSubtree.clear();
    for (size_t i = 0; i < groups.size(); ++i) {
        const int depth = DepthBelow(groups[i]->gameObject(), root);
        if (depth >= 0) s_inSubtree.emplace_back(depth, i);
    }
    // The innermost first: a group's rows may be groups whose height follows their own rows.
    std::sort(s_inSubtree.begin(), s_inSubtree.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    // Active in the hierarchy: every object up to root (and above) is active.
    for (const auto& [depth, index] : s_inSubtree) {
        VerticalLayoutGroup* group = groups[index];
        if (group->isActiveAndEnabled()) group->Rebuild();
    }
}

}  // namespace engine
