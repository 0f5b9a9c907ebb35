#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"

namespace engine {

class Canvas;
class Graphic;

// One UI element under a screen point, as a raycast found it.
struct RaycastResult {
    Ref<GameObject> gameObject;  // the object of the graphic that was hit
    Ref<Graphic> graphic;
    Ref<Canvas> canvas;         // the canvas that sorts the graphic
    Vec2 screenPosition{0.0f};  // bottom-left screen pixels
    Vec3 worldPosition{0.0f};   // where the point lies on the graphic's plane
    int drawOrder = -1;         // higher is drawn later (on top)

    bool isValid() const { return static_cast<bool>(gameObject); }
};

// The state of one pointer (the mouse or a finger, or a synthetic one) as the event system hands it
// to handlers. Positions are bottom-left screen pixels. Handlers may read everything and call Use();
// the event system owns the rest.
struct PointerEventData {
    PointerButton button = PointerButton::Left;
    Vec2 position{0.0f};       // now
    Vec2 delta{0.0f};          // since the previous event of this pointer
    Vec2 scrollDelta{0.0f};    // a scroll event's wheel notches (see IScrollHandler)
    Vec2 pressPosition{0.0f};  // where the press began
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<GameObject> pointerPress;     // the object that handled the press (pointer-down, else click)
    Ref<GameObject> rawPointerPress;  // the object that was hit at the press
    Ref<GameObject> pointerDrag;      // the object that handles the drag of this press
    Ref<GameObject> lastPress;        // the previous press's object (click counting)
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;  // an initialise-potential-drag handler may clear it
    int clickCount = 0;
    double clickTime = 0.0;  // unscaled time of the last click-counted press
    bool used = false;

    void Use() { used = true; }
};

}  // namespace engine
