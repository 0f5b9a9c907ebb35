#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenHandle.h"

namespace Zephra {

// A rolling obstacle (tag "GimmickObstacle"): its spinning part turns about its local x axis, one
// full turn every kTurnSeconds, from before the first frame until the obstacle is destroyed. The box
// collider sits on the obstacle's own object (not on the spinning part), so EraseCollider silences
// the whole obstacle.
class MainGameStageGimmick_Obstacle : public engine::Component {
public:
    static constexpr std::string_view kTag = "GimmickObstacle";
    static constexpr float kTurnSeconds = 3.0f;

    struct Settings {
        engine::Ref<engine::Transform> rollObject;  // the part that spins, a child of the template
    };

    explicit MainGameStageGimmick_Obstacle(Settings settings)
        : m_rollObject(std::move(settings.rollObject)) {}

    // Called by a hanging person that touched the obstacle: disables the obstacle's box collider,
    // so from then on neither the craft nor other hanging people meet it. No box collider: ignored.
    void EraseCollider();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::Transform> m_rollObject;
    engine::TweenHandle m_tween;
};

}  // namespace Zephra
