/*
 * Turns pointer drags, held keys and the gamepad stick into horizontal movements handed to one
 * static callback. A press stores the pointer's position, a drag reports the difference from it
 * and moves it on, and a release reports 0. Update adds the held steering frame by frame, so a
 * drag and a key in the same frame arrive as separate reports.
 */
#include "game/craft/MainGameCharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "game/flow/MainGameUpdateManager.h"

namespace Zephra {
namespace {

void Report(float movement) {
    // A copy: the callback may replace itself.
    if (const MainGameUpdateManager::KeyValueChange report = MainGameUpdateManager::s_keyValueChange()) {
        report(movement);
    }
}

}  // namespace

engine::Vec2 MainGameCharacterController::CurrentPointer() const {
    return engine().Get<engine::Input>().pointerPosition();
}

// With a root canvas scale of 2, 40 pixels become 20 units. A missing canvas or an unusable scale
// counts as 1, so OnDrag never divides by zero.
float MainGameCharacterController::PixelsPerReferenceUnit() const {
    const engine::Canvas* canvas = gameObject().GetComponentInParent<engine::Canvas>();
    const float scale = canvas ? canvas->rootCanvas().scaleFactor() : 1.0f;
    return std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
}

void MainGameCharacterController::OnPointerDown(engine::PointerEventData& /*eventData*/) {
    // Otherwise the first drag would report the jump from where the last gesture ended.
    m_oldPosition = CurrentPointer();
}

void MainGameCharacterController::OnDrag(engine::PointerEventData& /*eventData*/) {
    const engine::Vec2 current = CurrentPointer();
    Report((current.x - m_oldPosition.x) / PixelsPerReferenceUnit());
    m_oldPosition = current;
}

void MainGameCharacterController::OnPointerUp(engine::PointerEventData& /*eventData*/) {
    Report(0.0f);
}

float MainGameCharacterController::HeldSteering() const {
    const engine::Input& input = engine().Get<engine::Input>();
    using engine::KeyCode;
    float direction = 0.0f;
    if (input.GetKey(KeyCode::LeftArrow) || input.GetKey(KeyCode::A)) direction -= 1.0f;
    if (input.GetKey(KeyCode::RightArrow) || input.GetKey(KeyCode::D)) direction += 1.0f;
    const float stick = input.gamepadLeftStick().x;
    if (std::fabs(stick) > kStickDeadZone) {
        // Taking the dead zone off first lets steering begin at 0 instead of jumping: 0.6 gives
        // (0.6 - 0.2) / 0.8 = 0.5.
        direction += (stick - std::copysign(kStickDeadZone, stick)) / (1.0f - kStickDeadZone);
    }
    return std::clamp(direction, -1.0f, 1.0f);
}

void MainGameCharacterController::Update() {
    const float direction = HeldSteering();
    const float seconds = engine().time().deltaTime;
    if (direction != 0.0f && seconds > 0.0f) Report(direction * kKeySteerSpeed * seconds);
}

}  // namespace Zephra
