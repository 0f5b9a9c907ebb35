#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const {
    return m_gameObject->transform();
}
Scene& Component::scene() const {
    return m_gameObject->scene();
}
Engine& Component::engine() const {
    return m_gameObject->engine();
}

bool Component::isActiveAndEnabled() const {
    return m_enabled && m_gameObject->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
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
