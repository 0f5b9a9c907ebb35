#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <optional>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"
#include "engine/navigation/NavDataRuntime.h"
#include "engine/navigation/NavLayerCompressor.h"
#include "engine/navigation/NavMeshBuild.h"
#include "engine/navigation/NavTileShapes.h"

namespace engine {
namespace {

constexpr int kMaxTiles = 4096;    // tiles (across by along) one build may cover
constexpr int kMaxTileBits = 12;   // leaves 10 bits (1024 polygons) per surface tile
constexpr int kMaxTileSize = 200;  // cells; a layer with its border must fit in 255
constexpr float kMinCellSize = 0.01f;
constexpr unsigned kMaxWorkers = 8;
constexpr int kTilesPerWorker = 8;  // fewer tiles than this per thread are not worth a thread

// The triangles of every box, with their walkable flags and horizontal bounds.
struct Geometry {
    std::vector<float> vertices;
    std::vector<int> triangles;
    std::vector<unsigned char> areas;
    std::vector<std::array<float, 4>> bounds;  // min x, min z, max x, max z
    Vec3 min{0.0f};
    Vec3 max{0.0f};
};

// Recast's config for one tile of the settings.
struct TileConfig {
    float cellSize = 0.0f;
    float cellHeight = 0.0f;
    float slope = 0.0f;
    int walkableHeight = 0;
    int walkableClimb = 0;
    int walkableRadius = 0;
    int borderSize = 0;
    int tileSize = 0;
    int gridSize = 0;  // tile plus border on both sides
};

void AddTriangle(Geometry& geometry, int base, int a, int b, int c, const Vec3& outward,
                 const std::array<Vec3, 8>& corners) {
    // Recast walks a triangle whose normal cross(b - a, c - a) points up: face every side out.
    if (glm::dot(glm::cross(corners[b] - corners[a], corners[c] - corners[a]), outward) < 0.0f)
        std::swap(b, c);
    geometry.triangles.insert(geometry.triangles.end(), {base + a, base + b, base + c});
    const Vec3& pa = corners[a];
    const Vec3& pb = corners[b];
    const Vec3& pc = corners[c];
    geometry.bounds.push_back({std::min({pa.x, pb.x, pc.x}), std::min({pa.z, pb.z, pc.z}),
                               std::max({pa.x, pb.x, pc.x}), std::max({pa.z, pb.z, pc.z})});
}

void AddBox(Geometry& geometry, const NavMeshBox& box) {
    const Vec3 half = box.size * 0.5f;
    const Quat rotation = glm::normalize(box.rotation);
    std::array<Vec3, 8> corners;
    for (int i = 0; i < 8; ++i) {
        const Vec3 local((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
        corners[i] = box.centre + rotation * local;
    }
    const int base = static_cast<int>(geometry.vertices.size() / 3);
    for (const Vec3& corner : corners) {
        geometry.vertices.insert(geometry.vertices.end(), {corner.x, corner.y, corner.z});
        geometry.min = glm::min(geometry.min, corner);
        geometry.max = glm::max(geometry.max, corner);
    }
    // Faces by corner bits (x = 1, y = 2, z = 4), each a quad in cyclic order.
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (const auto& face : kFaces) {
        const Vec3 faceCentre =
            (corners[face[0]] + corners[face[1]] + corners[face[2]] + corners[face[3]]) * 0.25f;
        const Vec3 outward = faceCentre - box.centre;
        AddTriangle(geometry, base, face[0], face[1], face[2], outward, corners);
        AddTriangle(geometry, base, face[0], face[2], face[3], outward, corners);
    }
}

Geometry CollectGeometry(const std::vector<NavMeshBox>& boxes, const NavMeshBuildSettings& settings) {
    Geometry geometry;
    geometry.min = Vec3(INFINITY);
    geometry.max = Vec3(-INFINITY);
    for (const NavMeshBox& box : boxes) AddBox(geometry, box);
    const int triangleCount = static_cast<int>(geometry.triangles.size() / 3);
    geometry.areas.assign(static_cast<size_t>(triangleCount), RC_NULL_AREA);
    rcContext context(false);
    rcMarkWalkableTriangles(&context, settings.agentMaxSlope, geometry.vertices.data(),
                            static_cast<int>(geometry.vertices.size() / 3), geometry.triangles.data(),
                            triangleCount, geometry.areas.data());
    return geometry;
}

TileConfig MakeTileConfig(const NavMeshBuildSettings& settings) {
    TileConfig config;
    config.cellSize = settings.cellSize;
    config.cellHeight = settings.cellHeight;
    config.slope = settings.agentMaxSlope;
    config.walkableHeight =
        std::max(3, static_cast<int>(std::ceil(settings.agentHeight / settings.cellHeight)));
    config.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / settings.cellHeight));
    config.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / settings.cellSize));
    config.borderSize = config.walkableRadius + 3;
    config.tileSize = settings.tileSize;
    config.gridSize = settings.tileSize + 2 * config.borderSize;
    return config;
}

