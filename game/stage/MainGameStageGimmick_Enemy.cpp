/*
 * Steers an enemy after the craft and interrupts the chase when its trigger meets a fleeing
 * person. The handle m_attackTween decides between the two: while it is active Update sets no
 * destination, and EndAttack empties it and switches the agent back on. The stage runtime can
 * change the lane at any time through ChangeTargetTransform, and the next Update that steers picks
 * it up.
 */
#include "game/stage/MainGameStageGimmick_Enemy.h"

#include "app/WorkMainGame.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/GameSoundEvents.h"
#include "game/rescue/MainGameEscapePeople.h"
#include "game/stage/MainGameEnemyBody.h"

namespace Zephra {

void MainGameStageGimmick_Enemy::Awake() {
    engine::Vec3 position = transform().position();
    position.x += engine().random().Range(-kPlacementJitter, kPlacementJitter);
    transform().SetPosition(position);
    m_cacheNavMesh = GetComponent<engine::NavMeshAgent>();
}

void MainGameStageGimmick_Enemy::Start() {
    m_randomOffsetX = engine().random().Range(-kLaneOffset, kLaneOffset);
}

void MainGameStageGimmick_Enemy::ChangeTargetTransform(engine::Transform* target) {
    m_targetTransform = target;
    m_randomOffsetX = engine().random().Range(-kLaneOffset, kLaneOffset);
}

void MainGameStageGimmick_Enemy::Update() {
    const engine::Transform* player = WorkMainGame::s_playerTransform.get();
    if (m_attackTween.IsActive() || !player) return;
    // The target supplies x alone, while z comes from the craft in either case. With the target at
    // x 1, an offset of 0.5 and the craft at z 40, the destination is (1.5, 0, 38). A target that
    // was destroyed reads as none, so the enemy falls back to the craft's lane.
    const engine::Transform* lane = m_targetTransform ? m_targetTransform.get() : player;
    if (!m_cacheNavMesh) return;
    m_cacheNavMesh->SetDestination(
        engine::Vec3(lane->position().x + m_randomOffsetX, 0.0f, player->position().z - kBehindCraft));
}

void MainGameStageGimmick_Enemy::OnTriggerEnter(const engine::Contact& contact) {
    if (!contact.other || !contact.other->CompareTag(MainGameEscapePeople::kTag)) return;
    auto* person = contact.other->GetComponent<MainGameEscapePeople>();
    // The limit is tested before anything changes, so touching a person past it neither counts an
    // attack nor stops the enemy.
    if (!person || person->eatenMeNum() > MainGameEscapePeople::kLastAttack) return;
    person->EatenMe();
    GameSoundEvents::RaiseAt(engine(), GameSound::EnemyAttack, transform().position());
    if (m_body) m_body->Attack(true);
    // Stops the enemy where it stands; EndAttack is the counterpart that enables the agent again.
    if (m_cacheNavMesh) m_cacheNavMesh->SetEnabled(false);
    // Linked to this enemy, so a call that no handle holds any more (a second attack overwrote
    // it) still ends with the enemy.
    m_attackTween = engine()
                        .Get<engine::TweenManager>()
                        .DelayedCall(kAttackSeconds,
                                     [this] {
                                         if (m_body) m_body->Attack(false);
                                     })
                        .SetIgnoreTimeScale()
                        .SetLink(*this)
                        .OnComplete([this] { EndAttack(); });
}

void MainGameStageGimmick_Enemy::EndAttack() {
    // An empty handle is not active, so Update steers again from its next run.
    m_attackTween = engine::TweenHandle();
    if (m_cacheNavMesh) m_cacheNavMesh->SetEnabled(true);
}

void MainGameStageGimmick_Enemy::OnDestroy() {
    // The delayed call captures this, so it must not outlast the enemy.
    m_attackTween.Kill(false);
}

}  // namespace Zephra
