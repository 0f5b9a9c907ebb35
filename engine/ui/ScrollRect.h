#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// A scroll view: dragging moves its content inside the viewport (its own rectangle unless one is
// set); released, the content glides with its velocity, which decays by decelerationRate per second
// (inertia), and content dragged past its edges springs back over about elasticity seconds.
//
// Units: positions are the content's anchored position; velocity is in those (reference) units per
// second. normalizedPosition is 0..1 per axis over the scrollable range: vertically 1 shows the
// top of the content and 0 the bottom; horizontally 0 is the left. The content is expected to share
// the viewport's scale (the usual set-up: content a child of the viewport).
//
// Motion runs in LateUpdate on unscaled time, so a scroll view keeps working at time scale 0.
// Settings and positions may be changed by code at any time on the main thread.
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    // How far one wheel notch moves the content, in reference units: about three lines of text.
    static constexpr float kDefaultScrollSensitivity = 150.0f;

    enum class MovementType { Unrestricted, Elastic, Clamped };

    RectTransform* content() const { return m_content.get(); }
    void SetContent(RectTransform* content) { m_content = content; }
    // The visible area; the scroll view's own rectangle when none is set.
    RectTransform* viewport() const;
    void SetViewport(RectTransform* viewport) { m_viewport = viewport; }
    bool horizontal() const { return m_horizontal; }
    void SetHorizontal(bool horizontal) { m_horizontal = horizontal; }
    bool vertical() const { return m_vertical; }
    void SetVertical(bool vertical) { m_vertical = vertical; }
    MovementType movementType() const { return m_movementType; }
    void SetMovementType(MovementType type) { m_movementType = type; }
    float elasticity() const { return m_elasticity; }
    void SetElasticity(float seconds) { m_elasticity = seconds; }
    bool inertia() const { return m_inertia; }
    void SetInertia(bool inertia) { m_inertia = inertia; }
    float decelerationRate() const { return m_decelerationRate; }
    void SetDecelerationRate(float rate) { m_decelerationRate = rate; }
    // Reference units per wheel notch; 0 leaves the wheel to another handler on the object (a
    // picker that steps by rows). A notch moves the content at once, never past its edges.
    float scrollSensitivity() const { return m_scrollSensitivity; }
    void SetScrollSensitivity(float units) { m_scrollSensitivity = units; }

    Vec2 velocity() const { return m_velocity; }
    void SetVelocity(Vec2 velocity) { m_velocity = velocity; }
    void StopMovement() { m_velocity = Vec2(0.0f); }
    bool isDragging() const { return m_dragging; }

    Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vec2 position);
    float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
    void SetHorizontalNormalizedPosition(float position) { SetNormalizedPosition(position, 0); }
    float verticalNormalizedPosition() const { return NormalizedPosition(1); }
    // Moves the content there (and stops its motion on that axis when it moved).
    void SetVerticalNormalizedPosition(float position) { SetNormalizedPosition(position, 1); }

    // After the content moved: its normalised position.
    UIEvent<Vec2>& onValueChanged() { return m_onValueChanged; }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Bounds {
        Vec2 min{0.0f};
        Vec2 max{0.0f};
        Vec2 size() const { return max - min; }
    };
    struct Measure {
        Bounds view;
        Bounds content;
    };

    // The view and content rectangles in the viewport's space; nothing without content.
    std::optional<Measure> Measured() const;
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(float position, int axis);
    // How far the content, moved by delta, would have to move back to lie inside the view.
    Vec2 CalculateOffset(const Measure& measure, Vec2 delta) const;
    void SetContentAnchoredPosition(Vec2 position);
    std::optional<Vec2> LocalCursor(const PointerEventData& eventData) const;
    void Glide(const Measure& measure, float dt);

    Ref<RectTransform> m_content;
    Ref<RectTransform> m_viewport;
    bool m_horizontal = true;
    bool m_vertical = true;
    MovementType m_movementType = MovementType::Elastic;
    float m_elasticity = 0.1f;
    bool m_inertia = true;
    float m_decelerationRate = 0.135f;
    float m_scrollSensitivity = kDefaultScrollSensitivity;

    Vec2 m_velocity{0.0f};
    bool m_dragging = false;
    Vec2 m_pointerStartLocalCursor{0.0f};
    Vec2 m_contentStartPosition{0.0f};
    Vec2 m_previousPosition{0.0f};
    UIEvent<Vec2> m_onValueChanged;
};

}  // namespace engine
