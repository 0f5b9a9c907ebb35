#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Scene;

// An axis-aligned rectangle: min corner (x, y) and size.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Min inclusive, max exclusive, so that two touching rectangles never both contain a point.
    bool Contains(Vec2 point) const {
        return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The placement of a UI element inside its parent element's rectangle, in reference units (the
// canvas's 1080 x 1920 space; a world-space canvas's units are whatever its scale makes them).
//
// Anchors are fractions of the parent rectangle; the pivot is a fraction of this rectangle. The
// element's size is parentSize * (anchorMax - anchorMin) + sizeDelta, and its pivot sits at
// anchoredPosition from the anchor reference point (the point between the anchors, interpolated by
// the pivot). The object's Transform holds the result as its local position (x, y; z is free), so a
// tween of the local position moves the element and anchoredPosition reads it back. Changing a
// rectangle keeps the anchored positions of its descendants, as anchors promise.
//
// Set on the main thread at any time; the setters never create or destroy objects.
class RectTransform final : public Component {
public:
    RectTransform() = default;

    Vec2 anchorMin() const { return m_anchorMin; }
    Vec2 anchorMax() const { return m_anchorMax; }
    Vec2 pivot() const { return m_pivot; }
    Vec2 sizeDelta() const { return m_sizeDelta; }
    Vec2 anchoredPosition() const;
    void SetAnchorMin(Vec2 anchor);
    void SetAnchorMax(Vec2 anchor);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 pivot);
    void SetSizeDelta(Vec2 sizeDelta);
    void SetAnchoredPosition(Vec2 position);
    // Sets the size with the current anchors (the sizeDelta that gives it).
    void SetSize(Vec2 size);
    // The lower-left and upper-right corners relative to the anchors (stretching layouts).
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void SetOffsets(Vec2 offsetMin, Vec2 offsetMax);
    // Anchors at the parent's corners with the given insets (left, bottom, right, top).
    void Stretch(float left = 0.0f, float bottom = 0.0f, float right = 0.0f, float top = 0.0f);

    // This rectangle in its own local space, relative to the pivot.
    Rect rect() const;
    // The corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec3, 4> WorldCorners() const;
    // The nearest ancestor's RectTransform, or null (a root canvas's parent).
    RectTransform* parentRect() const;
    // Direct children that are UI elements, in sibling order.
    std::vector<RectTransform*> childRects() const;

private:
    friend class Canvas;

    Vec2 AnchorReference() const;
    Vec2 ParentSize() const;
    // Runs change with the anchored positions of this element (when keepOwn) and of every
    // descendant kept across it.
    template <typename F>
    void KeepingAnchoredPositions(bool keepOwn, F&& change);

    Vec2 m_anchorMin{0.5f};
    Vec2 m_anchorMax{0.5f};
    Vec2 m_pivot{0.5f};
    Vec2 m_sizeDelta{100.0f};
};

// A UI object: a new game object with a RectTransform under parent (null for a root, as a canvas).
RectTransform& CreateUIObject(Scene& scene, std::string name, Transform* parent = nullptr);
// The object's RectTransform, added when it has none.
RectTransform& EnsureRectTransform(GameObject& object);

}  // namespace engine
