#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class NavDataRuntime;
class NavigationSystem;
struct NavigationStats;

// Designer settings of an agent (given at creation; the setters change them at run time).
struct NavMeshAgentSettings {
    float speed = 3.5f;             // top speed, metres per second
    float acceleration = 8.0f;      // metres per second squared, also used to brake
    float angularSpeed = 120.0f;    // turning towards the movement direction, degrees per second
    float stoppingDistance = 0.0f;  // stops this far (along the path) from the destination
    float radius = 0.5f;            // for avoiding other agents
    float height = 2.0f;
    bool updateRotation = true;  // turn the object to face where it moves
};

// Walks its object over the scene's navigation data towards a destination, avoiding other agents.
// While enabled it is in the scene's crowd (or waits for data to stand on); disabling takes it out
// where it stands and the object stays; enabling puts it back at the object's position, snapped to
// the surface. The navigation system moves the object after Update (see NavigationSystem).
class NavMeshAgent : public Component {
public:
    explicit NavMeshAgent(const NavMeshAgentSettings& settings = {});

    // Where to walk. May be called every frame with a moving point: a point close to the last one
    // moves the end of the current path rather than planning anew. Any time, from game code.
    void SetDestination(const Vec3& destination);
    bool hasDestination() const { return m_hasDestination; }
    Vec3 destination() const { return m_destination; }
    // Forgets the destination; the agent brakes to a stop.
    void ResetPath();
    // Moves the agent and its object to position at once (snapped to the surface); false when no
    // surface is near, in which case the object still moves and the agent waits there.
    bool Warp(const Vec3& position);

    const NavMeshAgentSettings& settings() const { return m_settings; }
    float speed() const { return m_settings.speed; }
    float acceleration() const { return m_settings.acceleration; }
    float angularSpeed() const { return m_settings.angularSpeed; }
    float stoppingDistance() const { return m_settings.stoppingDistance; }
    float radius() const { return m_settings.radius; }
    float height() const { return m_settings.height; }
    void SetSpeed(float speed);
    void SetAcceleration(float acceleration);
    void SetAngularSpeed(float degreesPerSecond);
    void SetStoppingDistance(float distance);
    void SetRadius(float radius);
    void SetHeight(float height);
    void SetUpdateRotation(bool update) { m_settings.updateRotation = update; }

    // The velocity of the last navigation step (zero when off the surface or disabled).
    Vec3 velocity() const { return m_velocity; }
    // Distance along the path to the destination (0 without one; infinity when unreachable).
    float remainingDistance() const { return m_remainingDistance; }
    // True while the agent stands on added navigation data.
    bool isOnNavMesh() const;
    // True while a path to a new destination is still being planned.
    bool pathPending() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationSystem;
    friend class NavDataRuntime;

    static NavMeshAgentSettings Sanitised(NavMeshAgentSettings settings);
    // Per-frame work of the navigation system, around the crowd step.
    void BeforeCrowdStep(NavigationStats& stats);
    void AfterCrowdStep(float deltaTime, NavigationStats& stats);
    void ApplyDestination(NavigationStats& stats);
    void RequestPath(NavigationStats& stats);
    bool AdjustPath();
    void ApplyBraking();
    void MeasureRemainingDistance();
    Quat FacedRotation(float deltaTime) const;
    void OnAttached();
    void OnDetached();

    NavMeshAgentSettings m_settings;
    NavigationSystem* m_system = nullptr;
    NavDataRuntime* m_runtime = nullptr;  // the data it stands on, or null while waiting
    int m_crowdIndex = -1;
    Vec3 m_destination{0.0f};
    Vec3 m_requestedDestination{0.0f};  // destination of the last full plan
    Vec3 m_velocity{0.0f};
    float m_remainingDistance = 0.0f;
    bool m_hasDestination = false;
    bool m_destinationDirty = false;
    bool m_parametersDirty = false;
    bool m_remainingExact = false;          // the path's end is among the steering corners
    bool m_destinationUnreachable = false;  // no surface near the destination at the last plan
    bool m_replanAfterStep = false;         // the surface under it was rebuilt
};

}  // namespace engine
