#pragma once

#include <string>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Zephra {

// A stage-placed camera switch: a trigger box that, when the object tagged triggerTag (the craft)
// enters it, runs its trigger action: by default it switches itself off and makes its stage camera
// live with its own blend time; a final-battle switch makes the final-battle camera live instead.
// With followTriggerer the camera made live follows the object that set the switch off (through a
// FollowOffset on the camera's object). Nothing hands the view back: the stage camera stays live
// until a later switch or the scene's reload. Relies on the camera director having published
// WorkMainGame::s_changeCameraBlendTime. Main thread only.
class MainGameChangeCamera : public engine::Component {
public:
    enum class TriggerAction { ChangeCamera, ChangeFinalBattleCamera };

    struct Settings {
        engine::Ref<engine::VirtualCamera> camera;
        float blendTime = 0.5f;
        engine::Ref<engine::Transform> playerPoint;
        engine::Ref<engine::VirtualCamera> finalBattleCamera;
        float finalBattleBlendTime = 2.0f;
        std::string triggerTag = "Player";  // the tag of what sets the switch off
        TriggerAction onTrigger = TriggerAction::ChangeCamera;
        bool followTriggerer = false;
    };

    explicit MainGameChangeCamera(Settings settings) : m_settings(std::move(settings)) {}

    // Switches off this box, sets the blend time and enables the stage camera, which goes live.
    void ChangeCamera();
    void ChangeFinalBattleCamera();

    engine::Transform* playerPoint() const { return m_settings.playerPoint.get(); }
    float finalBattleBlendTime() const { return m_settings.finalBattleBlendTime; }

    void OnTriggerEnter(const engine::Contact& contact) override;

protected:
    // Disables the stage camera so it is not live before the switch.
    void Awake() override;

private:
    static void SetBlendTime(float seconds);

    Settings m_settings;
};

}  // namespace Zephra
