/*
 * Ends a gate's use by deactivating the visible object and disabling the collider; whichever of
 * them is absent is skipped.
 */
#include "game/stage/MainGameStageGimmick_Gate.h"

#include "engine/physics/Collider.h"

namespace Zephra {

void MainGameStageGimmick_Gate::PassingGimmickGate() {
    if (m_gateObject) m_gateObject->SetActive(false);
    if (auto* collider = GetComponent<engine::Collider>()) collider->SetEnabled(false);
}

}  // namespace Zephra
