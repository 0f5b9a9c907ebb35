/*
 * Owns the registered scene builders, the active scene and a persistent scene that outlives loads.
 * A load is only a stored name until ApplyPendingLoad swaps the scenes, destroying the old one
 * before building the new.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Log.h"

namespace engine {

SceneManager::SceneManager(Engine& engine)
    : m_engine(engine), m_persistent(std::make_unique<Scene>(engine, "DontDestroyOnLoad")) {}

SceneManager::~SceneManager() {
    Shutdown();
}

// The active scene goes first, so the persistent one still exists while its objects are destroyed.
// A second call finds both null and does nothing.
void SceneManager::Shutdown() {
    m_active.reset();
    m_persistent.reset();
}

void SceneManager::Register(std::string name, SceneBuilder builder) {
    m_builders[std::move(name)] = std::move(builder);
}

bool SceneManager::IsRegistered(const std::string& name) const {
    return m_builders.count(name) > 0;
}

void SceneManager::LoadScene(const std::string& name) {
    if (!IsRegistered(name)) {
        Log::Error("LoadScene: no scene named \"{}\" is registered", name);
        return;
    }
    // The last valid request before the load wins; an unknown name leaves an earlier request
    // standing.
    m_pending = name;
}

void SceneManager::LoadSceneNow(const std::string& name) {
    m_pending = name;
    ApplyPendingLoad();
}

void SceneManager::ApplyPendingLoad() {
    if (m_pending.empty()) return;
    // Cleared before anything runs, so a LoadScene made by a builder or an OnDestroy stays pending
    // for the next call.
    const std::string name = std::exchange(m_pending, {});
    auto builder = m_builders.find(name);
    if (builder == m_builders.end()) {
        Log::Error("LoadScene: no scene named \"{}\" is registered", name);
        return;
    }
    // The old scene's objects get OnDisable and OnDestroy before the new scene exists.
    m_active.reset();
    m_active = std::make_unique<Scene>(m_engine, name);
    ++m_loadsDone;
    m_active->Build(builder->second);
}

void SceneManager::DontDestroyOnLoad(GameObject& root) {
    if (&root.scene() == m_persistent.get()) return;
    root.scene().MoveRootTo(root, *m_persistent);
}

}  // namespace engine
