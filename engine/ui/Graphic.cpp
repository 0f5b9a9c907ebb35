/*
 * Finds the rectangle and canvas of a UI element through its game object, and works out its final
 * draw colour and a rectangular hit test.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return gameObject().GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

Color Graphic::drawColor() const {
    Color result = m_color;
    // The tint multiplies each channel: alpha 0.5 under a tint alpha of 0.5 gives 0.25, which the
    // canvas group alpha then scales further.
    if (const Selectable* source = m_tintSource.get()) {
        const Color tint = source->tintColor();
        result = {result.r * tint.r, result.g * tint.g, result.b * tint.b, result.a * tint.a};
    }
    result.a *= CanvasGroup::AlphaAt(gameObject());
    return result;
}

// Without a RectTransform nothing is hit.
bool Graphic::HitsLocalPoint(Vec2 localPoint) const {
    const RectTransform* rect = rectTransform();
    return rect && rect->rect().Contains(localPoint);
}

}  // namespace engine
