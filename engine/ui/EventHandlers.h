#pragma once

namespace engine {

struct PointerEventData;

// Pointer-event interfaces a component implements to receive UI events. The event system calls them
// in its input phase (before Update, on unscaled time), each on every active and enabled component
// of the nearest object (the hit object or an ancestor) that implements it. A handler may change or
// destroy objects (destruction is deferred as always) but must not keep the event data.

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

// A press and release on the same object with no drag begun.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

// At the press, to the object that would handle a drag (a scroll view stops gliding here).
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};

// When the pointer has moved the drag threshold from the press position.
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

// Every frame the pointer moves during a drag; eventData.delta is the movement in pixels.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

// A turn of the mouse wheel (or a trackpad's scroll) over the object; eventData.scrollDelta is in
// notches, y up (away from the user) meaning "show what lies above".
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& eventData) = 0;
};

}  // namespace engine
