#pragma once

namespace engine {
class Engine;
}

namespace content {

// Registers what the shared framework needs at start-up: the framework configuration as a required
// asset with its launch-time check. Called once from RegisterAll.
void RegisterFramework(engine::Engine& engine);

}  // namespace content
