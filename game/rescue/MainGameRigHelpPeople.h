#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/animation/Animator.h"
#include "engine/animation/ParticleEffect.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/tween/TweenHandle.h"

namespace Zephra {

// One caught person dangling in the chain below the craft (a capsule collider and a rigid body on
// its own object). The rig creates it from its template on every catch and Rescue makes it a
// hanging person: tagged "RescuePeople", kinematic, placed on its link every physics step and
// hidden until its link is at least kVisibleHeight high. While it carries that tag its trigger
// catches fleeing people (they become "Untagged") and an obstacle it touches cuts the chain there.
// At a gate it rises into the craft and is destroyed by the rig; when it dies it falls to the
// ground as a body tagged "DeadPeople" under the cadaver parent.
class MainGameRigHelpPeople : public engine::Component {
public:
    static constexpr std::string_view kRescueTag = "RescuePeople";
    static constexpr std::string_view kDeadTag = "DeadPeople";
    static constexpr std::string_view kCaughtTag = "Untagged";
    static constexpr std::string_view kFallTrigger = "Fall";
    static constexpr std::string_view kScaleAnimation = "pqx_mt_rcee0101_add00";
    static constexpr float kVisibleHeight = 0.1f;

    enum class State : int32_t { Hanging = 0, Dead = 1, Store = 2 };

    using Callback = std::function<void()>;
    using PeopleCallback = std::function<void(MainGameRigHelpPeople&)>;

    struct Settings {
        engine::Ref<engine::Animator> humanAnimation;           // the body; has the trigger "Fall"
        engine::Ref<engine::Animator> humanScaleAnimation;      // has the state of the scale pulse
        engine::Ref<engine::ParticleEffect> cutEffect;          // shown where an obstacle cuts
        engine::Ref<engine::SkinnedMeshRenderer> meshRenderer;  // the body renderer
        engine::MaterialPtr deadMaterial;                       // its first material once dead
    };

    explicit MainGameRigHelpPeople(Settings settings);

    // Called by the rig right after creating the person, with the craft's catch and death callbacks.
    void Rescue(Callback callbackRescuePeople, PeopleCallback callbackDead);
    // Called by the rig every physics step: the link's x and height at the craft's z.
    void SetPosition(const engine::Vec3& simulationPosition, const engine::Vec3& helicopterPosition);
    // Called by the rig at a gate: rises to helicopterY in hangingTime seconds (scaled time), then
    // counts itself stored and hands itself to callbackStorePeople.
    void StorePeople(float helicopterY, float hangingTime, PeopleCallback callbackStorePeople);
    // Called by the rig: falls as a body and moves under cadvarTransform, keeping its place. A rise
    // under way ends without counting the person stored.
    void Dead(engine::Transform* cadvarTransform);
    // Called by the rig's scale pulse; a pulse already playing carries on.
    void Scaling();

    void OnTriggerEnter(const engine::Contact& contact) override;

    State state() const { return m_state; }

protected:
    void Awake() override;

private:
    void Catch(engine::GameObject& other);
    void CutAt(engine::GameObject& obstacle);
    void FinishStore(const PeopleCallback& callbackStorePeople);

    engine::Ref<engine::Animator> m_humanAnimation;
    engine::Ref<engine::Animator> m_humanScaleAnimation;
    engine::Ref<engine::ParticleEffect> m_cutEffect;
    engine::Ref<engine::SkinnedMeshRenderer> m_meshRenderer;
    engine::MaterialPtr m_deadMaterial;
    engine::Ref<engine::Rigidbody> m_cacheRigidbody;
    engine::Ref<engine::CapsuleCollider> m_cacheDeadCapsuleCollider;
    Callback m_callbackRescuePeople;
    PeopleCallback m_callbackDead;
    State m_state = State::Hanging;
    engine::TweenHandle m_storeTween;
};

}  // namespace Zephra
