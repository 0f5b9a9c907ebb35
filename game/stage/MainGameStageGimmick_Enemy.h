#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/tween/TweenHandle.h"

namespace Zephra {

class MainGameEnemyBody;

// A chasing enemy (tag "Enemy"): a navigation agent that runs kBehindCraft units behind the craft
// in the lane of its target (a fleeing person the stage runtime assigns, else the craft), offset
// sideways by a random amount. It attacks every fleeing person its trigger touches that has been
// attacked at most twice: it stops, plays the attack, and kAttackSeconds later (unscaled time)
// ends the attack and chases again. The agent stays disabled in the template until the stage
// runtime's Init has added the navigation data.
class MainGameStageGimmick_Enemy : public engine::Component {
public:
    static constexpr std::string_view kTag = "Enemy";
    static constexpr float kBehindCraft = 2.0f;
    static constexpr float kAttackSeconds = 1.25f;
    static constexpr float kPlacementJitter = 0.25f;  // random sideways shift at creation
    static constexpr float kLaneOffset = 0.5f;        // random sideways offset from the target's lane

    struct Settings {
        engine::Ref<MainGameEnemyBody> body;  // the animated body, a child of the template
    };

    explicit MainGameStageGimmick_Enemy(Settings settings) : m_body(std::move(settings.body)) {}

    // Called by the stage runtime to re-aim the enemy: takes the lane of `target` (none: the
    // craft's) with a freshly drawn offset.
    void ChangeTargetTransform(engine::Transform* target);

    void OnTriggerEnter(const engine::Contact& contact) override;

    engine::Transform* targetTransform() const { return m_targetTransform.get(); }
    float randomOffsetX() const { return m_randomOffsetX; }
    // True while an attack's delayed call is held (an attack ends the chase until it completes).
    bool isAttacking() const { return m_attackTween.IsActive(); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void EndAttack();

    engine::Ref<MainGameEnemyBody> m_body;
    engine::Ref<engine::NavMeshAgent> m_cacheNavMesh;
    engine::Ref<engine::Transform> m_targetTransform;
    float m_randomOffsetX = 0.0f;
    engine::TweenHandle m_attackTween;
};

}  // namespace Zephra
