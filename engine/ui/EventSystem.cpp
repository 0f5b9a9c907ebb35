/*
 * Turns the pointer's state into UI events in the input phase and finds what lies under a screen
 * point. OnInput refreshes the canvases, drives one shared pointer record through Press, Move and
 * Release, and scrolls last. Press, Release and Scroll find their target with TopHit, a ray cast
 * built on VisitGraphics, which walks the sorted canvases from bottom to top in draw order. The
 * pressed object and the drag object are chosen at the press and remembered in the record, so a
 * drag goes on when the pointer leaves them; EndPress clears both.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <tuple>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {
namespace {

bool IsLiveCanvas(const Canvas& canvas) {
    return canvas.isActiveAndEnabled() && !canvas.gameObject().destroyRequested();
}

// Presses of the same object closer together than this count as one multi-click.
constexpr double kMultiClickSeconds = 0.3;

// The point must lie in each mask; a ray that misses a mask's plane counts as outside, and no
// masks means inside.
bool InsideMasks(const Canvas& canvas, const std::vector<const RectTransform*>& masks, Vec2 screenPoint) {
    for (const RectTransform* mask : masks) {
        const std::optional<Vec2> local = canvas.ScreenPointToLocalPoint(*mask, screenPoint);
        if (!local || !mask->rect().Contains(*local)) return false;
    }
    return true;
}

bool HasEnabledMask(const GameObject& object) {
    const auto* mask = object.GetComponent<RectMask2D>();
    return mask && mask->enabled();
}

// A canvas below the walked one that sorts on its own.
bool IsSeparatelySorted(const GameObject& object, const Canvas& walked) {
    // A disabled canvas is left out of the sorted list, so its graphics are walked with the outer
    // canvas; skipping it here would leave them unvisited.
    const auto* canvas = object.GetComponent<Canvas>();
    return canvas && canvas != &walked && canvas->enabled() && canvas->isSortingCanvas();
}

}  // namespace

EventSystem::EventSystem(Engine& engine) : m_engine(engine), m_input(engine.Get<Input>()) {}

EventSystem::~EventSystem() = default;

Vec2 EventSystem::currentPointerPosition() const {
    return m_input.pointerPosition();
}

void EventSystem::RegisterCanvas(Canvas& canvas) {
    for (const Ref<Canvas>& known : m_canvases) {
        if (known.get() == &canvas) return;
    }
    m_canvases.emplace_back(canvas);
}

void EventSystem::UnregisterCanvas(Canvas& canvas) {
    std::erase_if(m_canvases, [&](const Ref<Canvas>& known) { return !known || known.get() == &canvas; });
}

void EventSystem::RefreshCanvases() {
    std::erase_if(m_canvases, [](const Ref<Canvas>& known) { return !known; });
    for (const Ref<Canvas>& known : m_canvases) {
        Canvas& canvas = *known;
        // UpdatePlacement returns true for root canvases alone, so layout is rebuilt from the top
        // of each tree, after the root has its size.
        if (!IsLiveCanvas(canvas) || !canvas.UpdatePlacement()) continue;
        VerticalLayoutGroup::RebuildAll(canvas.gameObject());
    }
}

std::vector<Canvas*> EventSystem::SortedCanvases() {
    std::vector<Canvas*> sorted;
    SortCanvasesInto(sorted);
    return sorted;
}

void EventSystem::SortCanvasesInto(std::vector<Canvas*>& sorted) {
    RefreshCanvases();
    sorted.clear();
    for (const Ref<Canvas>& known : m_canvases) {
        if (IsLiveCanvas(*known) && known->isSortingCanvas()) sorted.push_back(known.get());
    }
    // Ascending, so the last canvas is the topmost: a camera canvas with order 50 has a key
    // starting (0, 50) and comes before an overlay with order -1, whose key starts (1, -1). The
    // creation index differs between canvases, which settles equal orders the same way each time.
    auto key = [](const Canvas* canvas) {
        return std::make_tuple(canvas->drawsAsOverlay() ? 1 : 0, canvas->sortingOrder(),
                               canvas->creationIndex());
    };
    std::sort(sorted.begin(), sorted.end(),
              [&](const Canvas* a, const Canvas* b) { return key(a) < key(b); });
}

void EventSystem::VisitCanvas(Canvas& canvas, const GraphicVisitor& visit,
                              std::vector<const RectTransform*>& masks) {
    // A canvas that sorts on its own starts without masks, so masks above it do not clip it; a
    // drop-down's list can therefore reach past a masked panel around it.
    masks.clear();
    // Depth-first in sibling order, which is the draw order.
    auto walk = [&](auto& self, GameObject& object) -> void {
        if (!object.activeSelf() || object.destroyRequested()) return;
        if (IsSeparatelySorted(object, canvas)) return;
        const auto* rect = object.GetComponent<RectTransform>();
        if (rect) {
            for (const auto& component : object.components()) {
                auto* graphic = dynamic_cast<Graphic*>(component.get());
                if (graphic && !graphic->destroyRequested() && graphic->isActiveAndEnabled())
                    visit(*graphic, canvas, masks);
            }
        }
        // The mask is added after the object's own graphics were visited, so it clips descendants
        // and not itself.
        const bool masking = rect && HasEnabledMask(object);
        if (masking) masks.push_back(rect);
        for (Transform* child : object.transform().children()) self(self, child->gameObject());
        if (masking) masks.pop_back();
    };
    walk(walk, canvas.gameObject());
}

void EventSystem::VisitGraphics(const GraphicVisitor& visit) {
    struct Depth {
        int& depth;
        explicit Depth(int& counter) : depth(++counter) {}
        ~Depth() { --depth; }
    } depth(m_visitDepth);
    // The outermost visit reuses the member vectors to keep their capacity. A visitor that starts
    // another visit, by a ray cast for example, gets local ones, since refilling the members would
    // clear the lists the outer loop is still reading.
    std::vector<Canvas*> ownCanvases;
    std::vector<const RectTransform*> ownMasks;
    const bool outermost = depth.depth == 1;
    std::vector<Canvas*>& canvases = outermost ? m_visitCanvases : ownCanvases;
    std::vector<const RectTransform*>& masks = outermost ? m_visitMasks : ownMasks;
    SortCanvasesInto(canvases);
    for (Canvas* canvas : canvases) VisitCanvas(*canvas, visit, masks);
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screenPoint) {
    std::vector<RaycastResult> hits;
    RaycastInto(screenPoint, hits);
    return hits;
}

void EventSystem::RaycastInto(Vec2 screenPoint, std::vector<RaycastResult>& hits) {
    hits.clear();
    // One pointer in the visitor, so the function object holds it without an allocation.
    struct Pass {
        std::vector<RaycastResult>& hits;
        Vec2 screenPoint;
        int drawOrder = 0;
    } pass{hits, screenPoint};
    VisitGraphics(
        [p = &pass](Graphic& graphic, Canvas& canvas, const std::vector<const RectTransform*>& masks) {
            // Counted before the tests, so the number is the graphic's place among those visited,
            // not among those hit.
            const int order = p->drawOrder++;
            GameObject& object = graphic.gameObject();
            if (!graphic.raycastTarget() || !CanvasGroup::BlocksRaycastsAt(object)) return;
            const std::optional<Vec2> local =
                canvas.ScreenPointToLocalPoint(*graphic.rectTransform(), p->screenPoint);
            if (!local || !graphic.HitsLocalPoint(*local) || !InsideMasks(canvas, masks, p->screenPoint))
                return;
            RaycastResult hit;
            hit.gameObject = &object;
            hit.graphic = &graphic;
            hit.canvas = &canvas;
            hit.screenPosition = p->screenPoint;
            hit.worldPosition = object.transform().TransformPoint(Vec3(*local, 0.0f));
            hit.drawOrder = order;
            p->hits.push_back(hit);
        });
    // Graphics were visited bottom first; callers get the topmost hit first.
    std::reverse(hits.begin(), hits.end());
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    std::vector<RaycastResult> hits = RaycastAll(eventData.position);
    results.insert(results.end(), hits.begin(), hits.end());
}

RaycastResult EventSystem::TopHit(Vec2 screenPoint) {
    RaycastInto(screenPoint, m_hits);
    for (RaycastResult& hit : m_hits) {
        if (hit.gameObject) return hit;
    }
    return {};
}

bool EventSystem::IsPointerOverUI() {
    return TopHit(currentPointerPosition()).isValid();
}

void EventSystem::Press(PointerEventData& pointer, Vec2 screenPoint) {
    // A press still open is finished first, at its last position, so its handlers get their
    // PointerUp and, if dragging, their EndDrag.
    if (pointer.pointerPress || pointer.pointerDrag) Release(pointer, pointer.position);
    pointer.position = screenPoint;
    pointer.pressPosition = screenPoint;
    pointer.delta = Vec2(0.0f);
    pointer.eligibleForClick = true;
    pointer.dragging = false;
    pointer.useDragThreshold = true;
    pointer.used = false;

    const RaycastResult hit = TopHit(screenPoint);
    pointer.pointerCurrentRaycast = hit;
    pointer.pointerPressRaycast = hit;
    GameObject* hitObject = hit.gameObject.get();
    GameObject* pressed = nullptr;
    if (hitObject) {
        pressed = ExecuteEvents::ExecuteHierarchy(*hitObject, pointer, PointerEventType::PointerDown);
        // An object that handles clicks but not presses is still remembered, as Release clicks
        // nothing but the remembered object.
        if (!pressed) pressed = ExecuteEvents::GetEventHandler(hitObject, PointerEventType::PointerClick);
    }
    const double now = m_engine.time().unscaledTime;
    // clickTime moves with each press: presses of one object at 10.0, 10.2 and 10.4 s count 1, 2
    // and 3, and one at 10.8 s starts again at 1.
    const bool repeated =
        pressed && pressed == pointer.lastPress.get() && now - pointer.clickTime < kMultiClickSeconds;
    pointer.clickCount = repeated ? pointer.clickCount + 1 : 1;
    pointer.clickTime = now;
    pointer.pointerPress = pressed;
    pointer.rawPointerPress = hitObject;
    // Looked up apart from the pressed object: on a button in a scroll view, the button is pressed
    // while the view waits to be dragged.
    pointer.pointerDrag = ExecuteEvents::GetEventHandler(hitObject, PointerEventType::Drag);
    if (GameObject* drag = pointer.pointerDrag.get()) {
        ExecuteEvents::Execute(*drag, pointer, PointerEventType::InitializePotentialDrag);
    }
}

void EventSystem::Move(PointerEventData& pointer, Vec2 screenPoint) {
    pointer.delta = screenPoint - pointer.position;
    pointer.position = screenPoint;
    if (!pointer.pointerDrag) return;
    // Measured from the press position, not from the last one, so slow movement adds up: at a
    // threshold of 10, five steps of 2 pixels in one direction begin the drag.
    if (!pointer.dragging &&
        (!pointer.useDragThreshold || glm::distance(pointer.pressPosition, screenPoint) >= m_dragThreshold)) {
        pointer.dragging = true;
        pointer.eligibleForClick = false;
        ExecuteEvents::Execute(*pointer.pointerDrag, pointer, PointerEventType::BeginDrag);
        // A press on something else (a button in a list) ends where the drag of its list begins.
        if (GameObject* pressed = pointer.pointerPress.get();
            pressed && pressed != pointer.pointerDrag.get()) {
            ExecuteEvents::Execute(*pressed, pointer, PointerEventType::PointerUp);
            pointer.pointerPress.reset();
            pointer.rawPointerPress.reset();
        }
    }
    // Read again, since the handlers just called may have changed it.
    GameObject* drag = pointer.pointerDrag.get();
    if (pointer.dragging && drag && pointer.delta != Vec2(0.0f)) {
        ExecuteEvents::Execute(*drag, pointer, PointerEventType::Drag);
    }
}

void EventSystem::Release(PointerEventData& pointer, Vec2 screenPoint) {
    // Covers the way since the last frame first, so over something draggable a quick flick
    // released far from the press becomes a drag and not a click.
    if (screenPoint != pointer.position) Move(pointer, screenPoint);
    const RaycastResult hit = TopHit(screenPoint);
    pointer.pointerCurrentRaycast = hit;
    GameObject* pressed = pointer.pointerPress.get();
    if (pressed) ExecuteEvents::Execute(*pressed, pointer, PointerEventType::PointerUp);
    // Click handlers are compared, not hit objects: pressing one child of a button and releasing
    // over another is still a click on the button.
    GameObject* clickHandler =
        ExecuteEvents::GetEventHandler(hit.gameObject.get(), PointerEventType::PointerClick);
    pressed = pointer.pointerPress.get();
    if (pressed && pressed == clickHandler && pointer.eligibleForClick && !pointer.dragging) {
        ExecuteEvents::Execute(*pressed, pointer, PointerEventType::PointerClick);
    }
    if (GameObject* drag = pointer.pointerDrag.get(); drag && pointer.dragging) {
        ExecuteEvents::Execute(*drag, pointer, PointerEventType::EndDrag);
    }
    EndPress(pointer);
}

void EventSystem::EndPress(PointerEventData& pointer) {
    // Kept for the multi-click test of the next press. A drag that took over the press has already
    // cleared it, so the press after such a drag counts as 1.
    pointer.lastPress = pointer.pointerPress;
    pointer.pointerPress.reset();
    pointer.rawPointerPress.reset();
    pointer.pointerDrag.reset();
    pointer.dragging = false;
    pointer.eligibleForClick = false;
}

void EventSystem::OnInput(const Time& /*time*/) {
    // Cameras moved since the last frame; canvases on them follow before anything is hit.
    RefreshCanvases();
    const Vec2 position = m_input.pointerPosition();
    const bool wentDown = m_input.GetMouseButtonDown(PointerButton::Left);
    const bool wentUp = m_input.GetMouseButtonUp(PointerButton::Left);
    const bool held = m_input.GetMouseButton(PointerButton::Left);
    const Vec2 releasePosition = m_input.releasePosition(PointerButton::Left);
    // A release of a press from an earlier frame comes before a new press.
    if (m_pointerHeld && wentUp) {
        Release(m_pointer, releasePosition);
        m_pointerHeld = false;
    }
    if (wentDown) {
        Press(m_pointer, m_input.pressPosition(PointerButton::Left));
        m_pointerHeld = true;
    }
    if (m_pointerHeld) {
        // When press and release fall within one frame, the button is already up here, so the tap
        // gets both events at once.
        if (held) {
            Move(m_pointer, position);
        } else {
            Release(m_pointer, releasePosition);
            m_pointerHeld = false;
        }
    }
    if (!m_pointerHeld) {
        m_pointer.delta = position - m_pointer.position;
        m_pointer.position = position;
    }
    const Vec2 notches = m_input.scrollDelta();
    if (notches != Vec2(0.0f)) Scroll(position, notches);
}

GameObject* EventSystem::selectedGameObject() const {
    GameObject* selected = m_selected.get();
    // A selected object that is inactive or about to be destroyed reads as no selection, though
    // m_selected keeps it, so an inactive one counts again once reactivated.
    return selected && selected->activeInHierarchy() && !selected->destroyRequested() ? selected : nullptr;
}

GameObject* EventSystem::Scroll(Vec2 screenPoint, Vec2 notches) {
    const RaycastResult hit = TopHit(screenPoint);
    GameObject* hitObject = hit.gameObject.get();
    if (!hitObject) return nullptr;
    // A record of its own, so a wheel turn during a press or drag leaves the shared pointer's
    // state alone.
    PointerEventData wheel;
    wheel.position = screenPoint;
    wheel.pressPosition = screenPoint;
    wheel.scrollDelta = notches;
    wheel.pointerCurrentRaycast = hit;
    return ExecuteEvents::ExecuteHierarchy(*hitObject, wheel, PointerEventType::Scroll);
}

}  // namespace engine
