#pragma once

#include <functional>
#include <vector>

#include "engine/core/FrameHooks.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Canvas;
class Engine;
class Graphic;
class Input;
class RectTransform;

// The UI event system, one engine service (Engine::Get<EventSystem>()). In the input phase of every
// frame (before Update, on unscaled time, so also at time scale 0) it reads the pointer from Input
// and delivers pointer-down, up, click, initialise-potential-drag, begin-drag, drag and end-drag to
// the UI elements of the canvases of the active and the persistent scene, after placing the canvases
// (on their cameras' planes) and their layouts:
// - the press goes to the nearest object, from the top-most element under the pointer upwards,
//   that handles pointer-down (or, without one, click); the drag to the nearest that handles drag;
// - a drag begins when the pointer has moved dragThreshold pixels from the press position; from then
//   on no click follows, and a pressed object other than the dragged one gets its pointer-up at once;
// - a click follows a release over the pressed object when no drag began;
// - a wheel turn goes to the nearest object under the pointer that handles scroll.
// Press, move and release are public so that a synthetic pointer takes the same path.
class EventSystem : public FrameHooks {
public:
    static constexpr float kDefaultDragThreshold = 10.0f;

    explicit EventSystem(Engine& engine);
    ~EventSystem() override;

    // Pixels the pointer must move from the press before a drag begins.
    float dragThreshold() const { return m_dragThreshold; }
    void SetDragThreshold(float pixels) { m_dragThreshold = pixels; }

    // Every UI element at a screen point (bottom-left pixels), the top-most first. Only active and
    // enabled graphics that are raycast targets, inside their masks and not in a canvas group that
    // lets rays through, are hit. Callable any time on the main thread.
    std::vector<RaycastResult> RaycastAll(Vec2 screenPoint);
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results);

    // The device's pointer now (the first finger on a touch screen), bottom-left pixels.
    Vec2 currentPointerPosition() const;
    // The real pointer's event data (press, drag and click state).
    const PointerEventData& pointer() const { return m_pointer; }
    // Whether a UI element lies under the real pointer.
    bool IsPointerOverUI();

    // The steps of a pointer, for the real one and for synthetic ones (tests, a bot, a key bind):
    // press at a point, move while held (drag), release.
    void Press(PointerEventData& pointer, Vec2 screenPoint);
    void Move(PointerEventData& pointer, Vec2 screenPoint);
    void Release(PointerEventData& pointer, Vec2 screenPoint);
    // Wheel notches at a point: to the nearest object, from the top-most element there upwards,
    // that handles scroll; returns it, or null.
    GameObject* Scroll(Vec2 screenPoint, Vec2 notches);

    // The element with keyboard focus, moved by keys (the framework's key focus), or null; one that
    // is no longer active in the scene counts as none.
    GameObject* selectedGameObject() const;
    void SetSelectedGameObject(GameObject* object) { m_selected = object; }

    // Canvases, registered while enabled by Canvas itself.
    void RegisterCanvas(Canvas& canvas);
    void UnregisterCanvas(Canvas& canvas);
    // The canvases that sort (roots and overriding ones) in draw order, back to front; placements
    // and layouts are brought up to date first. Read by the renderer.
    std::vector<Canvas*> SortedCanvases();
    // Only the placements and layouts of SortedCanvases, without building the list: each frame's
    // input step, before anything is hit. Allocates nothing in a steady UI.
    void RefreshCanvases();
    // Every active and enabled graphic in draw order, back to front (the order raycasts reverse),
    // with the canvas that sorts it and the rectangles that clip it (RectMask2D above it, outermost
    // first). For the renderer; the visitor reads and must not change the UI.
    using GraphicVisitor =
        std::function<void(Graphic& graphic, Canvas& canvas, const std::vector<const RectTransform*>& masks)>;
    void VisitGraphics(const GraphicVisitor& visit);

    int hookOrder() const override { return -100; }
    void OnInput(const Time& time) override;

private:
    void SortCanvasesInto(std::vector<Canvas*>& sorted);
    void VisitCanvas(Canvas& canvas, const GraphicVisitor& visit, std::vector<const RectTransform*>& masks);
    void RaycastInto(Vec2 screenPoint, std::vector<RaycastResult>& hits);
    RaycastResult TopHit(Vec2 screenPoint);
    void EndPress(PointerEventData& pointer);

    Engine& m_engine;
    Input& m_input;
    float m_dragThreshold = kDefaultDragThreshold;
    std::vector<Ref<Canvas>> m_canvases;
    PointerEventData m_pointer;
    bool m_pointerHeld = false;
    Ref<GameObject> m_selected;
    // Kept between presses so a tap's raycast allocates nothing once they have grown; a visit from
    // inside a visit uses its own.
    std::vector<Canvas*> m_visitCanvases;
    std::vector<const RectTransform*> m_visitMasks;
    std::vector<RaycastResult> m_hits;
    int m_visitDepth = 0;
};

}  // namespace engine
