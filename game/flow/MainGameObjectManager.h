#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Zephra {

class MainGamePlayer;
class MainGameStageInfo;

// Owns the objects of one play: places the stage of the saved stage number under the stage parent,
// initialises the craft and puts it at kStartPosition, keeps the camera target level with the craft
// (never sideways) every frame, and passes the game flow's requests on to the craft and the stage.
// On the root of its template, which also holds the craft, the stage parent, the parent for used-up
// objects and the camera target.
class MainGameObjectManager : public engine::Component {
public:
    static constexpr engine::Vec3 kStartPosition{0.0f, 3.0f, 0.0f};

    struct Settings {
        engine::Ref<MainGamePlayer> player;
        engine::Ref<engine::Transform> stageParent;
        engine::Ref<engine::Transform> cadaverParent;    // people killed on the rope end up here
        engine::Ref<engine::Transform> cameraTransform;  // what the cameras follow and look at
    };

    explicit MainGameObjectManager(Settings settings);

    // Called once by the game sequence before the first frame. A catalogue entry that cannot be
    // placed (logged) leaves the manager without a stage; the craft is placed all the same.
    void Init();
    // The camera target, for the camera director.
    engine::Transform* cameraTransform() const { return m_cameraTransform.get(); }
    // Called by the game flow at the end of the start effect: the craft, then the stage.
    void StartPlay();
    // Called by the game flow with the steering value while play is on.
    void SetSpeedX(float speedX);
    // Called by the game flow when the stage is failed: the enemies turn to the craft.
    void Failed();

    MainGamePlayer* player() const { return m_player.get(); }
    MainGameStageInfo* stage() const { return m_stage.get(); }

protected:
    void Update() override;

private:
    void PlaceStage();

    engine::Ref<MainGamePlayer> m_player;
    engine::Ref<engine::Transform> m_stageParent;
    engine::Ref<engine::Transform> m_cadaverParent;
    engine::Ref<engine::Transform> m_cameraTransform;
    engine::Ref<MainGameStageInfo> m_stage;
};

}  // namespace Zephra
