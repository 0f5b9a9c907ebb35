#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/FrameHooks.h"
#include "engine/core/Math.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshDataInstance.h"

namespace engine {

class NavDataRuntime;
class NavMeshAgent;
class NavMeshObstacle;
class Scene;

// Counters of the work done so far, for tests and benchmarks.
struct NavigationStats {
    uint64_t pathRequests = 0;    // full path plans asked of the crowd
    uint64_t targetAdjusts = 0;   // destinations moved along the current path instead
    uint64_t tileCacheSteps = 0;  // tile cache updates run for obstacles (about one tile each)
    uint64_t crowdUpdates = 0;    // crowd steps (one per data instance with agents, per frame)
};

// The navigation of one scene: added navigation data, the agents walking on it and the obstacles
// carving it. Reached as scene.System<NavigationSystem>(). After every Update and the routine step
// (OnAfterUpdate) it applies obstacle changes, steps each crowd by the frame's scaled time (a time
// scale of 0 freezes every agent) and writes the agents' positions and rotations to their objects.
// Main thread only; never call it from another scene's objects.
class NavigationSystem : public FrameHooks {
public:
    explicit NavigationSystem(Scene& scene);
    ~NavigationSystem() override;
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    // Adds the data (building it first if nobody has: see NavMeshData) and returns its handle.
    // Enabled agents waiting for a surface try to get on it at once. Empty data still gets a
    // handle, with nothing to walk on. Not from inside a navigation callback (there are none).
    NavMeshDataInstance AddData(const NavMeshData& data);
    // Removes added data: its agents stop where they stand and leave it (they get on other data
    // under them, if any, or wait for data). False when the handle is not (or no longer) added.
    bool RemoveData(NavMeshDataInstance instance);
    size_t dataCount() const { return m_runtimes.size(); }

    // The nearest point of any added surface within maxDistance (per axis) of position.
    bool SamplePosition(const Vec3& position, float maxDistance, Vec3* hit) const;

    const NavigationStats& stats() const { return m_stats; }

    // Frame hook; see the class comment.
    void OnAfterUpdate(const Time& time) override;

private:
    friend class NavMeshAgent;
    friend class NavMeshObstacle;

    void RegisterAgent(NavMeshAgent& agent);
    void UnregisterAgent(NavMeshAgent& agent);
    // Puts a waiting agent on the data under it; false when none is near.
    bool TryAttach(NavMeshAgent& agent, const Vec3& position);
    void Detach(NavMeshAgent& agent);
    void RegisterObstacle(NavMeshObstacle& obstacle);
    void UnregisterObstacle(NavMeshObstacle& obstacle);
    void CarveObstacle(NavMeshObstacle& obstacle);
    void CarveObstacleInto(NavMeshObstacle& obstacle, NavDataRuntime& runtime);
    void UncarveObstacle(NavMeshObstacle& obstacle);
    void RefreshMovedObstacles();
    void AttachWaitingAgents();
    NavDataRuntime* FindRuntime(uint32_t id) const;

    uint32_t m_nextId = 1;
    std::vector<std::unique_ptr<NavDataRuntime>> m_runtimes;
    std::vector<NavMeshAgent*> m_agents;  // enabled agents, on data or waiting
    std::vector<NavMeshObstacle*> m_obstacles;
    NavigationStats m_stats;
};

}  // namespace engine
