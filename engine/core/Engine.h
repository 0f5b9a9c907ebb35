#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/DrawnPoses.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/routine/RoutineRunner.h"

namespace engine {

struct Screen {
    int width = 540;
    int height = 960;
};

// The engine: clocks, random numbers, scenes, templates, routines and engine-wide services, and
// the frame loop of Scene.h. One per process in the game; tests make their own.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that was created last and still lives. For the static holders of the game
    // (configuration assets, saved settings), which have no component to ask; components use
    // Component::engine().
    static Engine* Active();

    Time& time() { return m_time; }
    const Time& time() const { return m_time; }
    Random& random() { return m_random; }
    SceneManager& scenes() { return *m_scenes; }
    TemplateRegistry& templates() { return m_templates; }
    RoutineRunner& routines() { return m_routines; }
    Screen& screen() { return m_screen; }
    // Where things moved by the physics steps are drawn this frame (see DrawnPoses.h).
    const DrawnPoses& drawnPoses() const { return m_drawnPoses; }

    // An engine-wide service, created on first use as T(Engine&) and kept until the engine ends.
    template <typename T>
    T& Get() {
        if (T* found = Find<T>()) return *found;
        if constexpr (std::is_constructible_v<T, Engine&>) {
            return Provide(std::make_unique<T>(*this));
        } else {
            return Provide(std::make_unique<T>());
        }
    }
    template <typename T>
    T* Find() const {
        auto found = m_services.find(std::type_index(typeid(T)));
        return found == m_services.end() ? nullptr : static_cast<T*>(found->second.get());
    }
    // Installs a service (a test double, a configured backend); only before its first use.
    template <typename T>
    T& Provide(std::unique_ptr<T> service) {
        T& provided = *service;
        std::shared_ptr<T> shared = std::move(service);
        m_services[std::type_index(typeid(T))] = shared;
        m_serviceOrder.push_back(shared);
        if constexpr (std::is_base_of_v<FrameHooks, T>) AddHooks(&provided);
        return provided;
    }

    // Runs one frame of the given length in unscaled seconds (see Scene.h for its phases).
    void Frame(float deltaSeconds);
    void RunFrames(int frames, float deltaSeconds);
    bool inFrame() const { return m_inFrame; }

    // Frame hooks of services and scene systems; registered by them, never by game code.
    void AddHooks(FrameHooks* hooks);
    void RemoveHooks(FrameHooks* hooks);

private:
    template <typename F>
    void ForEachHook(F&& f);

    Time m_time;
    Random m_random;
    Screen m_screen;
    TemplateRegistry m_templates;
    RoutineRunner m_routines;
    DrawnPoses m_drawnPoses;
    std::vector<FrameHooks*> m_hooks;
    bool m_hooksDirty = false;
    bool m_inFrame = false;
    double m_fixedAccumulator = 0.0;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_services;
    std::vector<std::shared_ptr<void>> m_serviceOrder;
    std::unique_ptr<SceneManager> m_scenes;
    Engine* m_previousActive = nullptr;
};

}  // namespace engine
