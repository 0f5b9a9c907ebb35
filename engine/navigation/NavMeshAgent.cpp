/*
 * Walks one object by passing its wishes to a Detour crowd agent and copying the result back to
 * the transform. Setting a destination or a crowd parameter mostly just stores it and raises a
 * dirty flag. BeforeCrowdStep turns the flags into crowd updates and path requests and sets the
 * top speed; AfterCrowdStep reads back velocity, position and remaining distance. That distance
 * feeds the braking before the next step, so the two must run in turn around each crowd update.
 */
#include "engine/navigation/NavMeshAgent.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavDataRuntime.h"
#include "engine/navigation/NavigationSystem.h"

namespace engine {
namespace {

// How far from a destination its surface point may lie.
const Vec3 kDestinationHalfExtents(2.0f, 4.0f, 2.0f);
// A destination moved at most this far is followed by moving the end of the current path.
constexpr float kAdjustRange = 1.5f;
// The moved end must land this close to the destination to count as followed.
constexpr float kAdjustTolerance = 0.05f;
// When the end cannot follow, a new plan waits until the destination drifted this far.
constexpr float kReplanDistance = 0.5f;
// Below this horizontal speed, FacedRotation keeps the current rotation, since the direction of a
// tiny velocity is mostly noise.
constexpr float kTurnMinSpeed = 0.05f;
constexpr float kArrivedSlack = 1e-3f;

// Height is left out of these distances, so a destination floating above its surface point still
// counts as reached.
float Distance2D(const float* a, const float* b) {
    return std::hypot(b[0] - a[0], b[2] - a[2]);
}

float Distance2D(const float* a, const Vec3& b) {
    return std::hypot(b.x - a[0], b.z - a[2]);
}

float Distance2D(const Vec3& a, const Vec3& b) {
    return std::hypot(b.x - a.x, b.z - a.z);
}

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Negative values become 0, while NaN and infinity give the fallback: -2 becomes 0, NaN keeps the
// default or the current setting.
float NonNegative(float value, float fallback) {
    return std::isfinite(value) ? std::max(value, 0.0f) : fallback;
}

// Null covers every way of not being in the crowd: no runtime, no index, no crowd or an inactive
// slot. Callers look the agent up afresh rather than keep the pointer.
dtCrowdAgent* CrowdAgentOf(NavDataRuntime* runtime, int index) {
    if (!runtime || index < 0 || !runtime->crowd()) return nullptr;
    dtCrowdAgent* agent = runtime->crowd()->getEditableAgent(index);
    return agent && agent->active ? agent : nullptr;
}

// These are the states between requesting a target and having its path. An agent with no target, a
// failed one or a valid path is not planning.
bool Planning(const dtCrowdAgent& agent) {
    return agent.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           agent.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           agent.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

NavMeshAgent::NavMeshAgent(const NavMeshAgentSettings& settings) : m_settings(Sanitised(settings)) {}

NavMeshAgentSettings NavMeshAgent::Sanitised(NavMeshAgentSettings settings) {
    const NavMeshAgentSettings defaults;
    settings.speed = NonNegative(settings.speed, defaults.speed);
    settings.acceleration = NonNegative(settings.acceleration, defaults.acceleration);
    settings.angularSpeed = NonNegative(settings.angularSpeed, defaults.angularSpeed);
    settings.stoppingDistance = NonNegative(settings.stoppingDistance, defaults.stoppingDistance);
    settings.radius = NonNegative(settings.radius, defaults.radius);
    settings.height = NonNegative(settings.height, defaults.height);
    // Zero passes NonNegative, but a height must be above zero, so it falls back to the default
    // here.
    if (settings.height <= 0.0f) settings.height = defaults.height;
    return settings;
}

// m_system is set only while the component is enabled; Warp reads null as having no crowd to join.
void NavMeshAgent::OnEnable() {
    m_system = &scene().System<NavigationSystem>();
    m_system->RegisterAgent(*this);
}

void NavMeshAgent::OnDisable() {
    if (m_system) m_system->UnregisterAgent(*this);
    m_system = nullptr;
}

// The destination survives a change of crowd slot, but the path does not, so it is marked for
// planning again. The unreachable flag must be cleared too, or ApplyDestination would drop a
// destination close to the last failed one without looking for a surface.
void NavMeshAgent::OnAttached() {
    m_destinationDirty = m_hasDestination;
    m_destinationUnreachable = false;
    m_replanAfterStep = false;
    m_velocity = Vec3(0.0f);
    m_remainingExact = false;
}

void NavMeshAgent::OnDetached() {
    m_runtime = nullptr;
    m_crowdIndex = -1;
    m_velocity = Vec3(0.0f);
    m_remainingExact = false;
    m_remainingDistance = m_hasDestination ? std::numeric_limits<float>::infinity() : 0.0f;
}

void NavMeshAgent::SetDestination(const Vec3& destination) {
    if (!Finite(destination)) {
        Log::Warn("navigation: agent '{}' given a destination that is not a number; ignored",
                  gameObject().name());
        return;
    }
    m_destination = destination;
    m_hasDestination = true;
    m_destinationDirty = true;
    // Without a runtime nothing measures the distance, so it is set here; otherwise a waiting
    // agent could still report 0 and seem to have arrived.
    if (!m_runtime) m_remainingDistance = std::numeric_limits<float>::infinity();
}

void NavMeshAgent::ResetPath() {
    m_hasDestination = false;
    m_destinationDirty = false;
    m_remainingDistance = 0.0f;
    m_remainingExact = false;
    if (CrowdAgentOf(m_runtime, m_crowdIndex)) m_runtime->crowd()->resetMoveTarget(m_crowdIndex);
}

bool NavMeshAgent::Warp(const Vec3& position) {
    if (!Finite(position)) return false;
    // A disabled agent has no system to attach to, so only the object moves and the result is
    // false.
    if (!m_system) {
        transform().SetPosition(position);
        return false;
    }
    // Leaves the crowd before moving, then joins again at the new position, which drops the old
    // path and steering state instead of walking the agent across.
    m_system->Detach(*this);
    transform().SetPosition(position);
    return m_system->TryAttach(*this, position);
}

void NavMeshAgent::SetSpeed(float speed) {
    m_settings.speed = NonNegative(speed, m_settings.speed);
    m_parametersDirty = true;
}

void NavMeshAgent::SetAcceleration(float acceleration) {
    m_settings.acceleration = NonNegative(acceleration, m_settings.acceleration);
    m_parametersDirty = true;
}

// No dirty flag is needed here or for the stopping distance: FacedRotation and ApplyBraking read
// these settings directly, and the crowd holds no copy to refresh.
void NavMeshAgent::SetAngularSpeed(float degreesPerSecond) {
    m_settings.angularSpeed = NonNegative(degreesPerSecond, m_settings.angularSpeed);
}

void NavMeshAgent::SetStoppingDistance(float distance) {
    m_settings.stoppingDistance = NonNegative(distance, m_settings.stoppingDistance);
}

void NavMeshAgent::SetRadius(float radius) {
    m_settings.radius = NonNegative(radius, m_settings.radius);
    m_parametersDirty = true;
}

void NavMeshAgent::SetHeight(float height) {
    const float sane = NonNegative(height, m_settings.height);
    if (sane > 0.0f) m_settings.height = sane;
    m_parametersDirty = true;
}

bool NavMeshAgent::isOnNavMesh() const {
    const dtCrowdAgent* agent = CrowdAgentOf(m_runtime, m_crowdIndex);
    return agent && agent->state != DT_CROWDAGENT_STATE_INVALID;
}

bool NavMeshAgent::pathPending() const {
    const dtCrowdAgent* agent = CrowdAgentOf(m_runtime, m_crowdIndex);
    return agent && (m_destinationDirty || Planning(*agent));
}

void NavMeshAgent::BeforeCrowdStep(NavigationStats& stats) {
    if (!CrowdAgentOf(m_runtime, m_crowdIndex)) return;
    if (m_parametersDirty) {
        m_parametersDirty = false;
        m_runtime->UpdateAgentParameters(*this);
        // Looked up again after the update, because ApplyDestination and ApplyBraking use the
        // agent without checking for null.
        if (!CrowdAgentOf(m_runtime, m_crowdIndex)) return;
    }
    // The destination goes first: a new request clears m_remainingExact, so braking does not slow
    // the agent for the end of the old path.
    if (m_destinationDirty) ApplyDestination(stats);
    ApplyBraking();
}

// Picks the cheapest way to follow the destination: do nothing, move the path's end, or plan anew.
// Returning while a plan is pending leaves the dirty flag set, so the destination is looked at
// again before the next step.
void NavMeshAgent::ApplyDestination(NavigationStats& stats) {
    const dtCrowdAgent* agent = CrowdAgentOf(m_runtime, m_crowdIndex);
    // A plan in progress is never restarted (that is how a target set every frame stalls): the
    // newest destination is applied once it is in.
    if (Planning(*agent)) return;
    // Measured from the last destination planned for or followed, not from the last one set. Small
    // moves therefore add up: steps of 0.2 m that the end cannot follow trigger a new plan at the
    // third, when the drift reaches 0.6 m.
    const float drift = Distance2D(m_requestedDestination, m_destination);
    if (agent->targetState == DT_CROWDAGENT_TARGET_VALID) {
        const float jump = Distance2D(agent->corridor.getTarget(), m_destination);
        // A partial path ends on another polygon than the one requested. Its end is not near the
        // real target, so it is not moved along.
        const bool complete = agent->corridor.getLastPoly() == agent->targetRef;
        if (jump < 1e-4f) {
            m_destinationDirty = false;
            return;
        }
        if (complete && jump <= kAdjustRange && AdjustPath()) {
            ++stats.targetAdjusts;
            m_requestedDestination = m_destination;
            m_destinationDirty = false;
            return;
        }
        if (drift <= kReplanDistance) {
            m_destinationDirty = false;
            return;
        }
    } else if (m_destinationUnreachable && drift <= kReplanDistance) {
        // The last lookup found no surface near this spot, so a point within 0.5 m of it is not
        // searched for again.
        m_destinationDirty = false;
        return;
    }
    RequestPath(stats);
}

bool NavMeshAgent::AdjustPath() {
    dtCrowdAgent* agent = CrowdAgentOf(m_runtime, m_crowdIndex);
    const dtQueryFilter* filter = m_runtime->filter();
    // The end slides along the surface from where it is and can stop at an edge, so success here
    // does not mean that it arrived; the distance check at the end decides that.
    if (!agent->corridor.moveTargetPosition(&m_destination.x, m_runtime->query(), filter)) return false;
    // Keep the crowd's request in step with the moved end, so it sees the path as complete.
    dtVcopy(agent->targetPos, agent->corridor.getTarget());
    agent->targetRef = agent->corridor.getLastPoly();
    return Distance2D(agent->corridor.getTarget(), m_destination) <= kAdjustTolerance;
}

void NavMeshAgent::RequestPath(NavigationStats& stats) {
    // Cleared before the lookup, so a destination without a surface is tried once rather than
    // before every step.
    m_destinationDirty = false;
    m_requestedDestination = m_destination;
    m_remainingExact = false;
    Vec3 target{0.0f};
    uint32_t ref = 0;
    if (!m_runtime->FindNearest(m_destination, kDestinationHalfExtents, &target, &ref)) {
        m_destinationUnreachable = true;
        // Drops the old target as well, or the agent would go on walking to the previous
        // destination.
        m_runtime->crowd()->resetMoveTarget(m_crowdIndex);
        return;
    }
    m_destinationUnreachable = false;
    m_runtime->crowd()->requestMoveTarget(m_crowdIndex, ref, &target.x);
    ++stats.pathRequests;
}

void NavMeshAgent::ApplyBraking() {
    dtCrowdAgent* agent = CrowdAgentOf(m_runtime, m_crowdIndex);
    // Brake so as to stand still at the stopping distance: v = sqrt(2 a s) over the slack s.
    float allowed = m_settings.speed;
    // Brakes only on an exact distance. The estimates used otherwise are straight lines, which can
    // be shorter than the path and would slow the agent too early.
    if (m_hasDestination && m_remainingExact) {
        // With an acceleration of 8 and 0.25 m of slack, the allowed speed is sqrt(2 * 8 * 0.25) =
        // 2 m/s. At a top speed of 3.5 m/s, braking starts about 0.77 m before the stopping point.
        const float slack = m_remainingDistance - m_settings.stoppingDistance;
        allowed = slack <= kArrivedSlack
                      ? 0.0f
                      : std::min(allowed, std::sqrt(2.0f * m_settings.acceleration * slack));
    }
    agent->params.maxSpeed = allowed;
    // Avoidance samples velocities up to the top speed and has nothing to sample at rest.
    if (allowed > 0.0f) {
        agent->params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    } else {
        agent->params.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
    }
}

// Adds up the legs from the agent through the steering corners. The crowd keeps only the next few
// corners, so a long path may not show its end yet.
void NavMeshAgent::MeasureRemainingDistance() {
    const dtCrowdAgent* agent = CrowdAgentOf(m_runtime, m_crowdIndex);
    m_remainingExact = false;
    if (!m_hasDestination) {
        m_remainingDistance = 0.0f;
        return;
    }
    if (agent->targetState == DT_CROWDAGENT_TARGET_VALID) {
        float distance = 0.0f;
        const float* from = agent->npos;
        for (int i = 0; i < agent->ncorners; ++i) {
            distance += Distance2D(from, &agent->cornerVerts[i * 3]);
            from = &agent->cornerVerts[i * 3];
        }
        const bool reachesEnd =
            agent->ncorners == 0 || (agent->cornerFlags[agent->ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
        // Closes the gap to the path's end with a straight line. Corners 2 m and 3 m apart with
        // the end 4 m further on give 9 m, marked inexact. With no corners the agent is on its
        // last stretch, and the direct line counts as exact.
        if (!reachesEnd || agent->ncorners == 0) distance += Distance2D(from, agent->corridor.getTarget());
        m_remainingDistance = distance;
        m_remainingExact = reachesEnd;
    } else if (agent->targetState == DT_CROWDAGENT_TARGET_NONE ||
               agent->targetState == DT_CROWDAGENT_TARGET_FAILED) {
        m_remainingDistance = std::numeric_limits<float>::infinity();
    } else {
        // While a path is being planned, the straight line to the requested target stands in for
        // its length.
        m_remainingDistance = Distance2D(agent->npos, agent->targetPos);
    }
}

// Turns about the vertical axis only, with yaw 0 facing +z; the result carries no pitch or roll.
Quat NavMeshAgent::FacedRotation(float deltaTime) const {
    const Quat current = transform().rotation();
    const float speed = std::hypot(m_velocity.x, m_velocity.z);
    if (speed < kTurnMinSpeed) return current;
    const float target = glm::degrees(std::atan2(m_velocity.x, m_velocity.z));
    const Vec3 forward = current * Vec3(0.0f, 0.0f, 1.0f);
    // An object facing straight up or down has no heading to turn from, so it takes the target yaw
    // at once.
    const bool level = std::hypot(forward.x, forward.z) > 1e-4f;
    float yaw = level ? glm::degrees(std::atan2(forward.x, forward.z)) : target;
    // Takes the shorter way round: from 170 to -170 degrees the difference of -340 becomes +20. At
    // 120 degrees per second and a 1/60 s step, the yaw then moves 2 degrees, to 172.
    const float turn = std::remainder(target - yaw, 360.0f);
    const float step = m_settings.angularSpeed * deltaTime;
    yaw += std::clamp(turn, -step, step);
    return glm::angleAxis(glm::radians(yaw), Vec3(0.0f, 1.0f, 0.0f));
}

void NavMeshAgent::AfterCrowdStep(float deltaTime, NavigationStats& stats) {
    const dtCrowdAgent* agent = CrowdAgentOf(m_runtime, m_crowdIndex);
    if (!agent) return;
    if (m_replanAfterStep) {
        // The crowd's own repair of a path through rebuilt tiles keeps the old partial end (its
        // partial search stops at the first tile edge); plan afresh from where the agent stands.
        m_replanAfterStep = false;
        if (m_hasDestination) RequestPath(stats);
    }
    // Off the surface the crowd position is not copied, so the object stays where it is.
    if (agent->state == DT_CROWDAGENT_STATE_INVALID) {
        m_velocity = Vec3(0.0f);
        return;
    }
    m_velocity = Vec3(agent->vel[0], agent->vel[1], agent->vel[2]);
    MeasureRemainingDistance();
    // The navigation surface lies slightly above the boxes it was built from; subtracting the lift
    // puts the object on the real floor.
    const Vec3 position(agent->npos[0], agent->npos[1] - m_runtime->surfaceLift(), agent->npos[2]);
    if (m_settings.updateRotation) {
        transform().SetPositionAndRotation(position, FacedRotation(deltaTime));
    } else {
        transform().SetPosition(position);
    }
}

}  // namespace engine
