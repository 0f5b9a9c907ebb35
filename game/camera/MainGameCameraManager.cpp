/*
 * Connects the camera objects to the rest of the game: Init publishes access through statics, and
 * the other calls are passed on to the character cameras. An empty reference turns the call into a
 * no-op.
 */
#include "game/camera/MainGameCameraManager.h"

#include "app/WorkMainGame.h"

namespace Zephra {

// Must run before the first stage switch, because MainGameChangeCamera drops its blend time while
// the published setter is empty.
void MainGameCameraManager::Init() {
    if (m_characterCameraManager) m_characterCameraManager->Init();
    // The setter outlives this scene in a static; it does nothing once we are gone.
    WorkMainGame::s_changeCameraBlendTime =
        WhileAlive([this](float blendTime) { callbackChangeCameraBlendTime(blendTime); });
    WorkMainGame::s_uiCamera = m_uiCamera;
}

void MainGameCameraManager::SetCharacterTransform(engine::Transform* charaTransform) {
    if (m_characterCameraManager) m_characterCameraManager->SetCharacterTransform(charaTransform);
}

void MainGameCameraManager::ChangeCamera(GameCamera gameCamera) {
    if (m_characterCameraManager) m_characterCameraManager->ChangeCamera(gameCamera);
}

void MainGameCameraManager::StopFollowSyntheticCamera() {
    if (m_characterCameraManager) m_characterCameraManager->StopFollowSyntheticCamera();
}

void MainGameCameraManager::callbackChangeCameraBlendTime(float blendTime) {
    if (m_brain) m_brain->SetDefaultBlendTime(blendTime);
}

}  // namespace Zephra
