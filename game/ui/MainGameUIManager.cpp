/*
 * Builds the screens in Awake, hands them the camera and callbacks in Init, then turns each step
 * of the game flow into calls on the screens concerned. Awake has to run before Init, since a
 * screen that is still null is skipped silently. The wizard and the settings menu are instantiated
 * anew at each opening and are not kept in a member. Only the settings menu touches the time
 * scale.
 */
#include "game/ui/MainGameUIManager.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "framework/TollvaneDefine.h"
#include "framework/initial_settings/UserInitialSettingsManager.h"
#include "framework/regulation/RegulationUIManager.h"

namespace Zephra {

// Builds templ under this object's transform and returns the T found on the new object, or null
// when the template is not valid. Callers check for null, so a template can be left out.
template <typename T>
T* MainGameUIManager::InstantiateChild(const engine::Template& templ) {
    if (!templ.valid()) return nullptr;
    return scene().Instantiate(templ, &transform()).GetComponent<T>();
}

void MainGameUIManager::Awake() {
    m_titleManager = InstantiateChild<MainGameTitleUIManager>(m_settings.titleManagerPrefab);
    m_inGameManager = InstantiateChild<MainGameInGameUIManager>(m_settings.inGameManagerPrefab);
    m_uiHeader = InstantiateChild<MainGameUIHeader>(m_settings.UIHeaderPrefab);
}

void MainGameUIManager::Init(engine::Camera* uiCamera, std::function<void()> callbackRetry) {
    if (m_titleManager) m_titleManager->Init(uiCamera);
    if (m_inGameManager) m_inGameManager->Init(uiCamera);
    if (m_uiHeader)
        m_uiHeader->Init(
            uiCamera, [this] { drawRegulation(); }, std::move(callbackRetry));
}

void MainGameUIManager::DrawTitle(std::function<void()> callbackStartGame) {
    if (m_titleManager) m_titleManager->DrawTitle(std::move(callbackStartGame));
    if (m_uiHeader) m_uiHeader->PlayTitle();
}

void MainGameUIManager::UserInitialSetting(std::function<void()> callbackInitAdjust) {
    auto* wizard =
        InstantiateChild<Tollvane::UserInitialSettingsManager>(m_settings.userInitialSettingPrefab);
    // With no wizard built, callbackInitAdjust is not run.
    if (wizard) wizard->Play(std::move(callbackInitAdjust));
}

void MainGameUIManager::StartPlay() {
    if (m_titleManager) m_titleManager->CloseTitle();
    if (m_inGameManager) m_inGameManager->PlayInGame();
    if (m_uiHeader) m_uiHeader->PlayInGame();
}

void MainGameUIManager::DrawClearLogo() {
    if (m_inGameManager) m_inGameManager->DrawClearLogo();
    // Takes away both header buttons as soon as the logo appears, so neither retry nor the
    // settings menu can be started from the header over the result.
    if (m_uiHeader) m_uiHeader->PlayResult();
}

void MainGameUIManager::DrawFailed() {
    if (m_inGameManager) m_inGameManager->DrawFailed();
    if (m_uiHeader) m_uiHeader->PlayResult();
}

void MainGameUIManager::DrawResult(std::function<void()> callbackPlayAdvertisementMovie,
                                   std::function<void()> callbackFinishResult) {
    if (m_inGameManager)
        m_inGameManager->DrawResult(std::move(callbackPlayAdvertisementMovie),
                                    std::move(callbackFinishResult));
}

void MainGameUIManager::DrawFailedResult(std::function<void()> callbackFinishFailedResult) {
    if (m_inGameManager) m_inGameManager->DrawFailedResult(std::move(callbackFinishFailedResult));
}

void MainGameUIManager::drawRegulation() {
    if (!Tollvane::TollvaneDefine::instance().IsApproval()) return;
    auto* menu = InstantiateChild<Tollvane::RegulationUIManager>(m_settings.regulationUIManagerPrefab);
    // Leaves before the time scale is touched: the menu's close callback is what sets it back to
    // 1, so stopping time without a menu would leave the game standing.
    if (!menu) return;
    engine().time().timeScale = 0.0f;
    menu->Play([this] { closeRequlationWindow(); });
}

void MainGameUIManager::closeRequlationWindow() {
    // Sets a fixed 1 and not a saved value, whatever the scale was when the menu opened.
    engine().time().timeScale = 1.0f;
}

}  // namespace Zephra
