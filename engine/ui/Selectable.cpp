/*
 * Works out a widget's state and tint whenever asked, from its switches, the canvas groups and a
 * pointer-down flag. Widget and graphic refer to each other, so SetTargetGraphic maintains both
 * links.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return m_interactable && isActiveAndEnabled() && CanvasGroup::InteractableAt(gameObject());
}

Selectable::State Selectable::currentState() const {
    // Disabled wins over a pointer still held down.
    if (!IsInteractable()) return State::Disabled;
    return m_pointerDown ? State::Pressed : State::Normal;
}

Color Selectable::tintColor() const {
    switch (currentState()) {
        case State::Pressed:
            return m_colors.pressed;
        case State::Disabled:
            return m_colors.disabled;
        case State::Normal:
            break;
    }
    return m_colors.normal;
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    // Another selectable may have claimed the old graphic since; its link must stay.
    if (Graphic* old = m_targetGraphic.get(); old && old->m_tintSource.get() == this)
        old->m_tintSource.reset();
    m_targetGraphic = graphic;
    if (graphic) graphic->m_tintSource = this;
}

void Selectable::Awake() {
    // A target chosen before Awake is kept.
    if (!m_targetGraphic) SetTargetGraphic(GetComponent<Graphic>());
}

void Selectable::OnDisable() {
    m_pointerDown = false;
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !IsInteractable()) return;
    m_pointerDown = true;
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    // Not gated by IsInteractable, so a widget switched off while held does not stay pressed.
    m_pointerDown = false;
}

}  // namespace engine
