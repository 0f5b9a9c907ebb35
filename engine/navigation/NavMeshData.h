#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct NavMeshBuild;

// One walkable box of a stage: its faces are rasterised, so the tops are walked on and the sides
// block (a tall box on the floor is a wall, a low one a step).
struct NavMeshBox {
    Vec3 centre{0.0f};
    Vec3 size{1.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// How the surface is sampled and which agent it is eroded for. Every agent walks on the surface
// built for agentRadius; obstacles are widened by it.
struct NavMeshBuildSettings {
    float cellSize = 0.2f;        // horizontal sample, metres
    float cellHeight = 0.1f;      // vertical sample, metres
    float agentHeight = 2.0f;     // clearance needed above the surface
    float agentRadius = 0.4f;     // distance kept from edges and walls
    float agentMaxClimb = 0.4f;   // highest step walked up
    float agentMaxSlope = 45.0f;  // steepest walkable face, degrees
    int tileSize = 48;            // cells per tile side; obstacles rebuild one tile at a time
};

// Navigation data built from walkable boxes: a tiled surface whose tiles keep their source layers,
// so obstacles can carve it at run time. A cheap value: copies share one build. The build runs on
// first use (AddData, Build) and is cached for the process by content, so identical boxes with
// identical settings are built once. Main thread; the cache itself is thread-safe.
class NavMeshData {
public:
    NavMeshData() = default;

    // Describes the data; nothing is built yet. Boxes with a non-finite value or a non-positive
    // size are skipped with a warning.
    static NavMeshData FromBoxes(std::vector<NavMeshBox> boxes, const NavMeshBuildSettings& settings = {});

    // Builds now (or takes the cached build); at stage load, to keep the first frame short.
    // Returns false when the data has no walkable surface (no boxes, or the area is too large).
    bool Build() const;

    // True when there is nothing to build (no description, or no valid box).
    bool empty() const;
    const std::vector<NavMeshBox>& boxes() const;
    const NavMeshBuildSettings& settings() const;
    // Tiles of the surface, after Build (0 before, or when nothing is walkable).
    int tileCount() const;
    // Milliseconds the build of this content took when it actually ran (a cached build keeps the
    // time of the original build).
    double buildMilliseconds() const;
    // True when both stand on one build (building them first when needed): the cache at work.
    bool SharesBuildWith(const NavMeshData& other) const;

    // Builds actually run by this process (cache misses); for tests and benchmarks.
    static size_t BuildCount();
    // Forgets every cached build; data already added to a scene keeps its own copy.
    static void ClearCache();

    // The build, resolved through the cache (internal to the navigation layer).
    std::shared_ptr<const NavMeshBuild> ResolveBuild() const;

private:
    struct Description {
        std::vector<NavMeshBox> boxes;
        NavMeshBuildSettings settings;
        std::string key;  // the exact bytes of settings and boxes
    };

    std::shared_ptr<const Description> m_description;
    mutable std::shared_ptr<const NavMeshBuild> m_build;
};

}  // namespace engine
