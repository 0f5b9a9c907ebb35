/*
 * Instantiates a valid template once, on Start, with this object's transform as parent.
 */
#include "framework/CreatePrefab.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace Tollvane {

void CreatePrefab::Start() {
    if (!m_createPrefab.valid()) return;
    scene().Instantiate(m_createPrefab, &transform());
}

}  // namespace Tollvane
