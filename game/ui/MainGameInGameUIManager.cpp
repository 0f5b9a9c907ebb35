/*
 * Switches the in-game screen's object on and off and passes the end-of-stage displays to the
 * result manager. Init leaves the screen inactive until PlayInGame. Without a result manager the
 * displays do nothing, and callbacks passed with them are dropped without being run.
 */
#include "game/ui/MainGameInGameUIManager.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace Zephra {

void RenderCanvasThrough(engine::GameObject& object, engine::Camera* camera, float planeDistance) {
    auto* canvas = object.GetComponent<engine::Canvas>();
    if (!canvas) return;
    canvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    canvas->SetPlaneDistance(planeDistance);
}

void MainGameInGameUIManager::Init(engine::Camera* uiCamera) {
    // This also deactivates the result manager's own object, so PlayInGame later brings up the
    // screen without the result on it.
    if (m_resultManager) m_resultManager->Init();
    gameObject().SetActive(false);
    RenderCanvasThrough(gameObject(), uiCamera);
}

void MainGameInGameUIManager::PlayInGame() {
    gameObject().SetActive(true);
}

void MainGameInGameUIManager::DrawClearLogo() {
    if (m_resultManager) m_resultManager->DrawClearLogo();
}

void MainGameInGameUIManager::DrawFailed() {
    if (m_resultManager) m_resultManager->DrawFailedLogo();
}

void MainGameInGameUIManager::DrawResult(std::function<void()> callbackPlayAdvertisementMovie,
                                         std::function<void()> callbackFinishResult) {
    // The callbacks are moved on, not copied; this class keeps no hold on them.
    if (m_resultManager)
        m_resultManager->DrawResult(std::move(callbackPlayAdvertisementMovie),
                                    std::move(callbackFinishResult));
}

void MainGameInGameUIManager::DrawFailedResult(std::function<void()> callbackFinishFailedResult) {
    if (m_resultManager) m_resultManager->DrawFailedResult(std::move(callbackFinishFailedResult));
}

}  // namespace Zephra
