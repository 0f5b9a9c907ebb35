/*
 * Manages a component's connections, its enabled state and the routines it owns. Connections are
 * made on first use and ended by EndConnections, after which m_destroyed refuses new ones.
 * Routines are handed to the engine with this component as their owner, which is how
 * StopAllRoutines names them.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

Component::~Component() {
    EndConnections();
}

ConnectionId Component::lifetime() {
    if (m_destroyed && !m_connections) return {};  // ended: a connection that never ran
    if (!m_connections) m_connections = std::make_unique<Connections>();
    // Opened only when none is connected, so callers share one lifetime until it ends.
    if (!m_connections->lifetime.connected() && !m_destroyed) m_connections->lifetime = Connection::Open();
    return m_connections->lifetime.id();
}

void Component::Hold(Connection connection) {
    if (m_destroyed) return;  // the connection ends here, as it would have with this component
    if (!m_connections) m_connections = std::make_unique<Connections>();
    m_connections->held.push_back(std::move(connection));
}

void Component::EndConnections() {
    m_destroyed = true;
    if (!m_connections) return;
    m_connections->lifetime.Disconnect();
    // Newest first; an action may hold nothing new (Hold is refused from now on).
    std::vector<Connection>& held = m_connections->held;
    while (!held.empty()) {
        // Taken off the list before it is disconnected, so a nested EndConnections would not meet
        // it again.
        Connection last = std::move(held.back());
        held.pop_back();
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
    // While the object is being built or this component is due to be destroyed, the flag changes
    // but no OnEnable or OnDisable follows from here.
    if (m_gameObject->m_inBuild || m_destroyRequested) return;
    if (enabled) {
        scene().WakeComponent(*this);
    } else if (m_onEnableDone) {
        // Cleared before the hook, so an OnDisable that calls SetEnabled cannot run twice for one
        // OnEnable.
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
