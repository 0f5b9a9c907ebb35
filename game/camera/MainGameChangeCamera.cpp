/*
 * Turns a trigger contact or a direct call into a camera switch. The blend time is set before the
 * camera is enabled, so the change of view uses this switch's own time.
 */
#include "game/camera/MainGameChangeCamera.h"

#include "app/WorkMainGame.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"

namespace Zephra {

void MainGameChangeCamera::Awake() {
    if (m_settings.camera) m_settings.camera->SetEnabled(false);
}

void MainGameChangeCamera::SetBlendTime(float seconds) {
    // While no setter is published, the blend time already in force stays.
    if (WorkMainGame::s_changeCameraBlendTime) WorkMainGame::s_changeCameraBlendTime(seconds);
}

void MainGameChangeCamera::ChangeCamera() {
    // With the box off, entering again cannot fire this switch a second time.
    if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
    SetBlendTime(m_settings.blendTime);
    if (m_settings.camera) m_settings.camera->SetEnabled(true);
}

void MainGameChangeCamera::ChangeFinalBattleCamera() {
    SetBlendTime(m_settings.finalBattleBlendTime);
    if (m_settings.finalBattleCamera) m_settings.finalBattleCamera->SetEnabled(true);
}

void MainGameChangeCamera::OnTriggerEnter(const engine::Contact& contact) {
    if (!contact.other || !contact.other->CompareTag(m_settings.triggerTag)) return;
    const bool finalBattle = m_settings.onTrigger == TriggerAction::ChangeFinalBattleCamera;
    engine::VirtualCamera* live = finalBattle ? m_settings.finalBattleCamera.get() : m_settings.camera.get();
    // The target is set before the camera is enabled, so it goes live already following.
    if (m_settings.followTriggerer && live) live->SetFollow(&contact.other->transform());
    if (finalBattle)
        ChangeFinalBattleCamera();
    else
        ChangeCamera();
}

}  // namespace Zephra
