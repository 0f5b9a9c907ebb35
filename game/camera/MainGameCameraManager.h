#pragma once

#include "engine/camera/CameraBrain.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "game/camera/MainGameCharacterCameraManager.h"

namespace Zephra {

// The camera director: owns the main camera's brain, the UI camera and the game cameras, publishes
// the blend-time setter and the UI camera in WorkMainGame, and forwards the game flow's requests.
// Created by the game sequence; main thread only.
class MainGameCameraManager : public engine::Component {
public:
    using GameCamera = MainGameCharacterCameraManager::GameCamera;

    struct Settings {
        engine::Ref<engine::CameraBrain> brain;  // on the main camera
        engine::Ref<engine::Camera> uiCamera;
        engine::Ref<MainGameCharacterCameraManager> characterCameraManager;
    };

    explicit MainGameCameraManager(Settings settings)
        : m_brain(settings.brain),
          m_uiCamera(settings.uiCamera),
          m_characterCameraManager(settings.characterCameraManager) {}

    // Called once by the game sequence before the first frame.
    void Init();
    engine::Camera* uiCamera() const { return m_uiCamera.get(); }
    void SetCharacterTransform(engine::Transform* charaTransform);
    void ChangeCamera(GameCamera gameCamera);
    void StopFollowSyntheticCamera();

    MainGameCharacterCameraManager* characterCameraManager() const { return m_characterCameraManager.get(); }
    engine::CameraBrain* brain() const { return m_brain.get(); }

private:
    // Sets the main camera's default blend time for every later switch.
    void callbackChangeCameraBlendTime(float blendTime);

    engine::Ref<engine::CameraBrain> m_brain;
    engine::Ref<engine::Camera> m_uiCamera;
    engine::Ref<MainGameCharacterCameraManager> m_characterCameraManager;
};

}  // namespace Zephra
