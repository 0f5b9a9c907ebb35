/*
 * Moves a keyboard focus over the widgets and scroll views of one screen and lets Enter or Space
 * press the focused one. Update first drops a focus that can no longer be reached, then turns Tab
 * and the arrows into focus moves or scroll notches, and last runs the base Update, which presses
 * what PressTarget returns; a focus moved in this frame is therefore the one pressed. Focus sets
 * m_focused, the event system's selection and the ring together. The list of reachable elements is
 * built anew for each move, so it follows what the screen shows at that moment.
 */
#include "framework/TLW_KeyFocus.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

namespace Tollvane {
namespace {

using engine::KeyCode;

// Elements whose middles lie this close in height read as one row.
constexpr float kRowTolerance = 8.0f;

engine::Vec3 MiddleOf(const engine::RectTransform& rect) {
    const auto corners = rect.WorldCorners();
    // Corners 0 and 2 lie opposite each other, so half their sum is the middle wherever the pivot
    // is.
    return (corners[0] + corners[2]) * 0.5f;
}

bool IsScrollView(const engine::GameObject& object) {
    const auto* scroll = object.GetComponent<engine::ScrollRect>();
    return scroll && scroll->isActiveAndEnabled();
}

bool IsInteractableWidget(const engine::GameObject& object) {
    const auto* widget = object.GetComponent<engine::Selectable>();
    return widget && widget->IsInteractable();
}

void CollectActive(engine::GameObject& from, std::vector<engine::GameObject*>& out) {
    // An inactive object ends the walk for its whole subtree. An object waiting to be destroyed
    // still exists at this point, so it has to be left out by its own test.
    if (!from.activeInHierarchy() || from.destroyRequested()) return;
    out.push_back(&from);
    for (engine::Transform* child : from.transform().children()) CollectActive(child->gameObject(), out);
}

}  // namespace

engine::GameObject* TLW_KeyFocus::focused() const {
    engine::GameObject* element = m_focused.get();
    // Gives null for an element that is hidden or about to be destroyed, even while m_focused
    // still refers to it. DropStaleFocus uses that difference to notice such an element.
    return element && element->activeInHierarchy() && !element->destroyRequested() ? element : nullptr;
}

bool TLW_KeyFocus::Reaches(const engine::GameObject& element) const {
    const bool scroll = IsScrollView(element);
    // These component tests come before the raycasts, so most plain objects of the screen cost no
    // raycast.
    if (!scroll && !IsInteractableWidget(element)) return false;
    const auto* rect = element.GetComponent<engine::RectTransform>();
    if (!rect) return false;
    const std::optional<engine::Vec2> middle = ScreenPositionOf(*rect, MiddleOf(*rect));
    if (!middle) return false;
    if (!scroll) return TopMostAt(element, *middle);
    // A scroll view is reached where a wheel turn at its middle would go to it.
    for (const engine::RaycastResult& hit : engine().Get<engine::EventSystem>().RaycastAll(*middle)) {
        if (!hit.gameObject) continue;
        // The first live hit decides and what lies under it does not count. Asking for the scroll
        // handler, not the object hit, lets a list count as reached when one of its own entries
        // lies over its middle.
        return engine::ExecuteEvents::GetEventHandler(hit.gameObject.get(),
                                                      engine::PointerEventType::Scroll) == &element;
    }
    return false;
}

std::vector<engine::GameObject*> TLW_KeyFocus::Reachable() const {
    std::vector<engine::GameObject*> objects;
    CollectActive(gameObject(), objects);
    struct Placed {
        engine::GameObject* object;
        engine::Vec2 middle;
    };
    std::vector<Placed> placed;
    for (engine::GameObject* object : objects) {
        if (!Reaches(*object)) continue;
        // Reaches has already made sure that the object has a RectTransform, so the dereference
        // holds.
        const engine::Vec3 middle = MiddleOf(*object->GetComponent<engine::RectTransform>());
        placed.push_back({object, engine::Vec2(middle.x, middle.y)});
    }
    // Reading order: rows from the top of the screen down (y grows upwards), then left to right.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        if (std::abs(a.middle.y - b.middle.y) > kRowTolerance) return a.middle.y > b.middle.y;
        return a.middle.x < b.middle.x;
    });
    std::vector<engine::GameObject*> order;
    order.reserve(placed.size());
    for (const Placed& p : placed) order.push_back(p.object);
    return order;
}

void TLW_KeyFocus::MoveFocus(int steps) {
    const std::vector<engine::GameObject*> order = Reachable();
    if (order.empty() || steps == 0) return;
    const auto count = static_cast<int>(order.size());
    // With nothing focused this looks for null, which the list does not contain, so the search
    // ends at end().
    const auto at = std::find(order.begin(), order.end(), focused());
    int index = 0;
    if (at == order.end()) {
        // With five elements and no focus, a step of 1 gives index 0 and a step of -1 gives index
        // 4.
        index = steps > 0 ? steps - 1 : count + steps;
    } else {
        index = static_cast<int>(at - order.begin()) + steps;
    }
    // The remainder of a negative number is negative in C++, so count is added and the remainder
    // taken again. With five elements, going back from index 0 gives -1, then 4; going on from
    // index 4 gives 5, then 0.
    Focus(order[static_cast<size_t>(((index % count) + count) % count)]);
}