using Blobs = std::vector<std::vector<uint8_t>>;

// The corners of one tile's field, its border included.
struct TileBounds {
    float min[3];
    float max[3];
};

TileBounds BoundsOf(const TileConfig& config, int tileX, int tileZ, const NavMeshBuild& build) {
    const float tileWorld = build.tileWorldSize();
    const float border = static_cast<float>(config.borderSize) * config.cellSize;
    return {{build.origin[0] + tileX * tileWorld - border, build.boundsMin[1],
             build.origin[2] + tileZ * tileWorld - border},
            {build.origin[0] + (tileX + 1) * tileWorld + border, build.boundsMax[1],
             build.origin[2] + (tileZ + 1) * tileWorld + border}};
}

// A layer's bounds across the ground: the tile's field less its border, contracted as the layer
// builder contracts it.
void PlaceLayer(const TileConfig& config, const TileBounds& tile, float min[3], float max[3]) {
    const float border = static_cast<float>(config.borderSize) * config.cellSize;
    for (const int axis : {0, 2}) {
        min[axis] = tile.min[axis] + border;
        max[axis] = tile.max[axis] - border;
    }
}

// Whether the layers lie where PlaceLayer puts them, so a later tile may take them and be placed
// by it.
bool PlacedAsBuilt(const TileConfig& config, const TileBounds& tile, const NavTileShapes::Layers& layers) {
    return std::all_of(layers.begin(), layers.end(), [&](const NavTileLayer& layer) {
        float min[3];
        float max[3];
        PlaceLayer(config, tile, min, max);
        return min[0] == layer.boundsMin[0] && min[2] == layer.boundsMin[2] && max[0] == layer.boundsMax[0] &&
               max[2] == layer.boundsMax[2];
    });
}

// The triangles whose bounds reach into the tile, with their areas.
void TrianglesIn(const Geometry& geometry, const TileBounds& tile, std::vector<int>& triangles,
                 std::vector<unsigned char>& areas) {
    for (size_t i = 0; i < geometry.bounds.size(); ++i) {
        const auto& b = geometry.bounds[i];
        if (b[0] > tile.max[0] || b[2] < tile.min[0] || b[1] > tile.max[2] || b[3] < tile.min[2]) continue;
        triangles.insert(triangles.end(), geometry.triangles.begin() + 3 * i,
                         geometry.triangles.begin() + 3 * i + 3);
        areas.push_back(geometry.areas[i]);
    }
}

// Filters the rasterised field, compacts, erodes and layers it; nothing when a step failed.
std::optional<NavTileShapes::Layers> LayersOfField(rcContext& context, const TileConfig& config,
                                                   rcHeightfield& solid) {
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcHeightfieldLayerSet* set = rcAllocHeightfieldLayerSet();
    std::optional<NavTileShapes::Layers> layers;
    if (compact && set) {
        rcFilterLowHangingWalkableObstacles(&context, config.walkableClimb, solid);
        rcFilterLedgeSpans(&context, config.walkableHeight, config.walkableClimb, solid);
        rcFilterWalkableLowHeightSpans(&context, config.walkableHeight, solid);
        if (rcBuildCompactHeightfield(&context, config.walkableHeight, config.walkableClimb, solid,
                                      *compact) &&
            rcErodeWalkableArea(&context, config.walkableRadius, *compact) &&
            rcBuildHeightfieldLayers(&context, *compact, config.borderSize, config.walkableHeight, *set))
            layers = NavTileShapes::LayersOf(*set);
    }
    rcFreeHeightfieldLayerSet(set);
    rcFreeCompactHeightfield(compact);
    return layers;
}

