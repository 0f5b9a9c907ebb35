#include "game/craft/MainGameCharacterController.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "game/flow/MainGameUpdateManager.h"

namespace Zephra {

engine::Vec2 MainGameCharacterController::CurrentPointer() const {
    return engine().Get<engine::Input>().pointerPosition();
}

void MainGameCharacterController::OnPointerDown(engine::PointerEventData& /*eventData*/) {
    m_oldPosition = CurrentPointer();
}

void MainGameCharacterController::OnDrag(engine::PointerEventData& /*eventData*/) {
    const engine::Vec2 current = CurrentPointer();
    // A copy: the callback may replace itself.
    if (const MainGameUpdateManager::KeyValueChange report = MainGameUpdateManager::s_keyValueChange()) {
        report(current.x - m_oldPosition.x);
    }
    m_oldPosition = current;
}

void MainGameCharacterController::OnPointerUp(engine::PointerEventData& /*eventData*/) {
    if (const MainGameUpdateManager::KeyValueChange report = MainGameUpdateManager::s_keyValueChange()) {
        report(0.0f);
    }
}

}  // namespace Zephra
