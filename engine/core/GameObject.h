#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Engine;
class Scene;

// A node of a scene: name, tag, layer, active flag, a Transform and components.
// Created and destroyed only through its Scene (CreateGameObject, Instantiate, Destroy).
class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::shared_ptr<LifeToken>& lifeToken() const final { return m_life.token(); }
    bool alive() const { return m_life.alive(); }

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    int layer() const { return m_layer; }
    // Marks the transform changed, which tells physics to look at the layer again.
    void SetLayer(int layer) {
        if (layer != m_layer) m_transform.MarkChanged();
        m_layer = layer;
    }

    bool activeSelf() const { return m_activeSelf; }
    // Kept up to date by SetActive and reparenting, so reading it walks no parents.
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    // Activation runs Awake (first time) and OnEnable down the newly active subtree; deactivation
    // runs OnDisable and ends the routines of its components. Safe from any hook.
    void SetActive(bool active);

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }
    Scene& scene() const { return *m_scene; }
    Engine& engine() const;

    // Adds a component built from the arguments. On a live active object its Awake and OnEnable
    // run before this returns; inside a template build they wait for the build to finish.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *component;
        Attach(std::move(component));
        return added;
    }

    // A final T is matched by the exact type, far cheaper than a cast's walk up the class tree.
    template <typename T>
    T* GetComponent() const {
        for (const auto& component : m_components) {
            if (component->m_destroyRequested) continue;
            if constexpr (std::is_final_v<T>) {
                if (typeid(*component) == typeid(T)) return static_cast<T*>(component.get());
            } else if (auto* match = dynamic_cast<T*>(component.get())) {
                return match;
            }
        }
        return nullptr;
    }

    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& component : m_components) {
            if (auto* match = dynamic_cast<T*>(component.get()); match && !component->m_destroyRequested)
                found.push_back(match);
        }
        return found;
    }

    // Components on this object and its descendants, depth-first; inactive objects are skipped
    // (with their subtrees) unless includeInactive.
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren<T>(found, includeInactive);
        return found;
    }

    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        auto found = GetComponentsInChildren<T>(includeInactive);
        return found.empty() ? nullptr : found.front();
    }

    // This object's component of type T, or the nearest ancestor's.
    template <typename T>
    T* GetComponentInParent() const {
        for (const Transform* t = &m_transform; t; t = t->parent()) {
            if (T* match = t->gameObject().GetComponent<T>()) return match;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    bool destroyRequested() const { return m_destroyRequested; }

private:
    friend class Scene;
    friend class Transform;
    friend class Component;

    void Attach(std::unique_ptr<Component> component);
    void OnHierarchyChanged(bool wasActiveInHierarchy);
    // Recomputes activeInHierarchy from the own flag and the parent's, and carries a change down
    // the subtree and onto the components (what their hook passes read).
    void RefreshActiveInHierarchy();

    template <typename T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !m_activeSelf) return;
        for (const auto& component : m_components) {
            if (auto* match = dynamic_cast<T*>(component.get()); match && !component->m_destroyRequested)
                found.push_back(match);
        }
        for (const Transform* child : m_transform.children()) {
            child->gameObject().CollectInChildren<T>(found, includeInactive);
        }
    }

    Life m_life;
    Scene* m_scene;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;  // m_activeSelf and every ancestor's
    bool m_destroyRequested = false;
    bool m_inBuild = false;  // created by a template build that has not finished yet
    Transform m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
};

template <typename T>
T* Component::GetComponent() const {
    return m_gameObject->GetComponent<T>();
}

}  // namespace engine
