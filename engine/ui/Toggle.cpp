/*
 * Holds the on/off state and keeps its graphic in step. Clicks and SetIsOn both go through
 * SetIsOnWithoutNotify, so the state and the graphic are already updated when the listeners run.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UIFeedback.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
    if (on == m_isOn) return;
    SetIsOnWithoutNotify(on);
    m_onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    m_isOn = on;
    ShowState();
}

void Toggle::SetGraphic(Graphic* graphic) {
    m_graphic = graphic;
    // A newly assigned graphic takes on the current state at once.
    ShowState();
}

void Toggle::ShowState() {
    if (Graphic* mark = m_graphic.get()) mark->SetEnabled(m_isOn);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !IsInteractable()) return;
    SetIsOn(!m_isOn);
    // After the change, so switching sound on is heard.
    UIFeedback::Notify(engine(), UIFeedbackKind::Toggle);
}

}  // namespace engine
