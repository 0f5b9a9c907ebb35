#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class Graphic;

// Base of the pointer-operated widgets (Button, Toggle, Dropdown): the interactable switch, the
// pressed state while the pointer is held on it, and the tint of its target graphic by state.
// A widget that is not interactable (itself, or through a canvas group above it) still takes the
// pointer's events but ignores them. Set from anything on the main thread.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    enum class State { Normal, Pressed, Disabled };

    struct Colors {
        Color normal{1.0f, 1.0f, 1.0f, 1.0f};
        Color pressed{0.78f, 0.78f, 0.78f, 1.0f};
        Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
    };

    bool interactable() const { return m_interactable; }
    void SetInteractable(bool interactable) { m_interactable = interactable; }
    // The own switch, the canvas groups above, and active and enabled.
    bool IsInteractable() const;
    // Held down by a pointer (or a key standing in for one) and interactable.
    bool isPressed() const { return m_pointerDown && IsInteractable(); }
    State currentState() const;

    // The graphic tinted by state; by default the graphic on the same object, found at Awake.
    Graphic* targetGraphic() const { return m_targetGraphic.get(); }
    void SetTargetGraphic(Graphic* graphic);
    const Colors& colors() const { return m_colors; }
    void SetColors(const Colors& colors) { m_colors = colors; }
    Color tintColor() const;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    bool m_interactable = true;
    bool m_pointerDown = false;
    Ref<Graphic> m_targetGraphic;
    Colors m_colors;
};

}  // namespace engine
