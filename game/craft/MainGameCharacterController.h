#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/EventHandlers.h"

namespace Zephra {

// The full-screen pointer area that steers the craft: during a drag it reports the pointer's
// horizontal movement since the previous event, in the UI's reference units (so the same share of
// the window steers the same at every window size), through MainGameUpdateManager::s_keyValueChange,
// and 0 when the pointer is lifted. It reads the device's pointer itself (the first finger on a
// touch screen) rather than the event's data. Needs a raycast-target graphic on its object (the
// template's transparent full-screen image) under a screen canvas.
//
// Held steering keys (the left and right arrows, A and D) and a gamepad's left stick steer through
// the same callback, as kKeySteerSpeed reference units per second × the frame's scaled time, so a
// paused game is not steered and the distance does not depend on the frame rate.
class MainGameCharacterController : public engine::Component,
                                    public engine::IPointerDownHandler,
                                    public engine::IDragHandler,
                                    public engine::IPointerUpHandler {
public:
    // Reference units per second of a held key or a stick pushed all the way.
    static constexpr float kKeySteerSpeed = 320.0f;
    // The stick's travel, as a share of full, that does not steer yet (its resting wobble).
    static constexpr float kStickDeadZone = 0.2f;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    engine::Vec2 oldPosition() const { return m_oldPosition; }

protected:
    void Update() override;

private:
    engine::Vec2 CurrentPointer() const;
    float PixelsPerReferenceUnit() const;
    // -1 (full left) to 1 (full right) from the keys and the stick.
    float HeldSteering() const;

    engine::Vec2 m_oldPosition{0.0f};
};

}  // namespace Zephra
