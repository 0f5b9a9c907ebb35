#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// A push button: a click of the left pointer button on it (a press and release on it with no drag
// begun) runs its click listeners, when it is interactable. Listeners are added and removed by game
// code at any time, also from inside a listener.
class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<>& onClick() { return m_onClick; }

    void OnPointerClick(PointerEventData& eventData) override;
    // Runs the click as a tap would (when interactable); for code that presses a button.
    void Press();

private:
    UIEvent<> m_onClick;
};

}  // namespace engine
