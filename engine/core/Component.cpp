#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

Component::~Component() {
    EndConnections();
}

ConnectionId Component::lifetime() {
    if (!m_lifetime.connected() && !m_destroyed) m_lifetime = Connection::Open();
    return m_lifetime.id();
}

void Component::Hold(Connection connection) {
    if (m_destroyed) return;  // the connection ends here, as it would have with this component
    m_held.push_back(std::move(connection));
}

void Component::EndConnections() {
    m_destroyed = true;
    m_lifetime.Disconnect();
    // Newest first; an action may hold nothing new (Hold is refused from now on).
    while (!m_held.empty()) {
        Connection last = std::move(m_held.back());
        m_held.pop_back();
        last.Disconnect();
    }
}

Transform& Component::transform() const {
    return m_gameObject->transform();
}
Scene& Component::scene() const {
    return m_gameObject->scene();
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    if (enabled && m_objectActive) scene().NoteAwake(*this);
    if (m_gameObject->m_inBuild || m_destroyRequested) return;
    if (enabled) {
        scene().WakeComponent(*this);
    } else if (m_onEnableDone) {
        m_onEnableDone = false;
        OnDisable();
    }
}

void Component::StartRoutine(Routine routine) {
    engine().routines().Start(this, std::move(routine), engine().time().frameCount);
}

void Component::StopAllRoutines() {
    engine().routines().StopAll(this);
}

}  // namespace engine
