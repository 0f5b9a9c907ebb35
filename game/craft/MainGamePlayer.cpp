/*
 * Flies the craft and moves its state from play to clear or failure. Steering gathers in m_speed.x
 * through SetSpeed and is spent step by step in FixedUpdate, while gates, catches and deaths set
 * m_destinationY, which ApproachHeight then closes in on. The contact and rig handlers check
 * m_state first, so an event that comes too late does nothing. Init has to run before StartPlay,
 * whose target height it would otherwise overwrite.
 */
#include "game/craft/MainGamePlayer.h"

#include <algorithm>
#include <cmath>

#include "app/WorkMainGame.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/GameSoundEvents.h"
#include "game/craft/MainGamePlayerBodyManager.h"
#include "game/flow/MainGameUpdateManager.h"
#include "game/rescue/MainGameRescueManager_Rig.h"
#include "game/rescue/MainGameRigHelpPeople.h"
#include "game/stage/MainGameDefine.h"
#include "game/stage/MainGameStageGimmick_Gate.h"
#include "game/stage/MainGameStageGimmick_Goal.h"

namespace Zephra {
namespace {

// Runs one of the update manager's static callbacks when it is set. A copy: it may replace itself.
void Report(const MainGameUpdateManager::GameEvent& callback) {
    if (const MainGameUpdateManager::GameEvent report = callback) report();
}

}  // namespace

void MainGamePlayer::ResetStatics() {
    s_xAxis = 5.0f;
    s_ySpeed = 500.0f;
}

MainGamePlayer::MainGamePlayer(Settings settings)
    : m_playerBodyManager(std::move(settings.playerBodyManager)),
      m_drawAvatarUI(std::move(settings.drawAvatarUI)),
      m_rescueManager_Rig(std::move(settings.rescueManager_Rig)),
      m_breakSmoke(std::move(settings.breakSmoke)),
      m_shootDownSmoke(std::move(settings.shootDownSmoke)) {}

void MainGamePlayer::Awake() {
    m_cacheRigidbody = GetComponent<engine::Rigidbody>();
    // Measured once, so a later change of scale does not alter the margin HoldOverCourse keeps.
    // Without a box collider it stays 0 and only the craft's centre is held over the floor.
    if (const auto* hull = GetComponent<engine::BoxCollider>()) {
        m_halfWidth = 0.5f * hull->size().x * transform().lossyScale().x;
    }
    if (m_breakSmoke) m_breakSmoke->gameObject().SetActive(false);
    if (m_shootDownSmoke) m_shootDownSmoke->gameObject().SetActive(false);
}

void MainGamePlayer::Init(engine::Transform* cadaverParent) {
    WorkMainGame::s_playerTransform = &transform();
    const MainGameDefine& tuning = MainGameDefine::instance();
    s_xAxis = static_cast<float>(tuning.playerXsensitivity());
    s_ySpeed = tuning.playerSpeed();
    if (m_rescueManager_Rig) {
        m_rescueManager_Rig->Init(cadaverParent, WhileAlive([this] { RescuePeople(); }));
    }
    m_destinationY = kInitHeight;
}

// Nobody hanging gives 1.5; four people give 1.5 + 0.5 × 4 = 3.5.
float MainGamePlayer::TargetHeight() const {
    return kBaseHeight + kHeightPerPerson * static_cast<float>(WorkMainGame::s_rescueNum);
}

void MainGamePlayer::StartPlay() {
    m_state = State::Play;
    m_destinationY = TargetHeight();
}

void MainGamePlayer::SetSpeed(float speedX) {
    // At a sensitivity of 5, a movement of 50 units adds 10, which is exactly what one step may
    // fly.
    const float steering = speedX / s_xAxis;
    // A zero sensitivity (rejected at launch) must not turn into an endless sideways speed. Drags
    // between two steps add up: a frame without a step must not lose its drag.
    if (std::isfinite(steering)) m_speed.x += steering;
}

void MainGamePlayer::FixedUpdate() {
    if (m_state == State::Play) Move();
    // Move only sets a velocity, so the rig gets the position from before ApproachHeight shifts
    // the craft in this step.
    if (m_rescueManager_Rig) m_rescueManager_Rig->SetPosition(transform().position());
    ApproachHeight();
}

void MainGamePlayer::Move() {
    const float h = engine().time().fixedDeltaTime;
    // The limit applies per step; what it cuts off waits for the next steps, so a fast flick moves
    // the craft as far as a slow drag of the same length.
    const float steering = std::clamp(m_speed.x, -kSteeringLimit, kSteeringLimit);
    // A stored 25 is flown as 10, 10 and 5 over three steps.
    m_speed.x -= steering;
    if (m_cacheRigidbody) {
        const float vy = m_cacheRigidbody->velocity().y;
        const float vx = HoldOverCourse(steering * s_ySpeed * h, h);
        // The step length is a factor of the speed itself, so another physics rate changes how
        // fast the craft flies: 500 × 0.02 gives 10 units per second forward. The vertical speed
        // is passed through unchanged.
        m_cacheRigidbody->SetVelocity(engine::Vec3(vx, vy, m_speed.y * s_ySpeed * h));
    }
    // Uses the steering before HoldOverCourse limits it, so the craft still banks when it is
    // pushed against the floor's edge.
    if (m_playerBodyManager) m_playerBodyManager->SetRotate(steering * kBankPerSteering);
}

// The sideways speed that keeps the hull over the floor at the end of this step.
float MainGamePlayer::HoldOverCourse(float velocityX, float h) const {
    // With no course set, no positive step length or no floor at this z, the steering passes
    // through unlimited.
    if (!m_courseSpan || !(h > 0.0f)) return velocityX;
    const engine::Vec3 position = transform().position();
    const std::optional<engine::Vec2> span = m_courseSpan(position.z);
    if (!span) return velocityX;
    float left = span->x + m_halfWidth;
    float right = span->y - m_halfWidth;
    // Meeting in the middle also keeps the two bounds in order, which std::clamp requires.
    if (left > right) left = right = 0.5f * (span->x + span->y);  // a floor narrower than the craft
    // With edges at -5 and 5 and a half width of 1, a craft at x = 3.9 and a step of 0.02 may go
    // right at no more than (4 - 3.9) / 0.02 = 5. A craft already past an edge gets a speed back
    // inwards, even without steering.
    return std::clamp(velocityX, (left - position.x) / h, (right - position.x) / h);
}

void MainGamePlayer::ApproachHeight() {
    engine::Vec3 position = transform().position();
    const float gap = m_destinationY - position.y;
    if (std::fabs(gap) <= kHeightTolerance) return;
    // Covers a third of the gap, within separate limits for climbing and sinking. Climbing from
    // 1.5 to 3.0 goes by 0.05 a step until the gap is below 0.15, then slows down; sinking goes by
    // 0.18 until the gap is below 0.54.
    position.y += std::clamp(gap / kHeightApproachDivisor, -kSinkPerStep, kClimbPerStep);
    transform().SetPosition(position);
}

void MainGamePlayer::LateUpdate() {
    // m_failedZ stays 0 until a crash sets it, so an uncrashed craft is left alone.
    if (m_failedZ == 0.0f) return;
    engine::Vec3 position = transform().position();
    position.z = m_failedZ;
    transform().SetPosition(position);
}

void MainGamePlayer::OnDisable() {
    m_tweenMoveY.Kill(false);
    m_tweenMoveY = engine::TweenHandle();
}

void MainGamePlayer::OnTriggerEnter(const engine::Contact& contact) {
    if (!contact.other) return;
    engine::GameObject& other = *contact.other;
    if (other.CompareTag(kGoalTag)) {
        if (m_state == State::Play) ReachGoal(other);
    } else if (other.CompareTag(kGateTag)) {
        if (m_state == State::Play) PassGate(other);
    } else if (other.CompareTag(kObstacleTag)) {
        if (m_state == State::Play) ShootDown();
    } else if (other.CompareTag(kEnemyTag)) {
        // An enemy touched during play is ignored; it ends the stage only for a craft already shot
        // down.
        if (m_state != State::ShootDown) return;
        m_state = State::Failed;
        Show(m_shootDownSmoke);
        if (m_cacheRigidbody) m_cacheRigidbody->SetVelocity(engine::Vec3(0.0f));
        if (m_cacheRigidbody) m_failedZ = m_cacheRigidbody->position().z;
        Report(MainGameUpdateManager::s_failedGame());
    }
}

void MainGamePlayer::OnCollisionEnter(const engine::Contact& contact) {
    if (!contact.other || !contact.other->CompareTag(kGroundTag) || m_state != State::ShootDown) return;
    Crash();
}

void MainGamePlayer::Crash() {
    // Leaving ShootDown keeps another ground contact or the kLongestFall call from reporting the
    // failure again.
    m_state = State::Failed;
    if (m_cacheRigidbody) {
        m_cacheRigidbody->SetVelocity(engine::Vec3(0.0f));
        m_failedZ = m_cacheRigidbody->position().z;
    }
    Show(m_shootDownSmoke);
    GameSoundEvents::Raise(engine(), GameSound::CraftCrash);
    Report(MainGameUpdateManager::s_failedGame());
}

void MainGamePlayer::ReachGoal(engine::GameObject& goal) {
    m_state = State::Clear;
    // Move no longer runs in Clear, so a leftover velocity would carry the craft along beside the
    // climb.
    if (m_cacheRigidbody) m_cacheRigidbody->SetVelocity(engine::Vec3(0.0f));
    engine().Get<engine::TweenManager>().LocalMove(transform(), kGoalClimb, kGoalSeconds).SetRelative();
    if (auto* effect = goal.GetComponent<MainGameStageGimmick_Goal>()) effect->StartGoalEffect();
    Report(MainGameUpdateManager::s_clearGame());
}

void MainGamePlayer::PassGate(engine::GameObject& gate) {
    if (auto* gimmick = gate.GetComponent<MainGameStageGimmick_Gate>()) gimmick->PassingGimmickGate();
    // The wait before the level-up: kStoreFirst without a rig, otherwise what StorePeople returns.
    // kGateMargin is added on top, so the next body appears just after the storing.
    float storing = MainGameRescueManager_Rig::kStoreFirst;
    if (m_rescueManager_Rig) {
        storing = m_rescueManager_Rig->StorePeople(
            transform().position().y,
            m_playerBodyManager ? m_playerBodyManager->callbackStorePeopleMethod() : nullptr);
    }
    // A handle already held is overwritten, not stopped: an earlier gate's call still runs.
    m_tweenMoveY = engine()
                       .Get<engine::TweenManager>()
                       .DelayedCall(storing + kGateMargin,
                                    [this] {
                                        if (m_playerBodyManager) m_playerBodyManager->PassingGimmickGate();
                                        m_destinationY = kBaseHeight;
                                    })
                       .SetIgnoreTimeScale()
                       .SetLink(*this)
                       .OnComplete([this] { m_tweenMoveY = engine::TweenHandle(); });
}

void MainGamePlayer::ShootDown() {
    if (m_cacheRigidbody) {
        // With the flying speed cleared, the impulses below decide how the craft is thrown;
        // gravity and the released constraints let it fall and tumble.
        m_cacheRigidbody->SetVelocity(engine::Vec3(0.0f));
        m_cacheRigidbody->SetUseGravity(true);
        m_cacheRigidbody->SetConstraints(engine::RigidbodyConstraints::None);
    }
    GameSoundEvents::Raise(engine(), GameSound::CraftHit);
    if (m_rescueManager_Rig) m_rescueManager_Rig->DeadAll();
    if (m_cacheRigidbody) {
        m_cacheRigidbody->AddForce(kShootDownForce, engine::ForceMode::Impulse);
        // The axis lies halfway between right and up, so the craft pitches and yaws together. Half
        // the sum has a length of about 0.71, which makes the torque about 2121 rather than the
        // full 3000.
        const engine::Vec3 axis = (transform().right() + transform().up()) / 2.0f;
        m_cacheRigidbody->AddTorque(axis * kShootDownTorque, engine::ForceMode::Impulse);
    }
    if (m_drawAvatarUI) m_drawAvatarUI->SetActive(false);
    m_state = State::ShootDown;
    // A craft that comes to rest on a roller never touches the ground; the stage must still end.
    engine()
        .Get<engine::TweenManager>()
        .DelayedCall(kLongestFall,
                     [this] {
                         // The ground or an enemy may have ended the stage before this call comes.
                         if (m_state == State::ShootDown) Crash();
                     })
        .SetLink(*this);
    if (m_playerBodyManager) m_playerBodyManager->StopRoll();
    Show(m_breakSmoke);
}

void MainGamePlayer::RescuePeople() {
    if (m_state != State::Play || !m_rescueManager_Rig) return;
    // The same catch callback is handed on with the new person, so the chain can grow from its
    // end.
    m_rescueManager_Rig->RescuePeople(WhileAlive([this] { RescuePeople(); }),
                                      WhileAlive([this](MainGameRigHelpPeople& dead) { DeadPeople(dead); }));
    // TargetHeight reads the shared s_rescueNum, so it is asked after the rig has taken the person
    // on.
    m_destinationY = TargetHeight();
}

void MainGamePlayer::DeadPeople(MainGameRigHelpPeople& deadPeople) {
    if (m_state != State::Play) return;
    if (m_rescueManager_Rig) m_rescueManager_Rig->DeadPeople(deadPeople);
    // The pending call's action (a gate's level-up) is dropped; its completion still clears the handle.
    if (m_tweenMoveY.IsActive()) m_tweenMoveY.Kill(true);
    m_tweenMoveY = engine::TweenHandle();
    // Each death restarts the wait, and the height is worked out when it ends. Several deaths
    // close together thus give one change, to the count at that moment.
    m_tweenMoveY = engine()
                       .Get<engine::TweenManager>()
                       .DelayedCall(kDeathHeightDelay, [this] { m_destinationY = TargetHeight(); })
                       .SetIgnoreTimeScale()
                       .SetLink(*this)
                       .OnComplete([this] { m_tweenMoveY = engine::TweenHandle(); });
}

// Unlike Crash, neither this nor DeadStop reports a failure or pins the z; a kinematic body simply
// stops answering to forces and gravity.
void MainGamePlayer::Failed() {
    m_state = State::Failed;
    if (m_drawAvatarUI) m_drawAvatarUI->SetActive(false);
    if (m_cacheRigidbody) m_cacheRigidbody->SetIsKinematic(true);
}

void MainGamePlayer::DeadStop() {
    m_state = State::Failed;
    if (m_cacheRigidbody) m_cacheRigidbody->SetIsKinematic(true);
}

void MainGamePlayer::Show(const engine::Ref<engine::ParticleEffect>& effect) {
    if (effect) effect->gameObject().SetActive(true);
}

}  // namespace Zephra
