/*
 * Turns a left click into a press: Press checks that the button is interactable, notifies tap
 * feedback, then runs the listeners.
 */
#include "engine/ui/Button.h"

#include "engine/ui/PointerEventData.h"
#include "engine/ui/UIFeedback.h"

namespace engine {

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    Press();
}

void Button::Press() {
    if (!IsInteractable()) return;
    UIFeedback::Notify(engine(), UIFeedbackKind::Tap);
    m_onClick.Invoke();
}

}  // namespace engine
