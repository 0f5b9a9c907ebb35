#include "framework/TLW_KeyBind.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/RectTransform.h"

namespace Tollvane {

using engine::ExecuteEvents;
using engine::PointerEventType;

void TLW_KeyBind::Awake() {
    // What the editor does when the component is added or reset: the button of its own object.
    if (!m_targetButton) m_targetButton = GetComponent<engine::Button>();
}

engine::KeyCode TLW_KeyBind::KeyWentDown() const {
    const engine::Input& input = engine().Get<engine::Input>();
    if (m_bindKey != engine::KeyCode::None && input.GetKeyDown(m_bindKey)) return m_bindKey;
    for (const engine::KeyCode key : m_moreKeys) {
        if (key != engine::KeyCode::None && input.GetKeyDown(key)) return key;
    }
    return engine::KeyCode::None;
}

void TLW_KeyBind::Update() {
    const engine::Input& input = engine().Get<engine::Input>();
    // A second key going down while one press is held does not press again.
    const engine::KeyCode down = KeyWentDown();
    if (down != engine::KeyCode::None && !(m_pointerEventData && m_pointerEventData->pointerPress)) {
        m_pressKey = down;
        PressDown();
    }
    if (m_pointerEventData && m_pointerEventData->pointerPress && input.GetKeyUp(m_pressKey)) Release();
}

std::optional<engine::Vec2> TLW_KeyBind::ScreenPositionOf(const engine::Button& button) const {
    const engine::Vec3 world = button.transform().position();
    const engine::Canvas* canvas = button.gameObject().GetComponentInParent<engine::Canvas>();
    const engine::RectTransform* rect = button.GetComponent<engine::RectTransform>();
    if (!canvas || !rect || canvas->drawsAsOverlay()) return engine::Vec2(world.x, world.y);
    return canvas->rootCanvas().ScreenPointOf(*rect);
}

void TLW_KeyBind::PressDown() {
    engine::Button* button = m_targetButton.get();
    if (!button) return;
    const std::optional<engine::Vec2> position = ScreenPositionOf(*button);
    if (!position) return;

    engine::PointerEventData& pointer = m_pointerEventData.emplace();
    pointer.button = engine::PointerButton::Left;
    pointer.position = *position;
    pointer.pressPosition = *position;

    engine().Get<engine::EventSystem>().RaycastAll(pointer, s_raycastResultList);
    engine::RaycastResult hit;
    for (const engine::RaycastResult& result : s_raycastResultList) {
        if (result.gameObject) {
            hit = result;
            break;
        }
    }
    s_raycastResultList.clear();
    if (!hit.isValid()) return;

    engine::GameObject* handler =
        ExecuteEvents::GetEventHandler(hit.gameObject.get(), PointerEventType::PointerDown);
    if (handler != &button->gameObject()) return;  // covered, or not at that position

    pointer.pointerCurrentRaycast = hit;
    pointer.pointerPressRaycast = hit;
    pointer.rawPointerPress = hit.gameObject;
    pointer.pointerPress = handler;
    pointer.eligibleForClick = true;
    ExecuteEvents::Execute(*handler, pointer, PointerEventType::PointerDown);
}

void TLW_KeyBind::Release() {
    // Taken out first: a handler may press the key bind's button again.
    engine::PointerEventData pointer = std::move(*m_pointerEventData);
    m_pointerEventData.reset();
    engine::GameObject& pressed = *pointer.pointerPress;
    ExecuteEvents::Execute(pressed, pointer, PointerEventType::PointerUp);
    if (pointer.pointerPress) ExecuteEvents::Execute(pressed, pointer, PointerEventType::PointerClick);
}

}  // namespace Tollvane
