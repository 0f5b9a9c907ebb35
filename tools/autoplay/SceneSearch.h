#pragma once

#include <optional>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace autoplay {

// Finding what a player sees: active objects by name and where they lie on the screen. Main thread
// only; reads the scene, changes nothing.

// The first active object named name at or below from (depth-first), or none.
engine::GameObject* FindActiveNamed(engine::GameObject& from, std::string_view name);
// The first active object along a path of names separated by '/' ("AgreeTermsPage/BackButton"):
// each name is looked for below the object the previous one found, the first below every root of
// the active scene.
engine::GameObject* FindActivePath(engine::Engine& engine, std::string_view path);
// The screen point (bottom-left pixels) of the middle of a UI element, or none.
std::optional<engine::Vec2> ScreenPointOf(engine::GameObject& element);

}  // namespace autoplay
