#include "game/flow/MainGameSequence.h"

#include "app/WorkMainGame.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenManager.h"
#include "framework/TollvaneDefine.h"
#include "game/audio/GameSoundEvents.h"
#include "game/camera/MainGameCameraManager.h"
#include "game/flow/MainGameObjectManager.h"
#include "game/flow/MainGameUpdateManager.h"
#include "game/ui/MainGameUIManager.h"

namespace Zephra {

namespace {
constexpr engine::Vec3 kGravity{0.0f, -9.81f, 0.0f};
const std::string kGameSceneName = "MainGame";
}  // namespace

template <typename T>
T* MainGameSequence::InstantiateChild(const engine::Template& templ) {
    if (!templ.valid()) return nullptr;
    return scene().Instantiate(templ, &transform()).GetComponent<T>();
}

void MainGameSequence::Awake() {
    engine().time().timeScale = 1.0f;
    scene().System<engine::PhysicsWorld>().SetGravity(kGravity);
    engine().time().targetFrameRate = kTargetFrameRate;
    m_cameraManager = InstantiateChild<MainGameCameraManager>(m_settings.cameraManagerPrefab);
    m_objectManager = InstantiateChild<MainGameObjectManager>(m_settings.objectManagerPrefab);
    m_uiManager = InstantiateChild<MainGameUIManager>(m_settings.uiManagerPrefab);
    if (m_settings.lightManagerPrefab.valid())
        scene().Instantiate(m_settings.lightManagerPrefab, &transform());
}

void MainGameSequence::Start() {
    engine().Get<engine::TweenManager>().SetCapacity(kTweenCapacity, kTweenSequenceCapacity);
    WorkMainGame::Init();
    if (MainGameUpdateManager* update = updateManager()) {
        update->Init(m_objectManager.get(), m_uiManager.get(), m_cameraManager.get(),
                     WhileAlive([this] { callbackResult(); }), WhileAlive([this] { callbackFinishGame(); }));
    }
    if (m_objectManager) m_objectManager->Init();
    if (m_cameraManager) m_cameraManager->Init();
    if (m_uiManager)
        m_uiManager->Init(m_cameraManager ? m_cameraManager->uiCamera() : nullptr,
                          WhileAlive([this] { callbackFinishGame(); }));
    if (m_settings.steeringCanvas && m_cameraManager)
        m_settings.steeringCanvas->SetWorldCamera(m_cameraManager->uiCamera());
    if (m_cameraManager && m_objectManager)
        m_cameraManager->SetCharacterTransform(m_objectManager->cameraTransform());
    if (m_cameraManager) m_cameraManager->ChangeCamera(MainGameCameraManager::GameCamera::Title);
    if (!Tollvane::TollvaneDefine::isAdvInit()) {
        engine::Log::Debug("Attribution start-up begins");
        Tollvane::TollvaneDefine::instance().InitAdvSDK();
    }
    GameSoundEvents::Raise(engine(), GameSound::TitleShown);
    StartRoutine(yWaitPressButton());
}

engine::Routine MainGameSequence::yWaitPressButton() {
    co_await engine::WaitSeconds(kTitleDelay);
    if (m_uiManager) m_uiManager->DrawTitle(WhileAlive([this] { startGame(); }));
}

void MainGameSequence::startGame() {
    if (!Tollvane::TollvaneDefine::instance().IsApproval()) {
        if (m_uiManager) m_uiManager->UserInitialSetting({});
        return;
    }
    if (MainGameUpdateManager* update = updateManager()) update->PlayStart();
}

void MainGameSequence::callbackResult() {
    if (!m_uiManager) return;
    m_uiManager->DrawResult(WhileAlive([this] { playAdvertisementMovie(); }),
                            WhileAlive([this] { finishResultMove(); }));
}

void MainGameSequence::playAdvertisementMovie() {
    Tollvane::TollvaneDefine::instance().AdReward();
}

void MainGameSequence::finishResultMove() {
    callbackFinishGame();
}

void MainGameSequence::callbackFinishGame() {
    StartRoutine(yWaitFadeOut());
}

engine::Routine MainGameSequence::yWaitFadeOut() {
    co_await engine::WaitSeconds(kFadeOutSeconds);
    StopAllRoutines();
    engine().scenes().LoadScene(kGameSceneName);
}

}  // namespace Zephra
