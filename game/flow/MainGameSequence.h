#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/ui/Canvas.h"

namespace Zephra {

class MainGameCameraManager;
class MainGameObjectManager;
class MainGameUIManager;
class MainGameUpdateManager;

// The root of the game scene; every play of a stage is one life of the scene. On creation it
// builds the camera director, the object manager, the UI manager and the light rig as children of
// its object; before the first frame it resets the scene-shared state, wires the managers with the
// scene's update manager (which it does not create), starts attribution while it has not run in
// this process, and shows the title 0.1 s later. A tap on the title opens the first-run wizard
// until the user has agreed, and starts play after. The clear result, the failure result and the
// header's retry button all end in the same reload of the scene 0.5 s later, on scaled time (the
// settings menu holding the time scale at 0 holds the reload too). Main thread only.
class MainGameSequence : public engine::Component {
public:
    static constexpr float kTitleDelay = 0.1f;
    static constexpr float kFadeOutSeconds = 0.5f;
    static constexpr int kTweenCapacity = 500;
    static constexpr int kTweenSequenceCapacity = 50;
    static constexpr int kTargetFrameRate = 60;

    struct Settings {
        engine::Template objectManagerPrefab;              // MainGameObjectManager at its root
        engine::Template uiManagerPrefab;                  // MainGameUIManager at its root
        engine::Template cameraManagerPrefab;              // MainGameCameraManager at its root
        engine::Template lightManagerPrefab;               // the light rig; nothing reads it after creation
        engine::Ref<MainGameUpdateManager> updateManager;  // already in the scene
        // The canvas of the full-screen steering area; drawn and hit through the UI camera like
        // the game's screens, so that it stays under them. May be empty.
        engine::Ref<engine::Canvas> steeringCanvas;
    };

    explicit MainGameSequence(Settings settings) : m_settings(std::move(settings)) {}

    MainGameObjectManager* objectManager() const { return m_objectManager.get(); }
    MainGameUIManager* uiManager() const { return m_uiManager.get(); }
    MainGameCameraManager* cameraManager() const { return m_cameraManager.get(); }
    MainGameUpdateManager* updateManager() const { return m_settings.updateManager.get(); }

protected:
    // Builds the managers (their own creation runs while they are instantiated).
    void Awake() override;
    // Wires and starts, before the first frame.
    void Start() override;

private:
    template <typename T>
    T* InstantiateChild(const engine::Template& templ);
    engine::Routine yWaitPressButton();
    void startGame();
    void callbackResult();
    void playAdvertisementMovie();
    void finishResultMove();
    void callbackFinishGame();
    engine::Routine yWaitFadeOut();

    Settings m_settings;
    engine::Ref<MainGameObjectManager> m_objectManager;
    engine::Ref<MainGameUIManager> m_uiManager;
    engine::Ref<MainGameCameraManager> m_cameraManager;
};

}  // namespace Zephra
