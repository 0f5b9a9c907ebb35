#pragma once

namespace engine {
class Scene;
}

namespace content {

// The launch scene: an overlay canvas with a white backdrop and the maker's logo (a rounded badge
// with the maker's name) under a canvas group, hidden until the splash shows it, and the splash
// component that fades it and opens the game scene.
void BuildLaunchScene(engine::Scene& scene);

}  // namespace content