// Compresses a tile's layers into the tile cache's blobs; taken layers (made for another tile with
// the same field) are placed across this one.
bool CompressLayers(const TileConfig& config, const TileBounds& tile, int tileX, int tileZ,
                    const NavTileShapes::Layers& layers, bool taken, Blobs& out) {
    for (size_t i = 0; i < layers.size(); ++i) {
        const NavTileLayer& layer = layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tileX;
        header.ty = tileZ;
        header.tlayer = static_cast<int>(i);
        dtVcopy(header.bmin, layer.boundsMin);
        dtVcopy(header.bmax, layer.boundsMax);
        if (taken) PlaceLayer(config, tile, header.bmin, header.bmax);
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minX);
        header.maxx = static_cast<unsigned char>(layer.maxX);
        header.miny = static_cast<unsigned char>(layer.minZ);
        header.maxy = static_cast<unsigned char>(layer.maxZ);
        header.hmin = static_cast<unsigned short>(layer.minHeight);
        header.hmax = static_cast<unsigned short>(layer.maxHeight);
        unsigned char* data = nullptr;
        int size = 0;
        const bool ok = dtStatusSucceed(dtBuildTileCacheLayer(&LayerCompressor(), &header,
                                                              layer.heights.data(), layer.areas.data(),
                                                              layer.connections.data(), &data, &size));
        if (ok) out.emplace_back(data, data + size);
        dtFree(data);
        if (!ok) return false;
    }
    return true;
}

// Rasterises one tile, takes the layers of an earlier tile with the same field or else filters and
// layers it, then compresses its layers into out. Thread-safe: it only reads the geometry and the
// build's placement, and the shapes lock themselves.
bool BuildTileLayers(const Geometry& geometry, const TileConfig& config, int tileX, int tileZ,
                     const NavMeshBuild& build, NavTileShapes* shapes, Blobs& out) {
    const TileBounds tile = BoundsOf(config, tileX, tileZ, build);
    std::vector<int> triangles;
    std::vector<unsigned char> areas;
    TrianglesIn(geometry, tile, triangles, areas);
    if (triangles.empty()) return true;

    rcContext context(false);
    rcHeightfield* solid = rcAllocHeightfield();
    const bool rasterised =
        solid &&
        rcCreateHeightfield(&context, *solid, config.gridSize, config.gridSize, tile.min, tile.max,
                            config.cellSize, config.cellHeight) &&
        rcRasterizeTriangles(&context, geometry.vertices.data(),
                             static_cast<int>(geometry.vertices.size() / 3), triangles.data(), areas.data(),
                             static_cast<int>(areas.size()), *solid, config.walkableClimb);
    std::shared_ptr<const NavTileShapes::Layers> layers;
    bool taken = false;
    if (rasterised) {
        if (shapes) {
            layers = shapes->Find(*solid);
            taken = layers != nullptr;
        }
        if (!layers) {
            // The columns before the filters change them.
            NavTileShapes::Columns columns;
            if (shapes) columns = NavTileShapes::ColumnsOf(*solid);
            if (auto built = LayersOfField(context, config, *solid)) {
                layers = std::make_shared<const NavTileShapes::Layers>(std::move(*built));
                if (shapes && PlacedAsBuilt(config, tile, *layers)) shapes->Add(std::move(columns), layers);
            }
        }
    }
    rcFreeHeightField(solid);
    return layers && CompressLayers(config, tile, tileX, tileZ, *layers, taken, out);
}

bool SettingsUsable(const NavMeshBuildSettings& s) {
    const bool finite = std::isfinite(s.cellSize) && std::isfinite(s.cellHeight) &&
                        std::isfinite(s.agentHeight) && std::isfinite(s.agentRadius) &&
                        std::isfinite(s.agentMaxClimb) && std::isfinite(s.agentMaxSlope);
    return finite && s.cellSize >= kMinCellSize && s.cellHeight >= kMinCellSize && s.agentHeight > 0.0f &&
           s.agentRadius >= 0.0f && s.agentMaxClimb >= 0.0f && s.agentMaxSlope > 0.0f &&
           s.agentMaxSlope < 90.0f && s.tileSize >= 8 && s.tileSize <= kMaxTileSize;
}

// The cores this process may run on (a process pinned to one core gains nothing from helpers that
// only take turns with it).
unsigned UsableCores() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0) return std::max(1, CPU_COUNT(&allowed));
    return std::max(1u, std::thread::hardware_concurrency());
}

// Builds every tile's layers, spread over worker threads; false when a tile failed.
bool BuildAllLayers(const Geometry& geometry, const TileConfig& config, TileReuse reuse,
                    NavMeshBuild& build) {
    const int tileCount = build.tilesX * build.tilesZ;
    std::vector<Blobs> perTile(static_cast<size_t>(tileCount));
    NavTileShapes shapes;
    NavTileShapes* shared = reuse == TileReuse::SameFields ? &shapes : nullptr;
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    auto work = [&] {
        for (int tile = next++; tile < tileCount && !failed; tile = next++) {
            if (!BuildTileLayers(geometry, config, tile % build.tilesX, tile / build.tilesX, build, shared,
                                 perTile[static_cast<size_t>(tile)]))
                failed = true;
        }
    };
    const unsigned hardware = UsableCores();
    const unsigned wanted = static_cast<unsigned>(std::max(1, tileCount / kTilesPerWorker));
    const unsigned helpers = std::min({hardware, kMaxWorkers, wanted}) - 1;
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (unsigned i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the ones started (and this one) do the rest
        }
    }
    work();
    for (std::thread& thread : threads) thread.join();
    build.tilesReused = shapes.reused();
    if (failed) return false;
    for (Blobs& blobs : perTile) {
        for (auto& blob : blobs) build.layers.push_back(std::move(blob));
    }
    return true;
}

