/*
 * Runs the obstacle's spin as one endless tween, created in Start and ended in OnDestroy.
 * EraseCollider leaves that tween alone, so the part keeps turning after the collider is off.
 */
#include "game/stage/MainGameStageGimmick_Obstacle.h"

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/tween/TweenManager.h"

namespace Zephra {

void MainGameStageGimmick_Obstacle::Start() {
    if (!m_rollObject) return;
    // Beyond360 is needed for the full turn, since by the shortest way -360 degrees is no rotation
    // at all. Linear easing keeps the speed even where one loop meets the next.
    m_tween = engine()
                  .Get<engine::TweenManager>()
                  .LocalRotate(*m_rollObject, engine::Vec3(-360.0f, 0.0f, 0.0f), kTurnSeconds,
                               engine::RotateMode::Beyond360)
                  .SetEase(engine::Ease::Linear)
                  .SetLoops(-1);
}

void MainGameStageGimmick_Obstacle::OnDestroy() {
    m_tween.Kill(false);
}

void MainGameStageGimmick_Obstacle::EraseCollider() {
    if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
}

}  // namespace Zephra
