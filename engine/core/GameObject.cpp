#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : m_scene(&scene), m_name(std::move(name)), m_transform(*this) {}

GameObject::~GameObject() = default;

Engine& GameObject::engine() const {
    return m_scene->engine();
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &m_transform; t; t = t->parent()) {
        if (!t->gameObject().m_activeSelf) return false;
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    const bool wasActive = activeInHierarchy();
    m_activeSelf = active;
    if (m_inBuild) return;
    const bool nowActive = activeInHierarchy();
    if (wasActive && !nowActive) m_scene->Sleep(*this);
    if (!wasActive && nowActive) m_scene->Wake(*this);
}

void GameObject::OnHierarchyChanged(bool wasActiveInHierarchy) {
    if (m_inBuild) return;
    const bool nowActive = activeInHierarchy();
    if (wasActiveInHierarchy && !nowActive) m_scene->Sleep(*this);
    if (!wasActiveInHierarchy && nowActive) m_scene->Wake(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& attached = *component;
    attached.m_gameObject = this;
    m_components.push_back(std::move(component));
    m_scene->Register(attached);
    if (!m_inBuild && activeInHierarchy()) m_scene->WakeComponent(attached);
}

}  // namespace engine
