/*
 * Blends the directional lights' ambient and the main camera's background towards brighter colours
 * in step with the overlay image's alpha. The first frame with an enabled overlay records the
 * starting colours through TakeScene, and every later frame blends from those records, so the
 * change never compounds and reverses if the overlay fades.
 */
#include "content/ResultBackdrop.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

namespace content {

namespace {
engine::Color Mix(const engine::Color& from, const engine::Color& to, float share) {
    // Alpha stays that of the starting colour.
    return {from.r + (to.r - from.r) * share, from.g + (to.g - from.g) * share,
            from.b + (to.b - from.b) * share, from.a};
}
}  // namespace

void ResultBackdrop::TakeScene() {
    m_taken = true;
    for (engine::GameObject* root : scene().rootObjects()) {
        for (engine::Light* light : root->GetComponentsInChildren<engine::Light>()) {
            if (light->type() == engine::LightType::Directional)
                m_lights.push_back({light, light->settings().ambient});
        }
    }
    if (engine::Camera* camera = engine::Camera::Main(engine())) m_sky = camera->backgroundColor();
}

void ResultBackdrop::LateUpdate() {
    const auto* overlay = GetComponent<engine::Image>();
    if (!overlay || !overlay->enabled()) return;
    // An overlay alpha of 0.35 gives a share of 0.5.
    const float share = std::clamp(overlay->color().a / kFullAlpha, 0.0f, 1.0f);
    if (!m_taken) TakeScene();  // the stage's own look, before the first change
    for (const LitLight& lit : m_lights) {
        if (!lit.light) continue;
        engine::Light::Settings settings = lit.light->settings();
        settings.ambient = Mix(lit.ambient, kAmbient, share);
        lit.light->SetSettings(settings);
    }
    if (engine::Camera* camera = engine::Camera::Main(engine()))
        camera->SetBackgroundColor(Mix(m_sky, Mix(m_sky, {1.0f, 1.0f, 1.0f, 1.0f}, kSkyPaling), share));
}

}  // namespace content
