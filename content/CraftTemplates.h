#pragma once

namespace engine {
class Engine;
}

namespace content {

// Registers the craft's materials and the craft template (kPlayerTemplate). Part of
// RegisterCraftContent; the hanging-person template must be registered before a craft is built.
void RegisterCraftTemplates(engine::Engine& engine);

}  // namespace content
