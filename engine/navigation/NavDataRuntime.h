#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

class dtCrowd;
struct dtCrowdAgentParams;
class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;
class dtTileCache;

namespace engine {

struct NavMeshBuild;
class NavMeshAgent;

// The library objects behind one instance of added navigation data: the surface, the tile cache
// that rebuilds it around obstacles, a query object and the crowd of the agents standing on it.
// Internal to engine/navigation; main thread only.
class NavDataRuntime {
public:
    // An instance of the build. With buildSurface the surface tiles are made from the layers (the
    // first build does this once); otherwise the build's finished tiles are copied. An empty or
    // unusable build gives an instance without surface.
    static std::unique_ptr<NavDataRuntime> Create(std::shared_ptr<const NavMeshBuild> build, uint32_t id,
                                                  bool buildSurface = false);
    ~NavDataRuntime();
    NavDataRuntime(const NavDataRuntime&) = delete;
    NavDataRuntime& operator=(const NavDataRuntime&) = delete;

    uint32_t id() const { return m_id; }
    bool hasSurface() const { return m_navMesh != nullptr; }
    const NavMeshBuild& build() const { return *m_build; }
    dtNavMesh* navMesh() const { return m_navMesh; }
    dtNavMeshQuery* query() const { return m_query; }
    const dtQueryFilter* filter() const;
    dtCrowd* crowd() const { return m_crowd; }
    // How far the surface lies above the walkable tops it was built from (see NavMeshBuild).
    // Subtracted from every height handed to objects, added to every height taken from them.
    float surfaceLift() const { return m_surfaceLift; }

    // The surface tiles as bytes (kept by the build cache).
    std::vector<std::vector<uint8_t>> CopySurfaceTiles() const;

    // The nearest surface point within halfExtents of position (an object's position; the point
    // found is in the crowd's lifted heights).
    bool FindNearest(const Vec3& position, const Vec3& halfExtents, Vec3* nearest,
                     uint32_t* polyRef = nullptr) const;
    bool OverlapsHorizontally(const Vec3& min, const Vec3& max) const;

    // Cuts a box (turned yaw radians about y) widened by the build's agent radius; appends the
    // references of its pieces. False when the tile cache refused a piece.
    bool AddObstacle(const Vec3& centre, const Vec3& halfExtents, float yaw, std::vector<uint32_t>& refs);
    void RemoveObstacles(const std::vector<uint32_t>& refs);
    // Applies pending obstacle changes, a bounded number of tiles per call; returns tiles rebuilt.
    int UpdateTileCache();

    // Crowd membership. AddAgent returns the crowd index or -1; the crowd grows as needed (the
    // agents already in it keep walking, with their indices renewed).
    int AddAgent(NavMeshAgent& agent, const Vec3& position);
    void RemoveAgent(int index);
    // Copies the agent's settings into the crowd (may regrow the crowd for a larger radius).
    void UpdateAgentParameters(NavMeshAgent& agent);
    size_t agentCount() const { return m_agentCount; }
    // The crowd parameters of an agent's settings (full speed, every steering behaviour).
    static void FillAgentParams(const NavMeshAgent& agent, dtCrowdAgentParams& params);
    void StepCrowd(float deltaTime);

private:
    struct Support;

    NavDataRuntime(std::shared_ptr<const NavMeshBuild> build, uint32_t id);
    bool Initialise(bool buildSurface);
    bool AddLayers();
    bool AddSurfaceTiles();
    bool BuildSurfaceFromLayers();
    bool AddObstaclePiece(const Vec3& centre, const Vec3& halfExtents, float yaw,
                          std::vector<uint32_t>& refs);
    bool EnsureCrowd(int capacity, float radius);
    void DestroyCrowd();

    std::shared_ptr<const NavMeshBuild> m_build;
    uint32_t m_id;
    float m_surfaceLift = 0.0f;
    std::unique_ptr<Support> m_support;
    dtNavMesh* m_navMesh = nullptr;
    dtTileCache* m_tileCache = nullptr;
    dtNavMeshQuery* m_query = nullptr;
    dtCrowd* m_crowd = nullptr;
    int m_crowdCapacity = 0;
    float m_crowdRadius = 0.0f;
    std::vector<NavMeshAgent*> m_slots;  // by crowd index
    size_t m_agentCount = 0;
    bool m_tileCacheBusy = false;
};

}  // namespace engine
