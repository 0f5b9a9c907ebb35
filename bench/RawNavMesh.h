#pragma once

// The library's own navigation mesh over the surface the engine builds for the same data: made here
// from the build's finished tiles, so a benchmark runs the library on the very surface the engine's
// agents walk without reaching into the engine's runtime.
#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/navigation/NavMeshBuild.h"
#include "engine/navigation/NavMeshData.h"

namespace bench {

class RawNavMesh {
public:
    // Builds the data first when nobody has; null mesh() when it has no surface.
    explicit RawNavMesh(const engine::NavMeshData& data) {
        if (!Make(data)) {
            dtFreeNavMesh(m_navMesh);
            m_navMesh = nullptr;
        }
    }
    ~RawNavMesh() { dtFreeNavMesh(m_navMesh); }
    RawNavMesh(const RawNavMesh&) = delete;
    RawNavMesh& operator=(const RawNavMesh&) = delete;

    dtNavMesh* mesh() const { return m_navMesh; }

private:
    bool Make(const engine::NavMeshData& data) {
        const std::shared_ptr<const engine::NavMeshBuild> build = data.ResolveBuild();
        if (!build || build->empty()) return false;
        dtNavMeshParams params{};
        std::copy(build->origin, build->origin + 3, params.orig);
        params.tileWidth = build->tileWorldSize();
        params.tileHeight = build->tileWorldSize();
        params.maxTiles = build->maxTiles;
        params.maxPolys = build->maxPolysPerTile;
        m_navMesh = dtAllocNavMesh();
        if (!m_navMesh || dtStatusFailed(m_navMesh->init(&params))) return false;
        for (const std::vector<uint8_t>& tile : build->surface) {
            const int size = static_cast<int>(tile.size());
            auto* bytes = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
            if (!bytes) return false;
            std::memcpy(bytes, tile.data(), tile.size());
            if (dtStatusFailed(m_navMesh->addTile(bytes, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(bytes);
                return false;
            }
        }
        return true;
    }

    dtNavMesh* m_navMesh = nullptr;
};

}  // namespace bench
