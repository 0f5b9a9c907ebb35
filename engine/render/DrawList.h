#pragma once

#include <vector>

namespace engine {

class Camera;
class Engine;
class Light;
class ParticleEffect;
class Renderer;

// Everything the renderer draws this frame, gathered from the scene of objects that survive loads
// and the active scene, each depth-first in hierarchy order. Built by the renderer in OnRender,
// after the frame's simulation; it reads the scene and changes nothing. The pointers are valid until
// the end of the frame.
struct DrawList {
    std::vector<const Camera*> cameras;                  // active and enabled, by depth (lower first), stable
    std::vector<const Light*> lights;                    // active and enabled
    std::vector<const Renderer*> renderers;              // visible (Renderer::isVisible)
    std::vector<const ParticleEffect*> particleEffects;  // visible (ParticleEffect::isVisible)
    const Camera* mainCamera = nullptr;                  // Camera::Main, or null
};

DrawList CollectDrawList(Engine& engine);
// The same into list, emptied first: a renderer that keeps its list reuses the storage every frame.
void CollectDrawList(Engine& engine, DrawList& list);

}  // namespace engine
