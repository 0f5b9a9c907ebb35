/*
 * Owns the runtimes of the added navigation data and ties agents and obstacles to them. Adding
 * data cuts the known obstacles into it and then offers it to agents without a runtime; removing
 * data detaches its agents and looks for another surface for them. Each frame OnAfterUpdate recuts
 * changed obstacles, updates the tile caches and then steps the crowds. Agents and obstacles are
 * held as plain pointers, so they must unregister before they go away.
 */
#include "engine/navigation/NavigationSystem.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavDataRuntime.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"

namespace engine {
namespace {

// How far from an agent's position its surface may lie when it gets on (across, up and down).
const Vec3 kAttachHalfExtents(2.0f, 3.0f, 2.0f);

// Fills the gap with the last element, so removal does not keep the order. A value that is not in
// the list is ignored.
template <typename T>
void EraseValue(std::vector<T*>& values, T* value) {
    auto found = std::find(values.begin(), values.end(), value);
    if (found == values.end()) return;
    *found = values.back();
    values.pop_back();
}

}  // namespace

NavigationSystem::NavigationSystem(Scene& /*scene*/) {}

NavigationSystem::~NavigationSystem() {
    // Components outliving the system (objects moved to another scene) must not call back.
    for (NavMeshAgent* agent : m_agents) {
        // The body runs before the members are destroyed, so the runtimes still exist while the
        // agents are told.
        agent->m_system = nullptr;
        agent->OnDetached();
    }
    for (NavMeshObstacle* obstacle : m_obstacles) {
        obstacle->m_system = nullptr;
        obstacle->m_carves.clear();
    }
}

NavMeshDataInstance NavigationSystem::AddData(const NavMeshData& data) {
    const NavMeshDataInstance instance{m_nextId++};
    m_runtimes.push_back(NavDataRuntime::Create(data.ResolveBuild(), instance.id));
    NavDataRuntime& runtime = *m_runtimes.back();
    // Data without a surface still keeps its runtime and its id, so the handle can be passed to
    // RemoveData like any other.
    if (!runtime.hasSurface()) return instance;
    // Obstacles are cut before agents get on, so waiting agents are attached after the cuts have
    // been requested. The box used is the one last computed by CarveObstacle; movement since then
    // is picked up by the next refresh.
    for (NavMeshObstacle* obstacle : m_obstacles) CarveObstacleInto(*obstacle, runtime);
    AttachWaitingAgents();
    return instance;
}

bool NavigationSystem::RemoveData(NavMeshDataInstance instance) {
    auto found = std::find_if(m_runtimes.begin(), m_runtimes.end(),
                              [&](const auto& runtime) { return runtime->id() == instance.id; });
    if (!instance.valid() || found == m_runtimes.end()) return false;
    NavDataRuntime* runtime = found->get();
    // Agents hold a raw pointer to the runtime, so they must let go before it is erased below.
    for (NavMeshAgent* agent : m_agents) {
        if (agent->m_runtime == runtime) Detach(*agent);
    }
    for (NavMeshObstacle* obstacle : m_obstacles) {
        auto& carves = obstacle->m_carves;
        // Only the records are dropped; the cut pieces go with the runtime.
        carves.erase(std::remove_if(carves.begin(), carves.end(),
                                    [&](const auto& carve) { return carve.instance == instance.id; }),
                     carves.end());
    }
    m_runtimes.erase(found);
    AttachWaitingAgents();
    return true;
}

// Takes the nearest hit over all added data; on a tie the data added earlier wins. A negative
// maxDistance counts as zero, and hit is left untouched when nothing is found.
bool NavigationSystem::SamplePosition(const Vec3& position, float maxDistance, Vec3* hit) const {
    const Vec3 halfExtents(std::max(maxDistance, 0.0f));
    float best = std::numeric_limits<float>::infinity();
    for (const auto& runtime : m_runtimes) {
        Vec3 nearest;
        if (!runtime->FindNearest(position, halfExtents, &nearest)) continue;
        // Found points lie surfaceLift above the reported height: y 1.1 with a lift of 0.1 is
        // measured and returned as 1.0.
        const float distance = glm::distance(nearest - Vec3(0.0f, runtime->surfaceLift(), 0.0f), position);
        if (distance >= best) continue;
        best = distance;
        if (hit) *hit = nearest - Vec3(0.0f, runtime->surfaceLift(), 0.0f);
    }
    return best < std::numeric_limits<float>::infinity();
}

NavDataRuntime* NavigationSystem::FindRuntime(uint32_t id) const {
    for (const auto& runtime : m_runtimes) {
        if (runtime->id() == id) return runtime.get();
    }
    return nullptr;
}

void NavigationSystem::RegisterAgent(NavMeshAgent& agent) {
    if (std::find(m_agents.begin(), m_agents.end(), &agent) == m_agents.end()) m_agents.push_back(&agent);
    if (!agent.m_runtime) TryAttach(agent, agent.transform().position());
}

void NavigationSystem::UnregisterAgent(NavMeshAgent& agent) {
    Detach(agent);
    EraseValue(m_agents, &agent);
}

// Picks the runtime whose surface is nearest and tries only that one. If nothing is in range or
// the crowd refuses the agent, the agent is left unchanged and waits until data is added or
// removed, or until it is registered again.
bool NavigationSystem::TryAttach(NavMeshAgent& agent, const Vec3& position) {
    NavDataRuntime* chosen = nullptr;
    Vec3 snapped{0.0f};
    float best = std::numeric_limits<float>::infinity();
    for (const auto& runtime : m_runtimes) {
        Vec3 nearest;
        if (!runtime->FindNearest(position, kAttachHalfExtents, &nearest)) continue;
        const float distance = glm::distance(nearest - Vec3(0.0f, runtime->surfaceLift(), 0.0f), position);
        if (distance >= best) continue;
        best = distance;
        chosen = runtime.get();
        snapped = nearest;
    }
    if (!chosen) return false;
    // The crowd gets the point as found, with the lift still in it; the transform below gets it
    // with the lift taken off.
    const int index = chosen->AddAgent(agent, snapped);
    if (index < 0) return false;
    // Both fields are set before OnAttached, so the agent can already use them there.
    agent.m_runtime = chosen;
    agent.m_crowdIndex = index;
    agent.transform().SetPosition(snapped - Vec3(0.0f, chosen->surfaceLift(), 0.0f));
    agent.OnAttached();
    return true;
}

void NavigationSystem::Detach(NavMeshAgent& agent) {
    if (agent.m_runtime) agent.m_runtime->RemoveAgent(agent.m_crowdIndex);
    agent.OnDetached();
}

void NavigationSystem::AttachWaitingAgents() {
    for (NavMeshAgent* agent : m_agents) {
        if (!agent->m_runtime) TryAttach(*agent, agent->transform().position());
    }
}

void NavigationSystem::RegisterObstacle(NavMeshObstacle& obstacle) {
    if (std::find(m_obstacles.begin(), m_obstacles.end(), &obstacle) == m_obstacles.end())
        m_obstacles.push_back(&obstacle);
    // Registering twice must not cut twice, so earlier pieces are taken out first.
    UncarveObstacle(obstacle);
    CarveObstacle(obstacle);
}

void NavigationSystem::UnregisterObstacle(NavMeshObstacle& obstacle) {
    UncarveObstacle(obstacle);
    EraseValue(m_obstacles, &obstacle);
}

// Appends to m_carves without clearing it, so an obstacle that is already cut has to go through
// UncarveObstacle first.
void NavigationSystem::CarveObstacle(NavMeshObstacle& obstacle) {
    obstacle.m_carvedBox = obstacle.ComputeWorldBox();
    obstacle.m_shapeDirty = false;
    for (const auto& runtime : m_runtimes) CarveObstacleInto(obstacle, *runtime);
}

void NavigationSystem::CarveObstacleInto(NavMeshObstacle& obstacle, NavDataRuntime& runtime) {
    const NavMeshObstacle::WorldBox& box = obstacle.m_carvedBox;
    // The horizontal reach of the box, however it is turned.
    const float reach = std::max(box.halfExtents.x, box.halfExtents.z) * 1.4143f;
    if (!runtime.OverlapsHorizontally(box.centre - Vec3(reach, 0.0f, reach),
                                      box.centre + Vec3(reach, 0.0f, reach)))
        return;
    NavMeshObstacle::Carve carve;
    carve.instance = runtime.id();
    runtime.AddObstacle(box.centre, box.halfExtents, box.yaw, carve.refs);
    // Only cuts that produced pieces are recorded, which is what isCarving relies on.
    if (!carve.refs.empty()) obstacle.m_carves.push_back(std::move(carve));
}

void NavigationSystem::UncarveObstacle(NavMeshObstacle& obstacle) {
    for (const NavMeshObstacle::Carve& carve : obstacle.m_carves) {
        if (NavDataRuntime* runtime = FindRuntime(carve.instance)) runtime->RemoveObstacles(carve.refs);
    }
    obstacle.m_carves.clear();
}

void NavigationSystem::RefreshMovedObstacles() {
    for (NavMeshObstacle* obstacle : m_obstacles) {
        // A changed shape is recut however small the change; movement has to pass the tolerances.
        // The comparison is with the box last cut, not last frame's, so slow drift adds up until
        // it triggers a cut.
        if (!obstacle->m_shapeDirty && !obstacle->MovedSince(obstacle->m_carvedBox)) continue;
        UncarveObstacle(*obstacle);
        CarveObstacle(*obstacle);
    }
}

// The order matters: obstacle changes go in first, the tile caches take them up next, and agents
// move last, with their replan flag already set.
void NavigationSystem::OnAfterUpdate(const Time& time) {
    RefreshMovedObstacles();
    for (const auto& runtime : m_runtimes) {
        const int steps = runtime->UpdateTileCache();
        if (steps == 0) continue;
        m_stats.tileCacheSteps += static_cast<uint64_t>(steps);
        // Set before the pause check below, so tile changes made while time stands still are still
        // flagged to the agents.
        for (NavMeshAgent* agent : m_agents) {
            if (agent->m_runtime == runtime.get()) agent->m_replanAfterStep = true;
        }
    }
    const float deltaTime = time.deltaTime;
    if (deltaTime <= 0.0f) return;  // a time scale of 0 holds every agent where it is
    // Every agent prepares before any crowd moves, and none reads its result until all crowds have
    // been stepped.
    for (NavMeshAgent* agent : m_agents) agent->BeforeCrowdStep(m_stats);
    for (const auto& runtime : m_runtimes) {
        if (runtime->agentCount() == 0) continue;
        runtime->StepCrowd(deltaTime);
        ++m_stats.crowdUpdates;
    }
    for (NavMeshAgent* agent : m_agents) agent->AfterCrowdStep(deltaTime, m_stats);
}

}  // namespace engine
