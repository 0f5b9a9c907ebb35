#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Canvas;
class RectTransform;
class Selectable;

// Base of everything a canvas draws (Image, Text). A graphic fills its object's RectTransform and
// is what the pointer hits: only active and enabled graphics with raycastTarget set are hit.
// Set from anything on the main thread.
class Graphic : public Component {
public:
    Color color() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    // The colour's alpha alone (fades).
    void SetAlpha(float alpha) { m_color.a = alpha; }
    bool raycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool target) { m_raycastTarget = target; }

    RectTransform* rectTransform() const;
    // The nearest canvas on this object or above it, or null (then nothing draws or hits it).
    Canvas* canvas() const;

    // The colour to draw with: the colour, times the tint of the selectable that targets this graphic
    // (pressed, disabled), times the alpha of the canvas groups above. Read by the renderer.
    Color drawColor() const;

    // Whether a point in the rectangle's local space hits the graphic (inside the rectangle).
    virtual bool HitsLocalPoint(Vec2 localPoint) const;

private:
    friend class Selectable;

    Color m_color{};
    bool m_raycastTarget = true;
    Ref<Selectable> m_tintSource;
};

}  // namespace engine
