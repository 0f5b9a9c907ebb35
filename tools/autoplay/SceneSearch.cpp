/*
 * Walks the active scene's object tree to find elements by name, and turns a found element into a
 * point that input can be aimed at. FindActivePath chains FindActiveNamed, starting each search
 * from the previous result.
 */
#include "tools/autoplay/SceneSearch.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace autoplay {

engine::GameObject* FindActiveNamed(engine::GameObject& from, std::string_view name) {
    // Stopping here skips the children too, so nothing under an inactive or dying object can
    // match.
    if (!from.activeInHierarchy() || from.destroyRequested()) return nullptr;
    if (from.name() == name) return &from;
    for (engine::Transform* child : from.transform().children()) {
        if (engine::GameObject* found = FindActiveNamed(child->gameObject(), name)) return found;
    }
    return nullptr;
}

engine::GameObject* FindActivePath(engine::Engine& engine, std::string_view path) {
    engine::Scene* scene = engine.scenes().active();
    if (!scene || path.empty()) return nullptr;
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    engine::GameObject* found = nullptr;
    for (engine::GameObject* root : scene->rootObjects()) {
        if ((found = FindActiveNamed(*root, first))) break;
    }
    // Without a slash the loop does not run. For the last name next is npos, and substr cuts the
    // oversized count to the end of the path. The first match of each name is final: if the next
    // name is not under it, the search fails without trying another match.
    for (size_t from = slash; found && from != std::string_view::npos;) {
        const size_t next = path.find('/', from + 1);
        found = FindActiveNamed(*found, path.substr(from + 1, next - from - 1));
        from = next;
    }
    return found;
}

std::optional<engine::Vec2> ScreenPointOf(engine::GameObject& element) {
    auto* canvas = element.GetComponentInParent<engine::Canvas>();
    auto* rect = element.GetComponent<engine::RectTransform>();
    if (!canvas || !rect) return std::nullopt;
    // The centre, not the pivot: a pivot on an edge can miss the element.
    const auto corners = rect->WorldCorners();
    return canvas->WorldToScreenPoint((corners[0] + corners[2]) * 0.5f);
}

}  // namespace autoplay
