#include "game/flow/MainGameUpdateManager.h"

#include <limits>
#include <utility>

#include "app/CommonSettingsSaveData.h"
#include "app/WorkMainGame.h"
#include "app/WorkZephra.h"
#include "engine/prefs/PreferenceStore.h"
#include "framework/TollvaneDefine.h"
#include "game/audio/GameSoundEvents.h"
#include "game/camera/MainGameCameraManager.h"
#include "game/flow/MainGameObjectManager.h"
#include "game/stage/MainGameStageDefine.h"
#include "game/ui/MainGameUIManager.h"

namespace Zephra {

using GameCamera = MainGameCameraManager::GameCamera;

void MainGameUpdateManager::ResetStatics() {
    s_keyValueChangeCallback = nullptr;
    s_clearGameCallback = nullptr;
    s_failedGameCallback = nullptr;
}

void MainGameUpdateManager::Init(MainGameObjectManager* objectManager, MainGameUIManager* uiManager,
                                 MainGameCameraManager* mainCamera, std::function<void()> callbackResult,
                                 std::function<void()> callbackFinishGame) {
    m_objectManager = objectManager;
    m_uiManager = uiManager;
    m_cameraManager = mainCamera;
    // The callbacks outlive the scene: bound to this manager's lifetime, a stale one does nothing.
    // The steering callback is copied on every drag frame; the bound function is small and plain,
    // so the copy stays inside the function object and allocates nothing.
    s_keyValueChange(WhileAlive([this](float speed) { callbackDragKey(speed); }));
    s_clearGame(WhileAlive([this] { clearGame(); }));
    s_failedGame(WhileAlive([this] { failedGame(); }));
    m_callbackResult = std::move(callbackResult);
    m_callbackFinishGame = std::move(callbackFinishGame);
    m_state = State::Non;
    m_playStarted = false;
}

void MainGameUpdateManager::PlayStart() {
    if (m_playStarted) return;
    m_playStarted = true;
    GameSoundEvents::Raise(engine(), GameSound::PlayStart);
    StartRoutine(yWaitGameStartEffect());
}

engine::Routine MainGameUpdateManager::yWaitGameStartEffect() {
    if (m_cameraManager) m_cameraManager->ChangeCamera(GameCamera::Synthetic);
    co_await engine::WaitSeconds(kStartEffectSeconds);
    if (m_objectManager) m_objectManager->StartPlay();
    if (m_uiManager) m_uiManager->StartPlay();
    m_state = State::Play;
}

void MainGameUpdateManager::callbackDragKey(float speed) {
    if (m_state != State::Play) return;
    if (m_objectManager) m_objectManager->SetSpeedX(speed);
}

void MainGameUpdateManager::clearGame() {
    m_state = State::Finish;
    GameSoundEvents::Raise(engine(), GameSound::Clear);
    if (m_uiManager) m_uiManager->DrawClearLogo();
    if (m_cameraManager) m_cameraManager->StopFollowSyntheticCamera();
    if (!Tollvane::CommonSettingsSaveData::s_isTutorialComp)
        Tollvane::TollvaneDefine::instance().AdjustTutorialComp();
    // Saved before any wait: closing the app on the clear logo or the result resumes on the next stage.
    // The number only grows; at the largest number it stays (a damaged store may hold it). The
    // stage's best goes in the same flush, so a kill keeps both or neither.
    if (MainGameStageDefine::PlayingExtraStage()) {
        // An extra stage leaves the stored progress and bests alone.
        MainGameStageDefine::FinishExtraStage();
        m_clearedStage = 0;
        StartRoutine(yWaitClearGame());
        return;
    }
    m_clearedStage = WorkZephra::ShownNumber(WorkZephra::stageNo());
    if (WorkZephra::stageNo() < std::numeric_limits<int32_t>::max())
        WorkZephra::stageNo(WorkZephra::stageNo() + 1);
    engine::PreferenceStore& store = engine::PreferenceStore::Active();
    store.SetInt(WorkZephra::kStageNoKey, WorkZephra::stageNo());
    WorkZephra::StoreBestRescued(m_clearedStage, WorkMainGame::s_storeNum);
    store.Save();
    StartRoutine(yWaitClearGame());
}

engine::Routine MainGameUpdateManager::yWaitClearGame() {
    co_await engine::WaitSeconds(kClearResultDelay);
    storeLateBest();
    if (m_callbackResult) m_callbackResult();
}

void MainGameUpdateManager::storeLateBest() const {
    if (m_clearedStage <= 0) return;  // an extra stage keeps no best
    if (WorkMainGame::s_storeNum <= WorkZephra::LoadBestRescued(m_clearedStage)) return;
    WorkZephra::StoreBestRescued(m_clearedStage, WorkMainGame::s_storeNum);
    engine::PreferenceStore::Active().Save();
}

void MainGameUpdateManager::failedGame() {
    m_state = State::Finish;
    GameSoundEvents::Raise(engine(), GameSound::Failed);
    if (m_objectManager) m_objectManager->Failed();
    if (m_uiManager) m_uiManager->DrawFailed();
    StartRoutine(yWaitFailedGame());
}

engine::Routine MainGameUpdateManager::yWaitFailedGame() {
    co_await engine::WaitSeconds(kFailedResultDelay);
    if (m_uiManager) m_uiManager->DrawFailedResult(m_callbackFinishGame);
}

}  // namespace Zephra
