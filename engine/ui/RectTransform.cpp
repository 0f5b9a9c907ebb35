/*
 * Turns anchors, pivot and size delta into a rectangle and a local position. The position is
 * stored in the Transform, while sizes are worked out on demand by walking up through the parents.
 * Because the stored position is relative to the parent's pivot, a setter that alters a rectangle
 * or a reference point first records the affected anchored positions, then applies the change and
 * writes them back.
 */
#include "engine/ui/RectTransform.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

// Lists parents before their children. An object without a RectTransform ends its branch, so UI
// elements below it are not reached.
void CollectDescendantRects(const RectTransform& root, std::vector<RectTransform*>& out) {
    for (RectTransform* child : root.childRects()) {
        out.push_back(child);
        CollectDescendantRects(*child, out);
    }
}

}  // namespace

RectTransform* RectTransform::parentRect() const {
    const Transform* parent = transform().parent();
    return parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

std::vector<RectTransform*> RectTransform::childRects() const {
    std::vector<RectTransform*> children;
    for (const Transform* child : transform().children()) {
        if (auto* rect = child->gameObject().GetComponent<RectTransform>()) children.push_back(rect);
    }
    return children;
}

Vec2 RectTransform::ParentSize() const {
    // Without a parent rectangle the anchors contribute nothing, and sizeDelta alone is the size.
    const RectTransform* parent = parentRect();
    return parent ? parent->rect().size() : Vec2(0.0f);
}

Vec2 RectTransform::AnchorReference() const {
    const RectTransform* parent = parentRect();
    if (!parent) return Vec2(0.0f);
    const Rect parentRect = parent->rect();
    // With anchors 0 to 1 and pivot 0.25 the reference lies a quarter of the way across. In a
    // parent 400 wide with a central pivot, that is -200 + 400 * 0.25 = -100.
    const Vec2 anchor = m_anchorMin + (m_anchorMax - m_anchorMin) * m_pivot;
    return parentRect.min() + parentRect.size() * anchor;
}

Rect RectTransform::rect() const {
    // For a parent 400 wide, anchors 0 to 1 and sizeDelta -40, the width is 360; a pivot of 0.5
    // then puts x at -180.
    const Vec2 size = ParentSize() * (m_anchorMax - m_anchorMin) + m_sizeDelta;
    return {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::anchoredPosition() const {
    return Vec2(transform().localPosition()) - AnchorReference();
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
    const Vec3 local = transform().localPosition();
    const Vec2 target = position + AnchorReference();
    if (local.x == target.x && local.y == target.y) return;
    transform().SetLocalPosition(Vec3(target, local.z));
}

template <typename F>
void RectTransform::KeepingAnchoredPositions(bool keepOwn, F&& change) {
    std::vector<RectTransform*> kept;
    if (keepOwn) kept.push_back(this);
    CollectDescendantRects(*this, kept);
    std::vector<Vec2> positions;
    positions.reserve(kept.size());
    for (const RectTransform* rect : kept) positions.push_back(rect->anchoredPosition());
    change();
    // Parents come before their children, so each restore sees its parent's new rectangle.
    for (size_t i = 0; i < kept.size(); ++i) kept[i]->SetAnchoredPosition(positions[i]);
}

void RectTransform::SetAnchorMin(Vec2 anchor) {
    SetAnchors(anchor, m_anchorMax);
}

void RectTransform::SetAnchorMax(Vec2 anchor) {
    SetAnchors(m_anchorMin, anchor);
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    if (min == m_anchorMin && max == m_anchorMax) return;
    KeepingAnchoredPositions(true, [&] {
        m_anchorMin = min;
        m_anchorMax = max;
    });
}

void RectTransform::SetPivot(Vec2 pivot) {
    if (pivot == m_pivot) return;
    KeepingAnchoredPositions(true, [&] { m_pivot = pivot; });
}

void RectTransform::SetSizeDelta(Vec2 sizeDelta) {
    if (sizeDelta == m_sizeDelta) return;
    // The own position needs no restoring, since the anchor reference does not depend on this
    // element's size. The children's references do.
    KeepingAnchoredPositions(false, [&] { m_sizeDelta = sizeDelta; });
}

void RectTransform::SetSize(Vec2 size) {
    SetSizeDelta(size - ParentSize() * (m_anchorMax - m_anchorMin));
}

Vec2 RectTransform::offsetMin() const {
    return anchoredPosition() - m_sizeDelta * m_pivot;
}

Vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + m_sizeDelta * (Vec2(1.0f) - m_pivot);
}

void RectTransform::SetOffsets(Vec2 offsetMin, Vec2 offsetMax) {
    // Insets of 10 left and 20 right arrive as offsets 10 and -20, giving sizeDelta -30 and, with
    // pivot 0.5, position 10 - 15 = -5.
    const Vec2 sizeDelta = offsetMax - offsetMin;
    const Vec2 position = offsetMin + sizeDelta * m_pivot;
    SetSizeDelta(sizeDelta);
    SetAnchoredPosition(position);
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    SetAnchors(Vec2(0.0f), Vec2(1.0f));
    SetOffsets(Vec2(left, bottom), Vec2(-right, -top));
}

std::array<Vec3, 4> RectTransform::WorldCorners() const {
    const Rect r = rect();
    const Transform& t = transform();
    return {t.TransformPoint(Vec3(r.x, r.y, 0.0f)), t.TransformPoint(Vec3(r.x, r.y + r.height, 0.0f)),
            t.TransformPoint(Vec3(r.x + r.width, r.y + r.height, 0.0f)),
            t.TransformPoint(Vec3(r.x + r.width, r.y, 0.0f))};
}

RectTransform& CreateUIObject(Scene& scene, std::string name, Transform* parent) {
    GameObject& object = scene.CreateGameObject(std::move(name), parent);
    return object.AddComponent<RectTransform>();
}

RectTransform& EnsureRectTransform(GameObject& object) {
    if (auto* rect = object.GetComponent<RectTransform>()) return *rect;
    return object.AddComponent<RectTransform>();
}

}  // namespace engine
