#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Scene.h"

namespace engine {

class Engine;

// Scenes registered by name, the active scene, and the scene of objects that survive loads.
class SceneManager {
public:
    using SceneBuilder = std::function<void(Scene&)>;

    explicit SceneManager(Engine& engine);
    ~SceneManager();

    // Registers (or replaces) a scene; the builder creates its objects as one template build.
    void Register(std::string name, SceneBuilder builder);
    bool IsRegistered(const std::string& name) const;

    // Requests a load that replaces the active scene at the end of the current frame.
    void LoadScene(const std::string& name);
    // Loads at once; for start-up and tests, never from inside a frame.
    void LoadSceneNow(const std::string& name);

    Scene* active() const { return m_active.get(); }
    Scene& persistent() { return *m_persistent; }
    // Moves a root object (and its subtree) out of the active scene so that it survives loads.
    void DontDestroyOnLoad(GameObject& root);

    const std::string& pendingLoad() const { return m_pending; }
    int loadsDone() const { return m_loadsDone; }

    // Runs f on the persistent scene, then the active scene (the engine's frame phases).
    template <typename F>
    void ForEachScene(F&& f) {
        f(*m_persistent);
        if (m_active) f(*m_active);
    }

    // The engine applies a requested load at the end of the frame.
    void ApplyPendingLoad();
    // Destroys every scene (the engine's shutdown).
    void Shutdown();

private:
    Engine& m_engine;
    std::map<std::string, SceneBuilder> m_builders;
    std::unique_ptr<Scene> m_persistent;
    std::unique_ptr<Scene> m_active;
    std::string m_pending;
    int m_loadsDone = 0;
};

}  // namespace engine
