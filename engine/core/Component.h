#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Connection.h"
#include "engine/core/Contact.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

namespace engine {

class Engine;
class GameObject;
class Scene;
class Transform;

// Base of every behaviour attached to a game object. The scene calls the virtual hooks in the order
// written down in Scene.h; a component never calls its own hooks. Components are created with
// GameObject::AddComponent and destroyed with Scene::Destroy (at the end of the frame).
class Component : public Object {
public:
    ~Component() override;

    const std::shared_ptr<LifeToken>& lifeToken() const final { return m_life.token(); }
    bool alive() const { return m_life.alive(); }

    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const;
    Scene& scene() const;
    Engine& engine() const { return *m_engine; }

    bool enabled() const { return m_enabled; }
    // Enabling runs OnEnable (and Awake first, if it never ran) when the object is active;
    // disabling runs OnDisable. Safe to call from any hook.
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return m_enabled && m_objectActive; }
    // Destroy was called on it (or its object) this frame; it goes at the end of the frame.
    bool destroyRequested() const { return m_destroyRequested; }

    template <typename T>
    T* GetComponent() const;

    // Starts a timed sequence owned by this component. It runs at once up to its first wait.
    void StartRoutine(Routine routine);
    // Ends every timed sequence of this component; safe from inside one of them (that one ends at
    // its next wait, the rest at once).
    void StopAllRoutines();

    // The connection that lasts as long as this component: it ends when the component is destroyed,
    // right after its OnDestroy, together with every connection it holds. Events connected with this
    // component as owner (UIEvent::Connect) and functions made by WhileAlive stop then.
    ConnectionId lifetime();
    // Keeps `connection` until this component is destroyed, then disconnects it.
    void Hold(Connection connection);
    // `function` wrapped so that it runs only while this component lives: copies kept after it is
    // destroyed (in a static callback, in another object) do nothing. Hand it out instead of a
    // lambda that checks a Ref to this. Trivially copyable when `function` is.
    template <typename Function>
    ConnectionGuard<Function> WhileAlive(Function function) {
        return {lifetime(), std::move(function)};
    }

protected:
    Component() = default;

    // Lifecycle hooks; see Scene.h for when each runs.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The per-frame hooks of a component that does not override them mark it once, so the scene's
    // loops skip it from then on (most components have none of the three). An override must not
    // call these base versions.
    virtual void FixedUpdate() { m_noFixedUpdate = true; }
    virtual void Update() { m_noUpdate = true; }
    virtual void LateUpdate() { m_noLateUpdate = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

public:
    // Contact hooks, called by the physics layer after a step with the pair's report.
    virtual void OnTriggerEnter(const Contact& /*contact*/) {}
    virtual void OnCollisionEnter(const Contact& /*contact*/) {}

private:
    friend class GameObject;
    friend class Scene;
    template <typename T>
    friend class SiblingRef;

    // Called by the scene once OnDestroy has run.
    void EndConnections();

    // What every hook pass reads of each component it walks, in the 16 bytes that start with the
    // vtable pointer: one cache line per component, wherever the allocation puts it.
    bool m_noFixedUpdate = false;
    bool m_noUpdate = false;
    bool m_noLateUpdate = false;
    bool m_started = false;
    bool m_enabled = true;
    bool m_objectActive = false;  // the object's activeInHierarchy
    // Set when another component of its object was destroyed alone (see SiblingRef).
    bool m_siblingLost = false;
    bool m_awoken = false;
    bool m_onEnableDone = false;  // OnEnable ran and OnDisable has not since
    bool m_destroyRequested = false;
    bool m_listed = false;     // in the scene's hook lists it may need (see Scene::HookList)
    bool m_destroyed = false;  // its connections have ended; no new ones start
    // Copies of what the object knows, so the hook passes and engine() read the component only.
    Engine* m_engine = nullptr;  // the engine of the object's scene
    GameObject* m_gameObject = nullptr;
    uint64_t m_order = 0;  // rises along the scene's component list
    Life m_life;
    // The lifetime connection and the held ones, made on first use: most components have none,
    // and without them a component's own fields start within its first cache line or two.
    struct Connections {
        Connection lifetime;
        std::vector<Connection> held;
    };
    std::unique_ptr<Connections> m_connections;
};

}  // namespace engine
