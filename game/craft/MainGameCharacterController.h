#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/EventHandlers.h"

namespace Zephra {

// The full-screen pointer area that steers the craft: during a drag it reports the pointer's
// horizontal movement since the previous event, in screen pixels, through
// MainGameUpdateManager::s_keyValueChange, and 0 when the pointer is lifted. It reads the device's
// pointer itself (the first finger on a touch screen) rather than the event's data. Needs a
// raycast-target graphic on its object (the template's transparent full-screen image).
class MainGameCharacterController : public engine::Component,
                                    public engine::IPointerDownHandler,
                                    public engine::IDragHandler,
                                    public engine::IPointerUpHandler {
public:
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    engine::Vec2 oldPosition() const { return m_oldPosition; }

private:
    engine::Vec2 CurrentPointer() const;

    engine::Vec2 m_oldPosition{0.0f};
};

}  // namespace Zephra