// Measures the surface lift on the largest upright box top, where the floor usually is; one cell
// when there is no such top to probe.
float MeasureSurfaceLift(const std::vector<NavMeshBox>& boxes, const NavDataRuntime& runtime) {
    const float cell = runtime.build().settings.cellHeight;
    const NavMeshBox* largest = nullptr;
    for (const NavMeshBox& box : boxes) {
        const Vec3 up = glm::normalize(box.rotation) * Vec3(0.0f, 1.0f, 0.0f);
        if (up.y < 0.9999f) continue;
        if (!largest || box.size.x * box.size.z > largest->size.x * largest->size.z) largest = &box;
    }
    if (!largest) return cell;
    const float top = largest->centre.y + 0.5f * largest->size.y;
    Vec3 hit;
    const Vec3 probe(largest->centre.x, top, largest->centre.z);
    if (!runtime.FindNearest(probe, Vec3(0.1f, 3.0f * cell, 0.1f), &hit)) return cell;
    const float lift = hit.y - top;
    return lift >= -0.01f && lift <= 2.0f * cell + 0.01f ? lift : cell;
}

int TileBitsFor(size_t layerCount) {
    int bits = 0;
    while ((size_t{1} << bits) < layerCount) ++bits;
    return bits;
}

}  // namespace

std::shared_ptr<const NavMeshBuild> BuildNavMesh(const std::vector<NavMeshBox>& boxes,
                                                 const NavMeshBuildSettings& settings, TileReuse reuse) {
    const auto started = std::chrono::steady_clock::now();
    auto build = std::make_shared<NavMeshBuild>();
    build->settings = settings;
    if (boxes.empty()) return build;
    if (!SettingsUsable(settings)) {
        Log::Error("navigation: build settings out of range (cell {} x {}, tile {} cells); no surface built",
                   settings.cellSize, settings.cellHeight, settings.tileSize);
        return build;
    }

    const Geometry geometry = CollectGeometry(boxes, settings);
    const float tileWorld = build->tileWorldSize();
    const Vec3 extent = geometry.max - geometry.min;
    const double tilesX = std::max(1.0, std::ceil(static_cast<double>(extent.x) / tileWorld));
    const double tilesZ = std::max(1.0, std::ceil(static_cast<double>(extent.z) / tileWorld));
    if (tilesX * tilesZ > kMaxTiles) {
        Log::Error(
            "navigation: walkable area of {:.0f} x {:.0f} m needs {:.0f} tiles (at most {}); no surface "
            "built",
            extent.x, extent.z, tilesX * tilesZ, kMaxTiles);
        return build;
    }
    build->tilesX = static_cast<int>(tilesX);
    build->tilesZ = static_cast<int>(tilesZ);
    for (int axis = 0; axis < 3; ++axis) {
        build->origin[axis] = geometry.min[axis];
        build->boundsMin[axis] = geometry.min[axis];
        build->boundsMax[axis] = geometry.max[axis];
    }

    if (!BuildAllLayers(geometry, MakeTileConfig(settings), reuse, *build)) {
        Log::Error("navigation: a surface tile failed to build; no surface built");
        return build;
    }
    const int tileBits = TileBitsFor(build->layers.size());
    if (tileBits > kMaxTileBits) {
        Log::Error("navigation: {} surface layers exceed {}; no surface built", build->layers.size(),
                   1 << kMaxTileBits);
        build->layers.clear();
        return build;
    }
    build->maxTiles = 1 << tileBits;
    build->maxPolysPerTile = 1 << (22 - tileBits);

    // The finished surface tiles, made once here so every later instance only copies them.
    if (!build->layers.empty()) {
        auto runtime = NavDataRuntime::Create(build, 0, true);
        if (runtime->hasSurface()) {
            build->surface = runtime->CopySurfaceTiles();
            build->surfaceLift = MeasureSurfaceLift(boxes, *runtime);
        } else {
            build->layers.clear();
        }
    }
    build->buildMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    return build;
}

}  // namespace engine
