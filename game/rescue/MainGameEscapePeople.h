#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/animation/Animator.h"
#include "engine/animation/ParticleEffect.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SiblingRef.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace Zephra {

// One person standing on the stage (tag "HelpPeople", a box trigger and a rigid body on its own
// object). Once play starts it runs forward at the tuning's escapeSpeed until the rope or the chain
// catches it (BeRescue) or the craft overtakes it by more than kOvertakeMargin, in which case it
// falls, slides on for kSlideSeconds and kDeadMaterialSeconds after the fall turns to its dead
// material (both unscaled). Enemies count their attacks (EatenMe); the third one switches the
// collider off. The velocity is set every physics step, so the body needs no gravity and may keep
// its height frozen.
class MainGameEscapePeople : public engine::Component {
public:
    static constexpr std::string_view kTag = "HelpPeople";
    static constexpr std::string_view kEscapeState = "Escape";
    static constexpr std::string_view kFallTrigger = "Fall";
    static constexpr float kStandingHeight = 0.01f;
    static constexpr float kLatestStartTime = 0.7f;
    static constexpr float kOvertakeMargin = 0.5f;
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kDeadMaterialSeconds = 0.6f;
    // Attacks are counted while eatenMeNum is at most this; the next one disables the collider.
    static constexpr int32_t kLastAttack = 2;

    enum class State : int32_t { Before = 0, Escape = 1, BeRescued = 2, Falled = 3, Dead = 4 };

    struct Settings {
        engine::Ref<engine::Animator> humanAnimator;            // on the visible model's object
        engine::Ref<engine::SkinnedMeshRenderer> meshRenderer;  // the body
        engine::MaterialPtr deadMaterial;                       // the body's first material after a fall
        engine::Ref<engine::ParticleEffect> rescueEffect;       // shown when caught
    };

    explicit MainGameEscapePeople(Settings settings);
    ~MainGameEscapePeople() override;

    // A count shared with whoever keeps a list of the people on the run: this person adds one when
    // it leaves the run (caught, fallen) and when it is destroyed, so the list needs reading only
    // after the count moved.
    void CountLeavingIn(std::shared_ptr<uint64_t> leavings) { m_leavings = std::move(leavings); }

    // Called by the stage runtime for every person when play starts: faces forward and runs.
    void StartEscape();
    // Called by the rope and by hanging people when they touch this person, in any state: hides
    // the model, disables the collider, shows the rescue effect. The person is not moved.
    void BeRescue();
    // Called by an enemy that attacks this person (only while eatenMeNum <= kLastAttack).
    void EatenMe();

    State state() const { return m_state; }
    int32_t eatenMeNum() const { return m_eatenMeNum; }

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

private:
    void Fall();
    void NoteLeaving();

    // What every physics step reads first, next to the component's own fields.
    State m_state = State::Before;
    float m_cacheEscapeSpeed = 0.0f;
    engine::SiblingRef<engine::Rigidbody> m_cacheRigidbody;
    int32_t m_eatenMeNum = 0;
    engine::Ref<engine::Animator> m_humanAnimator;
    engine::Ref<engine::SkinnedMeshRenderer> m_meshRenderer;
    engine::MaterialPtr m_deadMaterial;
    engine::Ref<engine::ParticleEffect> m_rescueEffect;
    engine::Ref<engine::BoxCollider> m_cacheBoxCollider;
    std::shared_ptr<uint64_t> m_leavings;
};

}  // namespace Zephra
