#pragma once

#include <string_view>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Zephra {

// An enemy's animated body: the animator on the same object must have the bool "Attack". Before
// the first frame it restarts whatever its first layer plays at a random point, so the enemies of a
// stage do not move in step.
class MainGameEnemyBody : public engine::Component {
public:
    static constexpr std::string_view kAttackParameter = "Attack";
    static constexpr float kLatestStartTime = 0.7f;

    // Called by its enemy: sets the animator's bool "Attack".
    void Attack(bool isAttack);

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Ref<engine::Animator> m_cacheAnimator;
};

}  // namespace Zephra
