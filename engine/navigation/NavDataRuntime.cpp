/*
 * Sets up and runs the Detour objects of one navigation data instance. Create loads the build's
 * compressed layers into a tile cache, fills the nav mesh from finished tiles or from those
 * layers, and then attaches a query. Obstacle calls only queue work and mark the tile cache busy;
 * UpdateTileCache later rebuilds the affected tiles in the same nav mesh that queries and the
 * crowd use. The crowd is made when the first agent is added and is replaced by a larger one on
 * demand, which renews the crowd indices stored in the agents.
 */
#include "engine/navigation/NavDataRuntime.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/navigation/NavLayerCompressor.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBuild.h"

namespace engine {
namespace {

constexpr unsigned short kWalkableFlag = 0x01;
constexpr unsigned char kGroundArea = 0;
// Size of the query's node pool. A path search that runs out of nodes gives a partial path, so
// very long routes depend on this number.
constexpr int kQueryNodes = 2048;
constexpr int kMaxObstacles = 256;
constexpr int kInitialCrowdCapacity = 32;
// A floor for the crowd's radius, so that small agents of differing sizes do not each force a new
// crowd in EnsureCrowd.
constexpr float kMinCrowdRadius = 1.0f;
constexpr int kMaxTileStepsPerUpdate = 32;
// Bounds the flush loop in WithRoomForRequest, so it ends even if the tile cache never reports
// that it is up to date.
constexpr int kMaxFlushSteps = 4096;
constexpr int kMaxObstaclePieces = 64;
constexpr size_t kArenaBytes = 256 * 1024;

// Scratch memory of one tile rebuild: carved from one block, released all at once when the tile
// cache starts the next tile; requests beyond the block go to the heap until then.
class ArenaAllocator final : public dtTileCacheAlloc {
public:
    ArenaAllocator() : m_block(kArenaBytes) { m_overflow.reserve(16); }
    ~ArenaAllocator() override { ReleaseOverflow(); }

    void reset() override {
        m_top = 0;
        ReleaseOverflow();
    }
    void* alloc(const size_t size) override {
        // Rounds up to a multiple of 16 so the next block starts at an aligned offset: 20 bytes
        // take 32, and 32 stay 32.
        const size_t aligned = (size + 15) & ~static_cast<size_t>(15);
        if (m_top + aligned <= m_block.size()) {
            void* memory = m_block.data() + m_top;
            m_top += aligned;
            return memory;
        }
        void* memory = dtAlloc(size, DT_ALLOC_TEMP);
        if (memory) m_overflow.push_back(memory);
        return memory;
    }
    // Does nothing on purpose: arena memory comes back as a whole in reset, and heap blocks are
    // listed in m_overflow, so freeing one here would free it twice.
    void free(void* /*memory*/) override {}

private:
    void ReleaseOverflow() {
        for (void* memory : m_overflow) dtFree(memory);
        m_overflow.clear();
    }

    std::vector<unsigned char> m_block;
    size_t m_top = 0;
    std::vector<void*> m_overflow;
};

// Every rebuilt polygon is walkable ground; without a flag the query filter would skip it.
class SurfaceFlags final : public dtTileCacheMeshProcess {
public:
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                 unsigned short* polyFlags) override {
        for (int i = 0; i < params->polyCount; ++i) {
            // Polygons of the null area get no flags, so the filter, which asks for kWalkableFlag,
            // passes over them.
            if (polyAreas[i] == DT_TILECACHE_NULL_AREA) {
                polyFlags[i] = 0;
                continue;
            }
            polyAreas[i] = kGroundArea;
            polyFlags[i] = kWalkableFlag;
        }
    }
};

// Detour releases tile data with dtFree once it owns it, so the copy has to come from dtAlloc and
// not from new or a vector. Returns null when the allocation fails.
unsigned char* CopyToDetour(const std::vector<uint8_t>& bytes) {
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(bytes.size()), DT_ALLOC_PERM));
    if (copy) std::memcpy(copy, bytes.data(), bytes.size());
    return copy;
}

