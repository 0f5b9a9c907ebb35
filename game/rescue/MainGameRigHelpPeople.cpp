/*
 * Takes one person from hanging to either stored or dead. The tag decides whether trigger contacts
 * count, while m_state decides whether link positions are still written. A cut is not carried out
 * here: CutAt reports it through the death callback, and the rig answers by calling Dead. A rise
 * ends in FinishStore, which moves the shared counters in WorkMainGame, unless Dead kills the
 * tween first. Rescue has to come first, because it sets the tag and both callbacks that the
 * trigger code needs.
 */
#include "game/rescue/MainGameRigHelpPeople.h"

#include <string>

#include "app/WorkMainGame.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "game/rescue/MainGameEscapePeople.h"
#include "game/stage/MainGameStageGimmick_Obstacle.h"

namespace Zephra {

MainGameRigHelpPeople::MainGameRigHelpPeople(Settings settings)
    : m_humanAnimation(std::move(settings.humanAnimation)),
      m_humanScaleAnimation(std::move(settings.humanScaleAnimation)),
      m_cutEffect(std::move(settings.cutEffect)),
      m_meshRenderer(std::move(settings.meshRenderer)),
      m_deadMaterial(std::move(settings.deadMaterial)) {}

void MainGameRigHelpPeople::Awake() {
    m_cacheRigidbody = GetComponent<engine::Rigidbody>();
    m_cacheDeadCapsuleCollider = GetComponent<engine::CapsuleCollider>();
    if (m_cutEffect) m_cutEffect->gameObject().SetActive(false);
}

void MainGameRigHelpPeople::Rescue(Callback callbackRescuePeople, PeopleCallback callbackDead) {
    m_callbackRescuePeople = std::move(callbackRescuePeople);
    m_callbackDead = std::move(callbackDead);
    gameObject().SetTag(std::string(kRescueTag));
    if (m_cacheRigidbody) m_cacheRigidbody->SetIsKinematic(true);
    // Hidden at first; SetPosition switches the renderer on once the link is high enough, and
    // nothing here hides it again.
    if (m_meshRenderer) m_meshRenderer->SetEnabled(false);
}

void MainGameRigHelpPeople::OnTriggerEnter(const engine::Contact& contact) {
    // The tag test turns away bodies, which Dead retags, and a person that Rescue has not set up
    // yet.
    if (!gameObject().CompareTag(kRescueTag) || !contact.other) return;
    if (contact.other->CompareTag(MainGameEscapePeople::kTag)) {
        Catch(*contact.other);
    } else if (contact.other->CompareTag(MainGameStageGimmick_Obstacle::kTag)) {
        CutAt(*contact.other);
    }
}

void MainGameRigHelpPeople::Catch(engine::GameObject& other) {
    auto* person = other.GetComponent<MainGameEscapePeople>();
    if (!person) return;
    if (m_callbackRescuePeople) m_callbackRescuePeople();
    // Enemies and the rest of the chain ignore the person from now on.
    other.SetTag(std::string(kCaughtTag));
    person->BeRescue();
}

void MainGameRigHelpPeople::CutAt(engine::GameObject& obstacle) {
    auto* gimmick = obstacle.GetComponent<MainGameStageGimmick_Obstacle>();
    if (!gimmick) return;
    gimmick->EraseCollider();
    // A copy: the death may replace this person's callbacks.
    if (const PeopleCallback dead = m_callbackDead) dead(*this);
    // This still touches the person after the death callback has run, so that callback must not
    // destroy it.
    if (m_cutEffect) m_cutEffect->gameObject().SetActive(true);
}

void MainGameRigHelpPeople::SetPosition(const engine::Vec3& simulationPosition,
                                        const engine::Vec3& helicopterPosition) {
    // Once dead, the body is moved by physics, and a link position would drag it back into the
    // chain.
    if (m_state == State::Dead) return;
    transform().SetPosition(engine::Vec3(simulationPosition.x, simulationPosition.y, helicopterPosition.z));
    if (m_state != State::Hanging || !m_meshRenderer) return;
    if (!m_meshRenderer->enabled() && transform().position().y >= kVisibleHeight) {
        m_meshRenderer->SetEnabled(true);
    }
}

void MainGameRigHelpPeople::StorePeople(float helicopterY, float hangingTime,
                                        PeopleCallback callbackStorePeople) {
    // With the collider off, a rising person neither catches anyone nor gets cut by an obstacle.
    if (m_cacheDeadCapsuleCollider) m_cacheDeadCapsuleCollider->SetEnabled(false);
    m_state = State::Store;
    // The handle is kept so that Dead can stop the rise before its completion step counts the
    // person.
    m_storeTween =
        engine()
            .Get<engine::TweenManager>()
            .MoveY(transform(), helicopterY, hangingTime)
            .OnComplete([this, callback = std::move(callbackStorePeople)] { FinishStore(callback); });
}

void MainGameRigHelpPeople::FinishStore(const PeopleCallback& callbackStorePeople) {
    // Both counters change before the callback, so the rig already sees the new numbers when it
    // receives the person.
    WorkMainGame::s_rescueNum -= 1;
    WorkMainGame::s_storeNum += 1;
    if (callbackStorePeople) callbackStorePeople(*this);
}

void MainGameRigHelpPeople::Dead(engine::Transform* cadvarTransform) {
    // A person cut down on the way up is not stored: it already left the count as a death.
    m_storeTween.Kill(false);
    if (m_humanAnimation) m_humanAnimation->SetTrigger(kFallTrigger);
    gameObject().SetTag(std::string(kDeadTag));
    if (m_cacheDeadCapsuleCollider) {
        // StorePeople may have switched the collider off; it comes back solid, so the falling body
        // can rest on the ground.
        m_cacheDeadCapsuleCollider->SetEnabled(true);
        m_cacheDeadCapsuleCollider->SetIsTrigger(false);
    }
    if (m_cacheRigidbody) m_cacheRigidbody->SetIsKinematic(false);
    if (cadvarTransform) transform().SetParent(cadvarTransform, true);
    if (m_meshRenderer && m_deadMaterial) m_meshRenderer->SetMaterial(m_deadMaterial);
    m_state = State::Dead;
}

void MainGameRigHelpPeople::Scaling() {
    if (m_humanScaleAnimation) m_humanScaleAnimation->Play(kScaleAnimation, -1, engine::Animator::kNoRestart);
}

}  // namespace Zephra
