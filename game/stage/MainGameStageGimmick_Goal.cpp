/*
 * Switches the clear effect's whole object off in Awake and on in StartGoalEffect; without an
 * effect both do nothing.
 */
#include "game/stage/MainGameStageGimmick_Goal.h"

#include "engine/core/GameObject.h"

namespace Zephra {

void MainGameStageGimmick_Goal::Awake() {
    if (m_clear) m_clear->gameObject().SetActive(false);
}

void MainGameStageGimmick_Goal::StartGoalEffect() {
    if (m_clear) m_clear->gameObject().SetActive(true);
}

}  // namespace Zephra