// Runs one tile cache request, flushing the request queue once when it is full.
template <typename Request>
dtStatus WithRoomForRequest(dtTileCache& cache, dtNavMesh& navMesh, Request&& request) {
    // Other failures, such as no free obstacle slot, are returned at once, because flushing is
    // meant only for a full queue. The request may run twice, so it must have no lasting effect
    // when it fails.
    dtStatus status = request();
    if (!dtStatusDetail(status, DT_BUFFER_TOO_SMALL)) return status;
    bool upToDate = false;
    for (int i = 0; i < kMaxFlushSteps && !upToDate; ++i) cache.update(0.0f, &navMesh, &upToDate);
    return request();
}

}  // namespace

// The tile cache keeps raw pointers to the allocator and the surface flags, so this object must
// outlive it and must not move. Holding it by pointer also keeps the Detour types out of the
// header.
struct NavDataRuntime::Support {
    ArenaAllocator allocator;
    SurfaceFlags surfaceFlags;
    dtQueryFilter filter;
};

NavDataRuntime::NavDataRuntime(std::shared_ptr<const NavMeshBuild> build, uint32_t id)
    : m_build(std::move(build)), m_id(id), m_support(std::make_unique<Support>()) {
    if (m_build) m_surfaceLift = m_build->surfaceLift;
    m_support->filter.setIncludeFlags(kWalkableFlag);
    m_support->filter.setExcludeFlags(0);
}

// Users of the surface are freed before the surface. m_support is a member and goes after this
// body, so the allocator still exists while the tile cache is freed. The Detour free functions
// accept null, which covers an instance without surface.
NavDataRuntime::~NavDataRuntime() {
    DestroyCrowd();
    dtFreeNavMeshQuery(m_query);
    dtFreeTileCache(m_tileCache);
    dtFreeNavMesh(m_navMesh);
}

std::unique_ptr<NavDataRuntime> NavDataRuntime::Create(std::shared_ptr<const NavMeshBuild> build, uint32_t id,
                                                       bool buildSurface) {
    std::unique_ptr<NavDataRuntime> runtime(new NavDataRuntime(std::move(build), id));
    // A null or empty build skips the setup and is no error. After a failed setup the pointers are
    // freed and set to null, so hasSurface() turns false and the destructor does not free them
    // again; the caller still gets an instance.
    if (runtime->m_build && !runtime->m_build->empty() && !runtime->Initialise(buildSurface)) {
        Log::Error("navigation: could not set up navigation data {} (its surface is left out)", id);
        runtime->DestroyCrowd();
        dtFreeNavMeshQuery(runtime->m_query);
        dtFreeTileCache(runtime->m_tileCache);
        dtFreeNavMesh(runtime->m_navMesh);
        runtime->m_query = nullptr;
        runtime->m_tileCache = nullptr;
        runtime->m_navMesh = nullptr;
    }
    return runtime;
}

// The order matters: the nav mesh must exist before tiles are added, the layers must be in the
// tile cache before a surface can be built from them, and the query is bound to the finished mesh.
// Any false return leaves partly made objects for Create to free.
bool NavDataRuntime::Initialise(bool buildSurface) {
    const NavMeshBuild& build = *m_build;
    const NavMeshBuildSettings& settings = build.settings;

    dtNavMeshParams meshParams{};
    std::copy(build.origin, build.origin + 3, meshParams.orig);
    meshParams.tileWidth = build.tileWorldSize();
    meshParams.tileHeight = build.tileWorldSize();
    meshParams.maxTiles = build.maxTiles;
    meshParams.maxPolys = build.maxPolysPerTile;
    m_navMesh = dtAllocNavMesh();
    if (!m_navMesh || dtStatusFailed(m_navMesh->init(&meshParams))) return false;

    dtTileCacheParams cacheParams{};
    std::copy(build.origin, build.origin + 3, cacheParams.orig);
    cacheParams.cs = settings.cellSize;
    cacheParams.ch = settings.cellHeight;
    cacheParams.width = settings.tileSize;
    cacheParams.height = settings.tileSize;
    cacheParams.walkableHeight = settings.agentHeight;
    cacheParams.walkableRadius = settings.agentRadius;
    cacheParams.walkableClimb = settings.agentMaxClimb;
    // How far, in cells, a simplified tile outline may stray from the raw one; larger values give
    // fewer polygons but rougher edges.
    cacheParams.maxSimplificationError = 1.3f;
    // Two slots per layer, so the cache has room for twice the layers that AddLayers puts in.
    cacheParams.maxTiles = static_cast<int>(build.layers.size()) * 2;
    cacheParams.maxObstacles = kMaxObstacles;
    m_tileCache = dtAllocTileCache();
    if (!m_tileCache || dtStatusFailed(m_tileCache->init(&cacheParams, &m_support->allocator,
                                                         &LayerCompressor(), &m_support->surfaceFlags)))
        return false;

    if (!AddLayers()) return false;
    if (!(buildSurface ? BuildSurfaceFromLayers() : AddSurfaceTiles())) return false;

    m_query = dtAllocNavMeshQuery();
    return m_query && dtStatusSucceed(m_query->init(m_navMesh, kQueryNodes));
}

