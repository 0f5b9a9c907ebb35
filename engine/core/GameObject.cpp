/*
 * Keeps each object's effective active state in step with its own flag and its parent's, and hands
 * the resulting transitions to the scene. Flags are settled first, then Wake or Sleep is called,
 * and only if the effective state changed; during a template build that call is left out.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : m_scene(&scene), m_name(std::move(name)), m_transform(*this) {}

GameObject::~GameObject() = default;

Engine& GameObject::engine() const {
    return m_scene->engine();
}

void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = m_transform.parent();
    // Reads the parent's stored result, so parents must be refreshed before children, as the
    // recursion below does.
    const bool active = m_activeSelf && (!parent || parent->gameObject().m_activeInHierarchy);
    if (active == m_activeInHierarchy) return;  // the subtree below already agrees
    m_activeInHierarchy = active;
    for (const auto& component : m_components) {
        component->m_objectActive = active;
        if (active && component->m_enabled) m_scene->NoteAwake(*component);
    }
    for (Transform* child : m_transform.children()) child->gameObject().RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    const bool wasActive = activeInHierarchy();
    m_activeSelf = active;
    // The whole subtree reads its new state before any OnEnable or OnDisable runs.
    RefreshActiveInHierarchy();
    if (m_inBuild) return;
    const bool nowActive = activeInHierarchy();
    if (wasActive && !nowActive) m_scene->Sleep(*this);
    if (!wasActive && nowActive) m_scene->Wake(*this);
}

// The caller passes the earlier state, which can't be worked out here once the parent has changed.
void GameObject::OnHierarchyChanged(bool wasActiveInHierarchy) {
    RefreshActiveInHierarchy();
    if (m_inBuild) return;
    const bool nowActive = activeInHierarchy();
    if (wasActiveInHierarchy && !nowActive) m_scene->Sleep(*this);
    if (!wasActiveInHierarchy && nowActive) m_scene->Wake(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& attached = *component;
    attached.m_gameObject = this;
    attached.m_engine = &m_scene->engine();
    attached.m_objectActive = m_activeInHierarchy;
    m_components.push_back(std::move(component));
    m_scene->Register(attached);
    // Last, because Awake may already use the owner, the engine or GetComponent.
    if (!m_inBuild && activeInHierarchy()) m_scene->WakeComponent(attached);
}

}  // namespace engine
