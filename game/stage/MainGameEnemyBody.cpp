/*
 * Moves the body's current animation to a random start once, in Start, and passes the attack flag
 * on to the animator. Without an animator, or with nothing playing on layer 0, the restart is
 * skipped.
 */
#include "game/stage/MainGameEnemyBody.h"

#include "engine/core/Engine.h"

namespace Zephra {

void MainGameEnemyBody::Awake() {
    m_cacheAnimator = GetComponent<engine::Animator>();
}

void MainGameEnemyBody::Start() {
    if (!m_cacheAnimator) return;
    const engine::AnimatorStateInfo playing = m_cacheAnimator->GetCurrentStateInfo(0);
    if (!playing.valid()) return;
    m_cacheAnimator->Play(playing.fullPathHash, -1, engine().random().Range(0.0f, kLatestStartTime));
}

void MainGameEnemyBody::Attack(bool isAttack) {
    if (m_cacheAnimator) m_cacheAnimator->SetBool(kAttackParameter, isAttack);
}

}  // namespace Zephra
