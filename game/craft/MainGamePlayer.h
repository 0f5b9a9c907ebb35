#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "engine/animation/ParticleEffect.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TweenHandle.h"

namespace Zephra {

class MainGamePlayerBodyManager;
class MainGameRescueManager_Rig;
class MainGameRigHelpPeople;

// The helicopter the player steers. It flies forward on its own at s_ySpeed × the step length per
// second, moves sideways by the steering gathered from the drags (at most kSteeringLimit per
// physics step, the rest carried to the following steps), holds a target height of
// kBaseHeight + kHeightPerPerson × the people hanging, and decides on the tag of what it touches:
// a gate stores the chain into the craft, the goal clears the stage, an obstacle shoots it down,
// and once shot down the ground or an enemy (or, lying elsewhere, kLongestFall) ends the stage in
// failure. It reports through
// MainGameUpdateManager's s_clearGame and s_failedGame. Needs a Rigidbody on its own object, added
// before it in the template (no gravity; the constraints the shoot-down clears).
//
// Every physics step, in every state: the move (in Play only), the rig's placement of the hanging
// people, then the height approach. After all per-frame updates a crashed craft is pinned at its
// crash z. Delayed calls run on unscaled time and end with the craft.
class MainGamePlayer : public engine::Component {
public:
    enum class State : int32_t { BeforeStart = 0, Play = 1, Clear = 2, ShootDown = 3, Failed = 4 };

    static constexpr std::string_view kGoalTag = "GimmickGoal";
    static constexpr std::string_view kGateTag = "GimmickGate";
    static constexpr std::string_view kObstacleTag = "GimmickObstacle";
    static constexpr std::string_view kEnemyTag = "Enemy";
    static constexpr std::string_view kGroundTag = "Ground";

    static constexpr float kBaseHeight = 1.5f;
    static constexpr float kHeightPerPerson = 0.5f;
    static constexpr float kInitHeight = 3.0f;
    static constexpr float kSteeringLimit = 10.0f;
    static constexpr float kBankPerSteering = 15.0f;
    static constexpr float kHeightTolerance = 0.01f;
    static constexpr float kHeightApproachDivisor = 3.0f;
    static constexpr float kClimbPerStep = 0.05f;
    static constexpr float kSinkPerStep = 0.18f;
    static constexpr float kGateMargin = 0.1f;
    static constexpr float kDeathHeightDelay = 0.4f;
    static constexpr float kLongestFall = 4.0f;  // a shot-down craft crashes by then wherever it lies
    static constexpr float kGoalSeconds = 16.0f;
    static constexpr engine::Vec3 kGoalClimb{0.0f, 30.0f, 30.0f};
    static constexpr engine::Vec3 kShootDownForce{0.0f, 10.0f, -100.0f};
    static constexpr float kShootDownTorque = 3000.0f;

    // The steering divisor (sensitivity) and the speed factor; Init copies the tuning into both.
    static inline float s_xAxis = 5.0f;
    static inline float s_ySpeed = 500.0f;
    // Tests: both back to their static initial values.
    static void ResetStatics();

    struct Settings {
        engine::Ref<MainGamePlayerBodyManager> playerBodyManager;
        engine::Ref<engine::GameObject> drawAvatarUI;  // the counter display above the craft
        engine::Ref<MainGameRescueManager_Rig> rescueManager_Rig;
        engine::Ref<engine::ParticleEffect> breakSmoke;      // when an obstacle hits the craft
        engine::Ref<engine::ParticleEffect> shootDownSmoke;  // when the shot-down craft crashes
    };

    explicit MainGamePlayer(Settings settings);

    // The x span of the floor at a forward position (world units, left then right), or none.
    using CourseSpan = std::function<std::optional<engine::Vec2>(float z)>;

    // Called once by the object manager after the stage is placed: publishes the craft's transform,
    // copies the tuning and wires the rig with cadaverParent and this craft's catch callback.
    void Init(engine::Transform* cadaverParent);
    // Called by the object manager at the end of the start effect.
    void StartPlay();
    // Called by the game flow with a drag's movement in reference units while play is on: adds
    // speedX / s_xAxis to the steering still to be flown.
    void SetSpeed(float speedX);
    // Called by the object manager with the placed stage's floor: steering never takes the craft's
    // hull past the floor's edges.
    void SetCourse(CourseSpan courseSpan) { m_courseSpan = std::move(courseSpan); }
    // The catch callback of the rope and the hanging people: a new person joins the chain (Play only).
    void RescuePeople();
    // The death callback of a hanging person that touched an obstacle (Play only).
    void DeadPeople(MainGameRigHelpPeople& deadPeople);
    // The stage is over for the craft: Failed also hides the counter; both make the body kinematic.
    void Failed();
    void DeadStop();

    void OnTriggerEnter(const engine::Contact& contact) override;
    void OnCollisionEnter(const engine::Contact& contact) override;

    State state() const { return m_state; }
    float destinationY() const { return m_destinationY; }
    float failedZ() const { return m_failedZ; }
    // x: the steering not yet flown; y: the forward factor.
    engine::Vec2 speed() const { return m_speed; }
    // A gate's or a death's delayed height change is pending.
    bool heightChangePending() const { return m_tweenMoveY.IsActive(); }

protected:
    void Awake() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    float TargetHeight() const;
    void Move();
    float HoldOverCourse(float velocityX, float h) const;
    void ApproachHeight();
    void ReachGoal(engine::GameObject& goal);
    void PassGate(engine::GameObject& gate);
    void ShootDown();
    void Crash();
    void Show(const engine::Ref<engine::ParticleEffect>& effect);

    engine::Ref<MainGamePlayerBodyManager> m_playerBodyManager;
    engine::Ref<engine::GameObject> m_drawAvatarUI;
    engine::Ref<MainGameRescueManager_Rig> m_rescueManager_Rig;
    engine::Ref<engine::ParticleEffect> m_breakSmoke;
    engine::Ref<engine::ParticleEffect> m_shootDownSmoke;
    engine::Ref<engine::Rigidbody> m_cacheRigidbody;
    State m_state = State::BeforeStart;
    engine::Vec2 m_speed{0.0f, 1.0f};
    engine::TweenHandle m_tweenMoveY;
    float m_destinationY = 0.0f;
    float m_failedZ = 0.0f;
    CourseSpan m_courseSpan;
    float m_halfWidth = 0.0f;  // of the hull, fetched on creation
};

}  // namespace Zephra
