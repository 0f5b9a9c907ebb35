/*
 * Gathers a frame's drawable components by walking the scenes' hierarchies from their roots, then
 * orders the cameras and looks up the main one. The overload that fills a given list does the
 * work; the other hands it a fresh one. The list borrows its pointers from the scenes' components.
 */
#include "engine/render/DrawList.h"

#include <algorithm>

#include "engine/animation/ParticleEffect.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

void Collect(const GameObject& object, DrawList& list) {
    // Returning here drops the whole subtree, so testing the object's own flag is enough: its
    // ancestors have already passed.
    if (!object.activeSelf() || object.destroyRequested()) return;
    for (const auto& component : object.components()) {
        if (!component->enabled()) continue;
        if (const auto* renderer = dynamic_cast<const Renderer*>(component.get())) {
            if (renderer->isVisible()) list.renderers.push_back(renderer);
        } else if (const auto* effect = dynamic_cast<const ParticleEffect*>(component.get())) {
            if (effect->isVisible()) list.particleEffects.push_back(effect);
        } else if (const auto* camera = dynamic_cast<const Camera*>(component.get())) {
            list.cameras.push_back(camera);
        } else if (const auto* light = dynamic_cast<const Light*>(component.get())) {
            list.lights.push_back(light);
        }
    }
    for (const Transform* child : object.transform().children()) Collect(child->gameObject(), list);
}

}  // namespace

DrawList CollectDrawList(Engine& engine) {
    DrawList list;
    CollectDrawList(engine, list);
    return list;
}

void CollectDrawList(Engine& engine, DrawList& list) {
    list.cameras.clear();
    list.lights.clear();
    list.renderers.clear();
    list.particleEffects.clear();
    engine.scenes().ForEachScene([&](Scene& scene) {
        for (const GameObject* root : scene.rootObjects()) Collect(*root, list);
    });
    // Cameras of equal depth keep the order of the walk: depths 0, -1, 0 become -1, then the two
    // zeros as found.
    std::stable_sort(list.cameras.begin(), list.cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    list.mainCamera = Camera::Main(engine);
}

}  // namespace engine
