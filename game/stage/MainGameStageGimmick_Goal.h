#pragma once

#include <string_view>

#include "engine/animation/ParticleEffect.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Zephra {

// The goal (tag "GimmickGoal"): its clear effect is hidden from creation until the craft reaches
// the goal and calls StartGoalEffect.
class MainGameStageGimmick_Goal : public engine::Component {
public:
    static constexpr std::string_view kTag = "GimmickGoal";
    struct Settings {
        engine::Ref<engine::ParticleEffect> clear;  // the clear effect, a child of the template
    };

    explicit MainGameStageGimmick_Goal(Settings settings) : m_clear(std::move(settings.clear)) {}

    // Called by the craft when it touches the goal while flying: shows the clear effect.
    void StartGoalEffect();

protected:
    void Awake() override;

private:
    engine::Ref<engine::ParticleEffect> m_clear;
};

}  // namespace Zephra
