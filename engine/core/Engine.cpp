/*
 * Advances the clocks and drives one frame through scenes, hooks and routines in a fixed order:
 * starts, as many physics steps as the accumulated time allows, input, updates, camera work,
 * drawing, then destroys and a pending scene load. Hooks are raw pointers the engine does not own,
 * kept in one list that is tidied and sorted lazily at the start of a phase.
 */
#include "engine/core/Engine.h"

#include <algorithm>

namespace engine {
namespace {
thread_local Engine* s_activeEngine = nullptr;
// A frame length that lands a hair short of a whole physics step still counts that step.
constexpr double kStepEpsilon = 1e-7;
}  // namespace

Engine::Engine() : m_scenes(std::make_unique<SceneManager>(*this)), m_previousActive(s_activeEngine) {
    s_activeEngine = this;
}

Engine::~Engine() {
    // Scenes go first, while hooks and services still exist for their teardown to use. The hook
    // list is emptied before the services because it may point into them.
    m_scenes->Shutdown();
    m_hooks.clear();
    while (!m_serviceOrder.empty()) m_serviceOrder.pop_back();
    m_services.clear();
    if (s_activeEngine == this) s_activeEngine = m_previousActive;
}

Engine* Engine::Active() {
    return s_activeEngine;
}

void Engine::AddHooks(FrameHooks* hooks) {
    m_hooks.push_back(hooks);
    m_hooksDirty = true;
}

void Engine::RemoveHooks(FrameHooks* hooks) {
    // Nulled rather than erased, so a ForEachHook walk in progress keeps valid indices and skips
    // the entry.
    std::replace(m_hooks.begin(), m_hooks.end(), hooks, static_cast<FrameHooks*>(nullptr));
    m_hooksDirty = true;
}

template <typename F>
void Engine::ForEachHook(F&& f) {
    if (m_hooksDirty) {
        m_hooks.erase(std::remove(m_hooks.begin(), m_hooks.end(), nullptr), m_hooks.end());
        std::stable_sort(m_hooks.begin(), m_hooks.end(), [](const FrameHooks* a, const FrameHooks* b) {
            return a->hookOrder() < b->hookOrder();
        });
        m_hooksDirty = false;
    }
    // Hooks added during the walk join from the next phase; removed ones are skipped.
    const size_t count = m_hooks.size();
    for (size_t i = 0; i < count && i < m_hooks.size(); ++i) {
        if (FrameHooks* hooks = m_hooks[i]) f(*hooks);
    }
}

void Engine::Frame(float deltaSeconds) {
    m_inFrame = true;
    // Caps how many physics steps a long frame can cause. With a cap of 0.1 and scale 1, a 0.5 s
    // frame gives deltaTime 0.1 but unscaledDeltaTime 0.5.
    const float clamped = std::min(deltaSeconds, m_time.maximumDeltaTime);
    m_time.unscaledDeltaTime = deltaSeconds;
    m_time.deltaTime = clamped * m_time.timeScale;
    m_time.unscaledTime += deltaSeconds;
    m_time.time += m_time.deltaTime;
    ++m_time.frameCount;

    m_scenes->ForEachScene([](Scene& scene) { scene.RunStarts(); });

    m_fixedAccumulator += static_cast<double>(clamped) * m_time.timeScale;
    m_time.fixedStepsThisFrame = 0;
    const double step = m_time.fixedDeltaTime;
    // With steps of 0.02, a 0.05 s frame runs two and leaves 0.01, so the drawn fraction is 0.5. A
    // step length of zero or less runs none, which would otherwise loop forever.
    while (step > 0.0 && m_fixedAccumulator + kStepEpsilon >= step) {
        m_fixedAccumulator -= step;
        m_time.fixedTime += step;
        ++m_time.fixedStepsThisFrame;
        m_drawnPoses.BeginStep();
        m_scenes->ForEachScene([](Scene& scene) { scene.RunFixedUpdate(); });
        ForEachHook([&](FrameHooks& hooks) { hooks.OnFixedStep(m_time.fixedDeltaTime); });
        m_drawnPoses.EndStep();
    }
    if (step > 0.0) m_drawnPoses.SetFraction(static_cast<float>(m_fixedAccumulator / step));

    ForEachHook([&](FrameHooks& hooks) { hooks.OnInput(m_time); });
    m_scenes->ForEachScene([](Scene& scene) {
        // Again, for components added since the first pass by physics steps or input hooks.
        scene.RunStarts();
        scene.RunUpdate();
    });
    m_routines.Step(m_time.deltaTime, m_time.unscaledDeltaTime, m_time.frameCount);
    ForEachHook([&](FrameHooks& hooks) { hooks.OnAfterUpdate(m_time); });

    ForEachHook([&](FrameHooks& hooks) { hooks.OnCameraFollow(m_time); });
    m_scenes->ForEachScene([](Scene& scene) { scene.RunLateUpdate(); });
    ForEachHook([&](FrameHooks& hooks) { hooks.OnAfterLateUpdate(m_time); });

    ForEachHook([](FrameHooks& hooks) { hooks.OnRender(); });
    m_scenes->ForEachScene([](Scene& scene) { scene.FlushDestroys(); });
    ForEachHook([](FrameHooks& hooks) { hooks.OnEndOfFrame(); });
    // Cleared first, so the load runs with inFrame() false and after the last phase has finished.
    m_inFrame = false;
    m_scenes->ApplyPendingLoad();
}

void Engine::RunFrames(int frames, float deltaSeconds) {
    for (int i = 0; i < frames; ++i) Frame(deltaSeconds);
}

}  // namespace engine
