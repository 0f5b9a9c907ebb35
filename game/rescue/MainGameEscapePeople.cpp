#include "game/rescue/MainGameEscapePeople.h"

#include "app/WorkMainGame.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "game/stage/MainGameDefine.h"

namespace Zephra {

MainGameEscapePeople::MainGameEscapePeople(Settings settings)
    : m_humanAnimator(std::move(settings.humanAnimator)),
      m_meshRenderer(std::move(settings.meshRenderer)),
      m_deadMaterial(std::move(settings.deadMaterial)),
      m_rescueEffect(std::move(settings.rescueEffect)) {}

MainGameEscapePeople::~MainGameEscapePeople() {
    NoteLeaving();
}

void MainGameEscapePeople::NoteLeaving() {
    if (m_leavings) ++*m_leavings;
}

void MainGameEscapePeople::Awake() {
    m_cacheBoxCollider = GetComponent<engine::BoxCollider>();
    m_cacheRigidbody = {*this, GetComponent<engine::Rigidbody>()};
    if (m_rescueEffect) m_rescueEffect->gameObject().SetActive(false);
}

void MainGameEscapePeople::Start() {
    engine::Vec3 position = transform().position();
    position.y = kStandingHeight;
    transform().SetPosition(position);
    m_cacheEscapeSpeed = MainGameDefine::instance().escapeSpeed();
    transform().SetRotation(engine::QuatFromEuler(engine::Vec3(0.0f, 180.0f, 0.0f)));
    if (!m_humanAnimator) return;
    const engine::AnimatorStateInfo playing = m_humanAnimator->GetCurrentStateInfo(0);
    if (playing.valid()) {
        m_humanAnimator->Play(playing.fullPathHash, -1, engine().random().Range(0.0f, kLatestStartTime));
    }
}

void MainGameEscapePeople::StartEscape() {
    m_state = State::Escape;
    transform().SetRotation(engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (m_humanAnimator) {
        m_humanAnimator->Play(kEscapeState, -1, engine().random().Range(0.0f, kLatestStartTime));
    }
}

void MainGameEscapePeople::FixedUpdate() {
    if (m_state != State::Escape) return;
    const float h = engine().time().fixedDeltaTime;
    if (engine::Rigidbody* body = m_cacheRigidbody.get()) {
        body->SetVelocity(engine::Vec3(0.0f, 0.0f, m_cacheEscapeSpeed * h));
    }
    const engine::Transform* player = WorkMainGame::s_playerTransform.get();
    if (player && transform().position().z < player->position().z - kOvertakeMargin) Fall();
}

void MainGameEscapePeople::Fall() {
    m_state = State::Falled;
    NoteLeaving();
    auto& tweens = engine().Get<engine::TweenManager>();
    tweens
        .DelayedCall(kSlideSeconds,
                     [this] {
                         if (m_cacheRigidbody) m_cacheRigidbody->SetVelocity(engine::Vec3(0.0f));
                     })
        .SetIgnoreTimeScale()
        .SetLink(*this);
    if (m_humanAnimator) m_humanAnimator->SetTrigger(kFallTrigger);
    tweens
        .DelayedCall(kDeadMaterialSeconds,
                     [this] {
                         if (m_meshRenderer && m_deadMaterial) m_meshRenderer->SetMaterial(m_deadMaterial);
                     })
        .SetIgnoreTimeScale()
        .SetLink(*this);
}

void MainGameEscapePeople::BeRescue() {
    if (m_humanAnimator) m_humanAnimator->gameObject().SetActive(false);
    if (m_cacheBoxCollider) m_cacheBoxCollider->SetEnabled(false);
    if (m_rescueEffect) m_rescueEffect->gameObject().SetActive(true);
    m_state = State::BeRescued;
    NoteLeaving();
}

void MainGameEscapePeople::EatenMe() {
    ++m_eatenMeNum;
    if (m_eatenMeNum > kLastAttack && m_cacheBoxCollider) m_cacheBoxCollider->SetEnabled(false);
}

}  // namespace Zephra
