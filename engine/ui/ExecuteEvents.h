#pragma once

#include <cstdint>

namespace engine {

class GameObject;
struct PointerEventData;

enum class PointerEventType : uint8_t {
    PointerDown,
    PointerUp,
    PointerClick,
    InitializePotentialDrag,
    BeginDrag,
    Drag,
    EndDrag,
    Scroll,
};

// Delivery of pointer events to handler components: the one path for real and synthetic events.
// Called on the main thread, from the event system or from game code (a key that presses a button);
// never while the scene is being destroyed.
struct ExecuteEvents {
    // Calls every active and enabled component of target that handles type. True when any did.
    static bool Execute(GameObject& target, PointerEventData& eventData, PointerEventType type);
    // Delivers to the nearest object, from root upwards, that handles type; returns it, or null.
    static GameObject* ExecuteHierarchy(GameObject& root, PointerEventData& eventData, PointerEventType type);
    // The nearest object, from root upwards, that handles type, or null.
    static GameObject* GetEventHandler(GameObject* root, PointerEventType type);
    // Whether an active and enabled component of the object handles type.
    static bool CanHandle(const GameObject& object, PointerEventType type);
};

}  // namespace engine
