#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/navigation/NavMeshData.h"

namespace engine {

// The result of one navigation build, in plain bytes so it can be cached and instantiated many
// times: the compressed source layers for the tile cache and the finished surface tiles. Internal
// to engine/navigation (benchmarks read the surface tiles to run the library itself on the same
// surface); immutable once built.
struct NavMeshBuild {
    NavMeshBuildSettings settings;
    float origin[3] = {0.0f, 0.0f, 0.0f};  // corner of tile (0, 0)
    float boundsMin[3] = {0.0f, 0.0f, 0.0f};
    float boundsMax[3] = {0.0f, 0.0f, 0.0f};
    int tilesX = 0;
    int tilesZ = 0;
    int maxTiles = 0;  // surface tile slots (power of two)
    int maxPolysPerTile = 0;
    std::vector<std::vector<uint8_t>> layers;   // compressed tile cache layers
    std::vector<std::vector<uint8_t>> surface;  // built surface tiles
    double buildMilliseconds = 0.0;
    // Tiles that took the layers of an earlier tile whose field rasterised alike.
    int tilesReused = 0;
    // How far the surface lies above the box tops it was built from (voxel tops are rounded up,
    // and the tile cache puts polygons above them), measured on the largest walkable top.
    float surfaceLift = 0.0f;

    float tileWorldSize() const { return static_cast<float>(settings.tileSize) * settings.cellSize; }
    bool empty() const { return layers.empty(); }
};

// Whether a tile whose rasterised field matches an earlier tile's takes that tile's layers (the
// same bytes, placed at the tile) instead of filtering and layering its own. None is for checking
// that it does.
enum class TileReuse { SameFields, None };

// Runs the whole build (rasterise, filter, layer, compress, then the first surface tiles).
// Returns an empty build, with a logged reason, when nothing is walkable or the area is too large.
std::shared_ptr<const NavMeshBuild> BuildNavMesh(const std::vector<NavMeshBox>& boxes,
                                                 const NavMeshBuildSettings& settings,
                                                 TileReuse reuse = TileReuse::SameFields);

}  // namespace engine
