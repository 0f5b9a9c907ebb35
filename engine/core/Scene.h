#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/FrameHooks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"

namespace engine {

class Engine;

// A scene owns a tree of game objects. The lifecycle it runs, written once here:
//
// Creation
//   Instantiate(template, parent) builds the whole tree first, then walks it depth-first and, on
//   every active object, runs Awake then OnEnable of each component in the order they were added.
//   Objects created inactive get Awake at their first activation. A scene builder (SceneManager)
//   runs as one build too. AddComponent on a live active object runs Awake and OnEnable at once.
//   OnEnable runs again at every later activation or enabling; OnDisable at every deactivation.
// One frame (Engine::Frame)
//   0. Start, once, for every awoken, active and enabled component that has not started.
//   1. Physics steps, 0..n, each Time::fixedDeltaTime of scaled time: FixedUpdate of every started,
//      active and enabled component, then the OnFixedStep hooks (the physics world steps, then the
//      contacts of that step, copied out first, are dispatched).
//   2. OnInput hooks (input, UI events); Start for components created since step 0; Update; the
//      routine step (timed sequences); OnAfterUpdate hooks (tweens, delayed calls, agents,
//      animators, particles).
//   3. OnCameraFollow hooks (virtual cameras follow); LateUpdate; OnAfterLateUpdate hooks (the
//      main camera's blend).
//   4. OnRender hooks; end of frame: destroys take effect (OnDisable if enabled and active, then
//      OnDestroy, for the whole subtree, then the components' connections end: see
//      Component::lifetime), OnEndOfFrame hooks, then a requested scene load, which destroys every
//      object of the old scene the same way.
class Scene {
public:
    Scene(Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return m_name; }
    Engine& engine() const { return m_engine; }

    // A new empty object; live at once unless created inside a template build.
    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
    // Builds the template under parent (keeping the template's local placement) and wakes it.
    GameObject& Instantiate(const Template& templ, Transform* parent = nullptr);
    GameObject& Instantiate(std::string_view templateName, Transform* parent = nullptr);
    // Runs build as one template build: everything it creates wakes after it returns.
    void Build(const std::function<void(Scene&)>& build);

    // Destruction takes effect at the end of the frame.
    void Destroy(GameObject& object);
    void Destroy(Component& component);

    // The first active object with the tag, or null.
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    // The same into found (cleared first), for callers that look every frame and keep the vector,
    // so the search allocates nothing once found has grown.
    void FindAllWithTag(std::string_view tag, std::vector<GameObject*>& found) const;
    // Calls visit(object) for each active object with the tag, in creation order, until visit returns
    // false; allocates nothing. visit must not create or destroy objects.
    template <typename Visit>
    void ForEachWithTag(std::string_view tag, Visit&& visit) const {
        for (const auto& object : m_objects) {
            if (object->tag() != tag || !object->activeInHierarchy() || object->destroyRequested()) continue;
            if (!visit(*object)) return;
        }
    }
    GameObject* FindByName(std::string_view name) const;
    std::vector<GameObject*> rootObjects() const;
    size_t objectCount() const { return m_objects.size(); }
    size_t componentCount() const { return m_components.size(); }

    // A per-scene system (the physics world, navigation), created on first use as T(Scene&).
    template <typename T>
    T& System() {
        const std::type_index key(typeid(T));
        auto found = m_systems.find(key);
        if (found != m_systems.end()) return *static_cast<T*>(found->second.get());
        auto created = std::make_shared<T>(*this);
        T& system = *created;
        m_systems.emplace(key, created);
        m_systemOrder.push_back(created);
        if constexpr (std::is_base_of_v<FrameHooks, T>) RegisterHooks(&system);
        return system;
    }
    template <typename T>
    T* FindSystem() const {
        auto found = m_systems.find(std::type_index(typeid(T)));
        return found == m_systems.end() ? nullptr : static_cast<T*>(found->second.get());
    }

    // Frame phases, run by the engine only.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void FlushDestroys();

private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;

    void Register(Component& component);
    void Wake(GameObject& root);
    void Sleep(GameObject& root);
    void WakeComponent(Component& component);
    void NoteStartPending(const Component& component);
    // Called when a component turns active and enabled: one the hook lists left out gets back in.
    void NoteAwake(Component& component);
    void DestroyNow(GameObject& root);
    void DestroyComponentNow(Component& component);
    void SweepDead();
    void RegisterHooks(FrameHooks* hooks);
    void CollectSubtree(GameObject& root, std::vector<GameObject*>& out);
    void DestroyEverything();
    // Moves a root and its subtree into another scene (objects that survive scene loads).
    void MoveRootTo(GameObject& root, Scene& target);
    // The active and enabled components that may override a per-frame hook, in the order of
    // m_components: the lists are built again after the component list changed, take in a component
    // left out when it wakes, and lose those found to override nothing. Sleeping components stay
    // out, so a pass does not read them (a person's inactive effects, a rescued person's model).
    enum Hook { kFixedUpdateHook, kUpdateHook, kLateUpdateHook, kHookCount };
    std::vector<Component*>& HookList(Hook hook);
    template <typename Call>
    void RunPass(Hook hook, bool Component::*skip, Call call);
    template <typename Call>
    void RunHook(Hook hook, bool Component::*skip, Call call);
    template <typename Call>
    void RunRest(Component* last, bool Component::*skip, Call call);

    Engine& m_engine;
    std::string m_name;
    int m_buildDepth = 0;
    // Set whenever a component that has not started is woken: only then may one be ready to start.
    // The walk of the starts covers the orders of those woken since the last (see Component::m_order).
    bool m_startsPending = true;
    uint64_t m_startsFrom = UINT64_MAX;
    uint64_t m_startsTo = 0;
    std::vector<std::shared_ptr<void>> m_systemOrder;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_systems;
    std::vector<FrameHooks*> m_hooks;
    std::vector<std::unique_ptr<GameObject>> m_objects;
    std::vector<Component*> m_components;
    uint64_t m_nextOrder = 0;  // the next Component::m_order handed out
    std::vector<Component*> m_hookLists[kHookCount];
    bool m_hookListsStale = true;
    bool m_passRunning = false;  // a hook pass walks its list: it must not change under it
    // Counts changes that may free or move listed components or wake started ones left out: a pass
    // under way goes on over m_components.
    uint64_t m_sweeps = 0;
    std::vector<std::unique_ptr<Component>> m_removedComponents;
    std::vector<Ref<GameObject>> m_pendingDestroy;
    std::vector<Ref<Component>> m_pendingComponentDestroy;
};

}  // namespace engine
