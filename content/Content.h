#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace content {

// The scene the game opens first.
inline const std::string kLaunchScene = "Launch";
// The game scene the splash opens.
inline const std::string kMainGameScene = "MainGame";

// Registers every template, material and scene of the game with the engine. Called once at start-up.
void RegisterAll(engine::Engine& engine);

}  // namespace content