void TLW_KeyFocus::Focus(engine::GameObject* element) {
    if (element == m_focused.get() && m_ring) return;
    if (engine::GameObject* ring = m_ring.get()) scene().Destroy(*ring);
    m_ring = {};
    m_focused = element;
    // This selection is what the other key binds test in YieldsToFocus. Setting it to null hands
    // Enter and Space back to them.
    engine().Get<engine::EventSystem>().SetSelectedGameObject(element);
    if (element) BuildRing(*element);
}

void TLW_KeyFocus::BuildRing(engine::GameObject& element) {
    // The ring is a child of the element, so it moves and hides with it.
    engine::RectTransform& ring = engine::CreateUIObject(scene(), "FocusRing", &element.transform());
    ring.Stretch();
    const engine::Rect area = element.GetComponent<engine::RectTransform>()->rect();
    // Four bars along the inside of the edges, the corners left open so they stay inside a
    // rounded shape.
    const float inset = std::min({area.width, area.height}) * 0.2f;
    const float t = m_ringThickness;
    // Each bar is given by its distances from the four edges. At height 100 and thickness 10 the
    // top bar starts 90 above the bottom edge and ends at the top edge.
    const std::array<std::array<float, 4>, 4> bars = {{
        {inset, area.height - t, inset, 0.0f},  // top: left, bottom, right, top insets
        {inset, 0.0f, inset, area.height - t},  // bottom
        {0.0f, inset, area.width - t, inset},   // left
        {area.width - t, inset, 0.0f, inset},   // right
    }};
    for (const auto& bar : bars) {
        engine::RectTransform& rect = engine::CreateUIObject(scene(), "Bar", &ring.transform());
        rect.Stretch(bar[0], bar[1], bar[2], bar[3]);
        auto& image = rect.gameObject().AddComponent<engine::Image>();
        image.SetColor(m_ringColor);
        // The bars must not take raycasts, or they would catch pointer hits meant for the element
        // under them.
        image.SetRaycastTarget(false);
    }
    m_ring = engine::Ref<engine::GameObject>(ring.gameObject());
}

void TLW_KeyFocus::DropStaleFocus() {
    engine::GameObject* element = m_focused.get();
    if (!element) {
        if (m_ring) Focus(nullptr);
        return;
    }
    // focused() sorts out a hidden or dying element before Reaches spends a raycast on it. This
    // runs in each frame that has a focus.
    if (!focused() || !Reaches(*element)) Focus(nullptr);
}

void TLW_KeyFocus::Update() {
    DropStaleFocus();
    const engine::Input& input = engine().Get<engine::Input>();
    const bool shift = input.GetKey(KeyCode::LeftShift) || input.GetKey(KeyCode::RightShift);
    // Taken before the moves below, so Up and Down act on the element that held the focus when the
    // key handling began, even if Tab moves it in the same frame.
    engine::GameObject* current = focused();
    const bool scrolls = current && IsScrollView(*current);
    if (input.GetKeyDown(KeyCode::Tab)) MoveFocus(shift ? -1 : 1);
    if (input.GetKeyDown(KeyCode::RightArrow)) MoveFocus(1);
    if (input.GetKeyDown(KeyCode::LeftArrow)) MoveFocus(-1);
    for (const KeyCode key : {KeyCode::DownArrow, KeyCode::UpArrow}) {
        if (!input.GetKeyDown(key)) continue;
        const int step = key == KeyCode::DownArrow ? 1 : -1;
        if (!scrolls) {
            MoveFocus(step);
            continue;
        }
        // One notch: Up shows what lies above, as the wheel turned away does.
        const auto* rect = current->GetComponent<engine::RectTransform>();
        // The wheel turn goes to the point that Reaches tested, so it arrives at this scroll view.
        // Down has step 1 and sends -1, Up sends 1. Without a screen position nothing is scrolled.
        if (const auto middle = ScreenPositionOf(*rect, MiddleOf(*rect)))
            engine().Get<engine::EventSystem>().Scroll(*middle,
                                                       engine::Vec2(0.0f, static_cast<float>(-step)));
    }
    TLW_KeyBind::Update();
}

void TLW_KeyFocus::OnDisable() {
    // The selection is cleared only if it is this screen's own; one set by another screen stays.
    if (engine().Get<engine::EventSystem>().selectedGameObject() == m_focused.get())
        engine().Get<engine::EventSystem>().SetSelectedGameObject(nullptr);
    m_focused = {};
    m_ring = {};
}

std::optional<TLW_KeyBind::PressPoint> TLW_KeyFocus::PressTarget() const {
    engine::GameObject* element = focused();
    // With no focus the base PressDown gets no target and returns before it sends an event.
    if (!element) return std::nullopt;
    const auto* rect = element->GetComponent<engine::RectTransform>();
    if (!rect) return std::nullopt;
    const std::optional<engine::Vec2> middle = ScreenPositionOf(*rect, MiddleOf(*rect));
    if (!middle) return std::nullopt;
    return PressPoint{element, *middle};
}

engine::KeyCode TLW_KeyFocus::KeyWentDown(const engine::Input& input) const {
    // Replaces the base lookup, so the bind key handed to the base constructor plays no part here.
    // Enter wins if both go down in one frame.
    for (const KeyCode key : {KeyCode::Enter, KeyCode::Space}) {
        if (input.GetKeyDown(key)) return key;
    }
    return KeyCode::None;
}

}  // namespace Tollvane
