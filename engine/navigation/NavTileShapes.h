#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct rcHeightfield;
struct rcHeightfieldLayerSet;

namespace engine {

// One source layer of a tile as the layer builder made it.
struct NavTileLayer {
    int width = 0;
    int height = 0;
    int minX = 0;
    int maxX = 0;
    int minZ = 0;
    int maxZ = 0;
    int minHeight = 0;
    int maxHeight = 0;
    float boundsMin[3] = {0.0f, 0.0f, 0.0f};  // in world space, across the tile less its border
    float boundsMax[3] = {0.0f, 0.0f, 0.0f};
    std::vector<unsigned char> heights;
    std::vector<unsigned char> areas;
    std::vector<unsigned char> connections;
};

// The tiles of one navigation build, by the columns of spans their triangles rasterise to. Every
// step after rasterising (the filters, the compact field, erosion, layering) works on whole cells,
// so two tiles with the same columns get the same layers: a long straight floor is one tile over
// and over, and only the first of them needs those steps. Only the layers' bounds across the
// ground follow the tile. Thread-safe; keeps at most kMaxShapes tiles.
class NavTileShapes {
public:
    using Columns = std::vector<uint32_t>;
    using Layers = std::vector<NavTileLayer>;

    static constexpr size_t kMaxShapes = 16;

    // Every column's spans (bottom, top and area packed in one word), each column closed by
    // kColumnEnd, which no span packs to (a span's top lies above its bottom).
    static Columns ColumnsOf(const rcHeightfield& solid);
    static Layers LayersOf(const rcHeightfieldLayerSet& set);

    // The layers of an earlier tile whose field has the same columns, or null.
    std::shared_ptr<const Layers> Find(const rcHeightfield& solid) const;
    // Keeps a tile's layers for later tiles with the same columns, while there is room.
    void Add(Columns columns, std::shared_ptr<const Layers> layers);
    // Tiles that took an earlier tile's layers.
    int reused() const;

private:
    static constexpr uint32_t kColumnEnd = 0xffffffffu;

    static bool SameColumns(const rcHeightfield& solid, const Columns& columns);

    struct Shape {
        Columns columns;
        std::shared_ptr<const Layers> layers;
    };

    mutable std::mutex m_mutex;
    std::vector<Shape> m_shapes;
    mutable int m_reused = 0;
};

}  // namespace engine
