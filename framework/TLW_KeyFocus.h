#pragma once

#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "framework/TLW_KeyBind.h"

namespace engine {
class GameObject;
}

namespace Tollvane {

// Keyboard (and gamepad d-pad) focus over the buttons of one screen, its own object and what lies
// below it (the wizard, the settings menu). Tab, Down and Right move the focus to the next element
// in reading order (top to bottom, then left to right), Shift+Tab, Up and Left to the previous one,
// wrapping round; Enter or Space then press the focused element as a finger would (a key bind of
// its own: pointer-down on key down, up and click on key up, only while it is the top-most element
// at its middle). A list that scrolls (a scroll view, a drum roll) takes Up and Down itself while
// focused, as one wheel notch each. The focused element wears a ring; it loses the focus, and the
// ring, once it is hidden, covered or no longer interactable, and then Enter and Space go back to
// the key binds of the screen.
//
// Elements: interactable buttons, switches and drop-down lists, and scroll views, each active and
// the top-most element at its middle. The focus is the event system's selected object.
class TLW_KeyFocus : public TLW_KeyBind {
public:
    struct Settings {
        engine::Color _ringColor{1.0f, 0.56f, 0.0f, 1.0f};
        float _ringThickness = 10.0f;  // reference units, inside the element's edges
    };

    explicit TLW_KeyFocus(Settings settings)
        : TLW_KeyBind({{}, engine::KeyCode::Enter, {}}),
          m_ringColor(settings._ringColor),
          m_ringThickness(settings._ringThickness) {}

    // The focused element of this screen, or null.
    engine::GameObject* focused() const;
    // The elements the focus moves through now, in their order.
    std::vector<engine::GameObject*> Reachable() const;
    // Moves the focus by steps along Reachable (negative: backwards); with none focused, a step
    // forwards lands on the first element and backwards on the last.
    void MoveFocus(int steps);

protected:
    void Update() override;
    void OnDisable() override;

    std::optional<PressPoint> PressTarget() const override;
    engine::KeyCode KeyWentDown(const engine::Input& input) const override;
    bool YieldsToFocus(engine::KeyCode /*key*/) const override { return false; }

private:
    bool Reaches(const engine::GameObject& element) const;
    void Focus(engine::GameObject* element);
    void DropStaleFocus();
    void BuildRing(engine::GameObject& element);

    engine::Color m_ringColor;
    float m_ringThickness;
    engine::Ref<engine::GameObject> m_focused;
    engine::Ref<engine::GameObject> m_ring;
};

}  // namespace Tollvane
