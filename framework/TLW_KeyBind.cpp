/*
 * Turns key presses into synthetic pointer events on a UI button. Update looks for a key that went
 * down; PressDown then raycasts at the target's screen position and sends pointer-down only if the
 * object that handles the hit is the target, and Release sends pointer-up and click once the same
 * key comes up. The press in progress lives in m_pointerEventData, where a set pointerPress means
 * that a press was accepted and is still held. Subclasses change the target and the keys through
 * the virtual methods, while the press and release steps stay the same.
 */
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

namespace {

// The first hit of a raycast at a point whose object exists.
engine::RaycastResult TopHit(engine::Engine& engine, engine::PointerEventData& pointer,
                             std::vector<engine::RaycastResult>& scratch) {
    engine.Get<engine::EventSystem>().RaycastAll(pointer, scratch);
    engine::RaycastResult hit;
    for (const engine::RaycastResult& result : scratch) {
        if (result.gameObject) {
            hit = result;
            break;
        }
    }
    // hit is a copy, so emptying the shared list leaves it intact. With no live object among the
    // results it stays default-constructed, which the callers test with isValid().
    scratch.clear();
    return hit;
}

}  // namespace

void TLW_KeyBind::Awake() {
    // What the editor does when the component is added or reset: the button of its own object.
    if (!m_targetButton) m_targetButton = GetComponent<engine::Button>();
}

engine::KeyCode TLW_KeyBind::KeyWentDown(const engine::Input& input) const {
    // The main key wins over the further keys when several go down in one frame. None marks an
    // unset key and is skipped.
    if (m_bindKey != engine::KeyCode::None && input.GetKeyDown(m_bindKey)) return m_bindKey;
    for (const engine::KeyCode key : m_moreKeys) {
        if (key != engine::KeyCode::None && input.GetKeyDown(key)) return key;
    }
    return engine::KeyCode::None;
}

bool TLW_KeyBind::YieldsToFocus(engine::KeyCode key) const {
    return IsPressKey(key) && engine().Get<engine::EventSystem>().selectedGameObject() != nullptr;
}

void TLW_KeyBind::Update() {
    const engine::Input& input = engine().Get<engine::Input>();
    // A second key going down while one press is held does not press again.
    const engine::KeyCode down = KeyWentDown(input);
    if (down != engine::KeyCode::None && !(m_pointerEventData && m_pointerEventData->pointerPress) &&
        !YieldsToFocus(down)) {
        m_pressKey = down;
        PressDown();
    }
    // Tested after the press, so a key reported down and up in the same frame still gives the
    // button a whole click.
    if (m_pointerEventData && m_pointerEventData->pointerPress && input.GetKeyUp(m_pressKey)) Release();
}

std::optional<engine::Vec2> TLW_KeyBind::ScreenPositionOf(const engine::Component& element,
                                                          engine::Vec3 world) const {
    const engine::Canvas* canvas = element.gameObject().GetComponentInParent<engine::Canvas>();
    // An element with no canvas above it is treated like one on an overlay canvas.
    if (!canvas || canvas->drawsAsOverlay()) return engine::Vec2(world.x, world.y);
    return canvas->rootCanvas().WorldToScreenPoint(world);
}

std::optional<TLW_KeyBind::PressPoint> TLW_KeyBind::PressTarget() const {
    engine::Button* button = m_targetButton.get();
    if (!button) return std::nullopt;
    const std::optional<engine::Vec2> position = ScreenPositionOf(*button, button->transform().position());
    if (!position) return std::nullopt;
    return PressPoint{&button->gameObject(), *position};
}

bool TLW_KeyBind::TopMostAt(const engine::GameObject& element, engine::Vec2 position) const {
    engine::PointerEventData probe;
    probe.position = position;
    const engine::RaycastResult hit = TopHit(engine(), probe, s_raycastResultList);
    // The handler of the hit is compared, not the object hit, which may be a part of the button
    // such as its label.
    return hit.isValid() &&
           ExecuteEvents::GetEventHandler(hit.gameObject.get(), PointerEventType::PointerDown) == &element;
}

void TLW_KeyBind::PressDown() {
    const std::optional<PressPoint> press = PressTarget();
    if (!press || !press->target) return;

    // Replaces what an earlier press left behind. pointerPress stays unset until the press is
    // accepted, so each early return below leaves no press to release.
    engine::PointerEventData& pointer = m_pointerEventData.emplace();
    pointer.button = engine::PointerButton::Left;
    pointer.position = press->position;
    pointer.pressPosition = press->position;
    const engine::RaycastResult hit = TopHit(engine(), pointer, s_raycastResultList);
    if (!hit.isValid()) return;

    engine::GameObject* handler =
        ExecuteEvents::GetEventHandler(hit.gameObject.get(), PointerEventType::PointerDown);
    if (handler != press->target) return;  // covered, or not at that position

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
    // Update calls this only with pointerPress set, which the dereference relies on. It is tested
    // again after pointer-up, whose handlers may have changed things; if it is empty by then, no
    // click follows.
    engine::GameObject& pressed = *pointer.pointerPress;
    ExecuteEvents::Execute(pressed, pointer, PointerEventType::PointerUp);
    if (pointer.pointerPress) ExecuteEvents::Execute(pressed, pointer, PointerEventType::PointerClick);
}

}  // namespace Tollvane
