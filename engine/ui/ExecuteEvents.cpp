/*
 * Finds the components of an object that implement the handler interface for an event type, and
 * calls them. Dispatch maps the type to an interface by dynamic_cast, and both the query and the
 * delivery go through it, so they agree on what handles a type. GetEventHandler climbs the
 * Transform parents with CanHandle, and ExecuteHierarchy runs Execute on the object it finds, so
 * at most one object receives the event.
 */
#include "engine/ui/ExecuteEvents.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/PointerEventData.h"

namespace engine {
namespace {

// Calls the handler of type on component when it implements it; false when it does not.
bool Dispatch(Component& component, PointerEventData& data, PointerEventType type, bool call) {
    // With call false only the cast is tested and data stays untouched, so callers can ask whether
    // a component handles the type without side effects.
    auto run = [&](auto* handler, auto method) {
        if (!handler) return false;
        if (call) (handler->*method)(data);
        return true;
    };
    switch (type) {
        case PointerEventType::PointerDown:
            return run(dynamic_cast<IPointerDownHandler*>(&component), &IPointerDownHandler::OnPointerDown);
        case PointerEventType::PointerUp:
            return run(dynamic_cast<IPointerUpHandler*>(&component), &IPointerUpHandler::OnPointerUp);
        case PointerEventType::PointerClick:
            return run(dynamic_cast<IPointerClickHandler*>(&component),
                       &IPointerClickHandler::OnPointerClick);
        case PointerEventType::InitializePotentialDrag:
            return run(dynamic_cast<IInitializePotentialDragHandler*>(&component),
                       &IInitializePotentialDragHandler::OnInitializePotentialDrag);
        case PointerEventType::BeginDrag:
            return run(dynamic_cast<IBeginDragHandler*>(&component), &IBeginDragHandler::OnBeginDrag);
        case PointerEventType::Drag:
            return run(dynamic_cast<IDragHandler*>(&component), &IDragHandler::OnDrag);
        case PointerEventType::EndDrag:
            return run(dynamic_cast<IEndDragHandler*>(&component), &IEndDragHandler::OnEndDrag);
        case PointerEventType::Scroll:
            return run(dynamic_cast<IScrollHandler*>(&component), &IScrollHandler::OnScroll);
    }
    return false;
}

// Covers the component's enabled state and its object's pending destruction; the loops over the
// component lists test a destroy request on the component itself separately.
bool IsLive(const Component& component) {
    return component.isActiveAndEnabled() && !component.gameObject().destroyRequested();
}

}  // namespace

bool ExecuteEvents::CanHandle(const GameObject& object, PointerEventType type) {
    // Only fills the parameter: Dispatch does not read it when call is false.
    PointerEventData probe;
    for (const auto& component : object.components()) {
        if (!component->destroyRequested() && IsLive(*component) && Dispatch(*component, probe, type, false))
            return true;
    }
    return false;
}

bool ExecuteEvents::Execute(GameObject& target, PointerEventData& eventData, PointerEventType type) {
    // Collected first: a handler may add or remove components of the object. A drag runs every
    // frame, so the usual few handlers are kept without a heap allocation.
    constexpr size_t kInline = 8;
    std::array<Ref<Component>, kInline> inlineHandlers;
    std::vector<Ref<Component>> moreHandlers;
    size_t count = 0;
    for (const auto& component : target.components()) {
        if (component->destroyRequested() || !IsLive(*component) ||
            !Dispatch(*component, eventData, type, false))
            continue;
        // With 10 handlers, 0 to 7 go inline and the last 2 into the vector; the loops below then
        // run min(10, 8) = 8 entries and the other 2, so component order is kept.
        if (count < kInline) {
            inlineHandlers[count] = Ref<Component>(component.get());
        } else {
            moreHandlers.emplace_back(component.get());
        }
        ++count;
    }
    auto call = [&](const Ref<Component>& handler) {
        // Tested again right before the call, because an earlier handler may have disabled this
        // component or asked for the object's destruction.
        if (handler && IsLive(*handler)) Dispatch(*handler, eventData, type, true);
    };
    for (size_t i = 0; i < std::min(count, kInline); ++i) call(inlineHandlers[i]);
    for (const Ref<Component>& handler : moreHandlers) call(handler);
    // Counts the handlers collected, so the result is true even if the second test skipped some of
    // them.
    return count > 0;
}

GameObject* ExecuteEvents::GetEventHandler(GameObject* root, PointerEventType type) {
    // Starts at root itself; a null root skips the loop and gives null.
    for (Transform* t = root ? &root->transform() : nullptr; t; t = t->parent()) {
        if (CanHandle(t->gameObject(), type)) return &t->gameObject();
    }
    return nullptr;
}

GameObject* ExecuteEvents::ExecuteHierarchy(GameObject& root, PointerEventData& eventData,
                                            PointerEventType type) {
    GameObject* handler = GetEventHandler(&root, type);
    if (handler) Execute(*handler, eventData, type);
    return handler;
}

}  // namespace engine