bool NavDataRuntime::AddLayers() {
    for (const std::vector<uint8_t>& layer : m_build->layers) {
        unsigned char* data = CopyToDetour(layer);
        if (!data) return false;
        const dtStatus status =
            m_tileCache->addTile(data, static_cast<int>(layer.size()), DT_COMPRESSEDTILE_FREE_DATA, nullptr);
        // Ownership passes to the tile cache only when addTile succeeds; after a failure the copy
        // is still ours to free.
        if (dtStatusFailed(status)) {
            dtFree(data);
            return false;
        }
    }
    return true;
}

bool NavDataRuntime::AddSurfaceTiles() {
    for (const std::vector<uint8_t>& tile : m_build->surface) {
        // The nav mesh writes its links into the tile data, so it needs a copy of its own; the
        // build is const and may be shared with other instances.
        unsigned char* data = CopyToDetour(tile);
        if (!data) return false;
        if (dtStatusFailed(
                m_navMesh->addTile(data, static_cast<int>(tile.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            return false;
        }
    }
    return true;
}

bool NavDataRuntime::BuildSurfaceFromLayers() {
    for (int z = 0; z < m_build->tilesZ; ++z) {
        for (int x = 0; x < m_build->tilesX; ++x) {
            if (dtStatusFailed(m_tileCache->buildNavMeshTilesAt(x, z, m_navMesh))) return false;
        }
    }
    return true;
}

std::vector<std::vector<uint8_t>> NavDataRuntime::CopySurfaceTiles() const {
    std::vector<std::vector<uint8_t>> tiles;
    if (!m_navMesh) return tiles;
    const dtNavMesh& navMesh = *m_navMesh;
    for (int i = 0; i < navMesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = navMesh.getTile(i);
        // Slots without a header are unused, so the result can hold fewer tiles than
        // getMaxTiles().
        if (!tile || !tile->header || tile->dataSize <= 0) continue;
        tiles.emplace_back(tile->data, tile->data + tile->dataSize);
    }
    return tiles;
}

const dtQueryFilter* NavDataRuntime::filter() const {
    return &m_support->filter;
}

bool NavDataRuntime::FindNearest(const Vec3& position, const Vec3& halfExtents, Vec3* nearest,
                                 uint32_t* polyRef) const {
    if (!m_query) return false;
    dtPolyRef ref = 0;
    float point[3];
    // Objects stand on the original tops while the surface lies m_surfaceLift higher, so the
    // search box moves up by the same amount. With a lift of 0.1, an object at y 2.0 is searched
    // around 2.1. The point found is not lowered again.
    const Vec3 lifted = position + Vec3(0.0f, m_surfaceLift, 0.0f);
    const dtStatus status =
        m_query->findNearestPoly(&lifted.x, &halfExtents.x, &m_support->filter, &ref, point);
    // Detour reports success even when no polygon lies in the box, and then leaves the reference
    // at 0. Both outputs stay untouched on failure.
    if (dtStatusFailed(status) || ref == 0) return false;
    if (nearest) *nearest = Vec3(point[0], point[1], point[2]);
    if (polyRef) *polyRef = ref;
    return true;
}

// Compares only x and z, and boxes that just touch count as overlapping. The surface check comes
// first because m_build may be null without one.
bool NavDataRuntime::OverlapsHorizontally(const Vec3& min, const Vec3& max) const {
    if (!hasSurface()) return false;
    const NavMeshBuild& build = *m_build;
    return min.x <= build.boundsMax[0] && max.x >= build.boundsMin[0] && min.z <= build.boundsMax[2] &&
           max.z >= build.boundsMin[2];
}

bool NavDataRuntime::AddObstacle(const Vec3& centre, const Vec3& halfExtents, float yaw,
                                 std::vector<uint32_t>& refs) {
    if (!m_tileCache) return false;
    const NavMeshBuildSettings& settings = m_build->settings;
    // Agents keep their centre on the surface: widen the cut by their radius so their bodies stay
    // clear of the box, and reach down by a step so a box standing on the floor cuts it.
    const float climb = settings.agentMaxClimb;
    // Adding half a climb to the half height and lowering the centre by the same half keeps the
    // top in place and moves the bottom down a full climb. With a climb of 0.4, a box from y 0 to
    // 2 cuts from -0.4 to 2.
    const Vec3 half = halfExtents + Vec3(settings.agentRadius, 0.5f * climb, settings.agentRadius);
    const Vec3 middle = centre - Vec3(0.0f, 0.5f * climb, 0.0f);
    // The tile cache cuts at most 8 tiles per obstacle: split big boxes into pieces of at most a
    // tile (half a tile when turned) so every piece touches 4 tiles or fewer.
    const bool turned = std::abs(yaw) > 1e-4f;
    const float pieceSize = m_build->tileWorldSize() * (turned ? 0.5f : 1.0f);
    // A widened box 25 long on tiles of 10 gives 3 pieces of about 8.33 each; the lower bound of 1
    // keeps a very thin box as one piece.
    int countX = std::max(1, static_cast<int>(std::ceil(2.0f * half.x / pieceSize)));
    int countZ = std::max(1, static_cast<int>(std::ceil(2.0f * half.z / pieceSize)));
    if (countX * countZ > kMaxObstaclePieces) {
        Log::Warn("navigation: obstacle of {:.1f} x {:.1f} m is too large to cut completely", 2 * half.x,
                  2 * half.z);
        // The pieces still cover the whole box after this limit, but each may now touch more tiles
        // than the cache handles, and the surplus tiles stay uncut.
        countX = std::min(countX, 8);
        countZ = std::min(countZ, 8);
    }
    // Local x and z of the box in world space, in the tile cache's sense of the turn.
    const float c = std::cos(yaw);
    const float s = std::sin(yaw);
    // At a yaw of 90 degrees the local x axis points along world -z and the local z axis along
    // world +x. Flipping a sign would place the pieces of a turned box away from where each one is
    // rotated to.
    const Vec3 axisX(c, 0.0f, -s);
    const Vec3 axisZ(s, 0.0f, c);
    const Vec3 pieceHalf(half.x / countX, half.y, half.z / countZ);
    bool allAdded = true;
    for (int ix = 0; ix < countX; ++ix) {
        for (int iz = 0; iz < countZ; ++iz) {
            // Centre of piece ix measured from the box centre. For a half size of 12.5 in 3 pieces
            // the offsets are about -8.33, 0 and 8.33.
            const float offsetX = (2.0f * ix + 1.0f) * pieceHalf.x - half.x;
            const float offsetZ = (2.0f * iz + 1.0f) * pieceHalf.z - half.z;
            const Vec3 pieceCentre = middle + axisX * offsetX + axisZ * offsetZ;
            // The call stands left of && so that the remaining pieces are still tried after one is
            // refused. Accepted pieces are in refs even when the result is false, so the caller
            // can remove them.
            allAdded = AddObstaclePiece(pieceCentre, pieceHalf, turned ? yaw : 0.0f, refs) && allAdded;
        }
    }
    return allAdded;
}

bool NavDataRuntime::AddObstaclePiece(const Vec3& centre, const Vec3& halfExtents, float yaw,
                                      std::vector<uint32_t>& refs) {
    dtObstacleRef ref = 0;
    const dtStatus status = WithRoomForRequest(*m_tileCache, *m_navMesh, [&] {
        // An exact comparison is enough, since AddObstacle passes a literal 0 for boxes that are
        // not turned. Those take the axis-aligned form, given by corners instead of centre and
        // half extents.
        if (yaw == 0.0f) {
            const Vec3 min = centre - halfExtents;
            const Vec3 max = centre + halfExtents;
            return m_tileCache->addBoxObstacle(&min.x, &max.x, &ref);
        }
        return m_tileCache->addBoxObstacle(&centre.x, &halfExtents.x, yaw, &ref);
    });
    if (dtStatusFailed(status)) {
        Log::Warn("navigation: the tile cache refused an obstacle (at most {} per data)", kMaxObstacles);
        return false;
    }
    refs.push_back(ref);
    m_tileCacheBusy = true;
    return true;
}

// Only queues the removals: the holes stay in the surface until UpdateTileCache has rebuilt the
// tiles.
void NavDataRuntime::RemoveObstacles(const std::vector<uint32_t>& refs) {
    if (!m_tileCache) return;
    for (const uint32_t ref : refs) {
        WithRoomForRequest(*m_tileCache, *m_navMesh, [&] { return m_tileCache->removeObstacle(ref); });
    }
    if (!refs.empty()) m_tileCacheBusy = true;
}

// Each update call handles at most one tile, so a large change is spread over several calls of
// this method. The result counts update calls, including the one that reports completion: done on
// the third gives 3, while 32 without completion gives 32 and leaves the busy flag set for next
// time.
int NavDataRuntime::UpdateTileCache() {
    if (!m_tileCacheBusy || !m_tileCache) return 0;
    int steps = 0;
    for (; steps < kMaxTileStepsPerUpdate; ++steps) {
        bool upToDate = false;
        m_tileCache->update(0.0f, m_navMesh, &upToDate);
        if (upToDate) {
            m_tileCacheBusy = false;
            return steps + 1;
        }
    }
    return steps;
}

void NavDataRuntime::FillAgentParams(const NavMeshAgent& agent, dtCrowdAgentParams& params) {
    const NavMeshAgentSettings& settings = agent.settings();
    params = dtCrowdAgentParams{};
    params.radius = settings.radius;
    params.height = settings.height;
    params.maxAcceleration = settings.acceleration;
    params.maxSpeed = settings.speed;
    // Both ranges grow with the agent: a radius of 0.5 looks 6 units around for neighbours and 15
    // along the path for shortcuts.
    params.collisionQueryRange = settings.radius * 12.0f;
    params.pathOptimizationRange = settings.radius * 30.0f;
    params.separationWeight = 2.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    // Type 0 in both fields refers to the avoidance settings and the filter that EnsureCrowd puts
    // into slot 0.
    params.obstacleAvoidanceType = 0;
    params.queryFilterType = 0;
    params.userData = const_cast<NavMeshAgent*>(&agent);
}

// A Detour crowd fixes its agent limit and largest radius at init, so growing means building a new
// one and moving the members over. Callers must treat crowd indices and agent pointers read before
// this call as stale.
bool NavDataRuntime::EnsureCrowd(int capacity, float radius) {
    if (m_crowd && capacity <= m_crowdCapacity && radius <= m_crowdRadius) return true;
    // Computed before DestroyCrowd zeroes the old values. The first crowd holds 32 and a 33rd
    // agent raises it to 64; a rebuild for radius alone doubles the capacity too.
    const int newCapacity = std::max({capacity, kInitialCrowdCapacity, m_crowdCapacity * 2});
    const float newRadius = std::max({radius, kMinCrowdRadius, m_crowdRadius});
    // Keep the members walking: carry their positions and velocities into the new crowd.
    struct Member {
        NavMeshAgent* agent;
        float position[3];
        float velocity[3];
    };
    std::vector<Member> members;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (!m_slots[i]) continue;
        // Slots are filled only while a crowd exists, so the first call finds none and never
        // touches the null m_crowd. The values are copied because the agent data dies with the old
        // crowd.
        const dtCrowdAgent* old = m_crowd->getAgent(static_cast<int>(i));
        Member member{m_slots[i], {}, {}};
        dtVcopy(member.position, old->npos);
        dtVcopy(member.velocity, old->vel);
        members.push_back(member);
    }
    DestroyCrowd();
    m_crowd = dtAllocCrowd();
    if (!m_crowd || !m_crowd->init(newCapacity, newRadius, m_navMesh)) {
        Log::Error("navigation: could not create a crowd of {} agents", newCapacity);
        DestroyCrowd();
        m_slots.clear();
        m_agentCount = 0;
        // The slots and the count are cleared first, so the members are told only once this object
        // no longer lists them.
        for (const Member& member : members) member.agent->OnDetached();
        return false;
    }
    dtObstacleAvoidanceParams avoidance = *m_crowd->getObstacleAvoidanceParams(0);
    // Starts from the preset's defaults and changes only how velocities are sampled; more depth
    // means more refinement passes for each agent and step.
    avoidance.velBias = 0.5f;
    avoidance.adaptiveDivs = 7;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 3;
    m_crowd->setObstacleAvoidanceParams(0, &avoidance);
    *m_crowd->getEditableFilter(0) = m_support->filter;
    m_crowdCapacity = newCapacity;
    m_crowdRadius = newRadius;
    m_slots.assign(static_cast<size_t>(newCapacity), nullptr);
    for (const Member& member : members) {
        dtCrowdAgentParams params;
        FillAgentParams(*member.agent, params);
        // Members fill the new crowd from the front, so former indices 0, 2 and 5 become 0, 1 and
        // 2. One that cannot be added is dropped from the count and told so.
        const int index = m_crowd->addAgent(member.position, &params);
        if (index < 0) {
            --m_agentCount;
            member.agent->OnDetached();
            continue;
        }
        // Set after addAgent, which starts an agent with zero velocity; otherwise the members
        // would stop for a moment at each regrowth.
        dtVcopy(m_crowd->getEditableAgent(index)->vel, member.velocity);
        m_slots[static_cast<size_t>(index)] = member.agent;
        member.agent->m_crowdIndex = index;
        // The new crowd has no move target for anyone, so members with a destination are marked to
        // have it requested again.
        member.agent->m_destinationDirty = member.agent->m_hasDestination;
    }
    return true;
}

// Leaves m_slots and m_agentCount alone; EnsureCrowd, which needs them for the move, resets them
// itself.
void NavDataRuntime::DestroyCrowd() {
    dtFreeCrowd(m_crowd);
    m_crowd = nullptr;
    m_crowdCapacity = 0;
    m_crowdRadius = 0.0f;
}

// Even when this returns -1, the crowd may already have been regrown and the other agents' indices
// renewed.
int NavDataRuntime::AddAgent(NavMeshAgent& agent, const Vec3& position) {
    if (!hasSurface()) return -1;
    if (!EnsureCrowd(static_cast<int>(m_agentCount) + 1, agent.radius())) return -1;
    dtCrowdAgentParams params;
    FillAgentParams(agent, params);
    const int index = m_crowd->addAgent(&position.x, &params);
    if (index < 0) return -1;
    // Detour hands out an index even when no polygon lies near the position and marks the agent
    // invalid, so that agent is taken out again before a slot is recorded.
    if (m_crowd->getAgent(index)->state == DT_CROWDAGENT_STATE_INVALID) {
        m_crowd->removeAgent(index);
        return -1;
    }
    m_slots[static_cast<size_t>(index)] = &agent;
    ++m_agentCount;
    return index;
}

void NavDataRuntime::RemoveAgent(int index) {
    // The slot check makes a second removal of the same index do nothing, so the count drops once
    // per agent.
    if (!m_crowd || index < 0 || index >= m_crowdCapacity || !m_slots[static_cast<size_t>(index)]) return;
    m_crowd->removeAgent(index);
    m_slots[static_cast<size_t>(index)] = nullptr;
    --m_agentCount;
}

void NavDataRuntime::UpdateAgentParameters(NavMeshAgent& agent) {
    if (!m_crowd || agent.m_crowdIndex < 0) return;
    // Passing the present count means only the radius can trigger a rebuild. The agent's index is
    // read again below, since a rebuild may have changed it.
    if (agent.radius() > m_crowdRadius && !EnsureCrowd(static_cast<int>(m_agentCount), agent.radius()))
        return;
    dtCrowdAgentParams params;
    FillAgentParams(agent, params);
    m_crowd->updateAgentParameters(agent.m_crowdIndex, &params);
}

void NavDataRuntime::StepCrowd(float deltaTime) {
    if (m_crowd && m_agentCount > 0) m_crowd->update(deltaTime, nullptr);
}

}  // namespace engine
