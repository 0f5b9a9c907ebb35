/*
 * Lets tiles that rasterise to the same spans share one set of layers. ColumnsOf flattens a
 * heightfield into words, Find compares a new field with the stored ones, and Add stores columns
 * with the layers that LayersOf copied out of Recast's structures. The stored shapes and the reuse
 * count are guarded by one mutex, and the layers are handed out as shared pointers to const, so a
 * caller can go on reading them after the lock is released.
 */
#include "engine/navigation/NavTileShapes.h"

#include <Recast.h>

namespace engine {
namespace {

uint32_t Packed(const rcSpan& span) {
    static_assert(2 * RC_SPAN_HEIGHT_BITS + 6 <= 32, "a span's bottom, top and area fit in 32 bits");
    // Bottom in the low bits, top above it, area in the highest six. With 13 height bits, bottom
    // 1, top 3 and area 1 pack to 1 + 24576 + 67108864.
    return span.smin | (span.smax << RC_SPAN_HEIGHT_BITS) | (span.area << (2 * RC_SPAN_HEIGHT_BITS));
}

}  // namespace

NavTileShapes::Columns NavTileShapes::ColumnsOf(const rcHeightfield& solid) {
    Columns columns;
    const int cellCount = solid.width * solid.height;
    columns.reserve(static_cast<size_t>(cellCount) * 3);
    for (int cell = 0; cell < cellCount; ++cell) {
        for (const rcSpan* span = solid.spans[cell]; span; span = span->next)
            columns.push_back(Packed(*span));
        // The end mark keeps cells apart: span A in the first of two cells gives A, end, end,
        // while A in the second gives end, A, end.
        columns.push_back(kColumnEnd);
    }
    return columns;
}

// Walks the field in the order ColumnsOf writes it and compares as it goes, so a lookup allocates
// nothing and stops at the first difference.
bool NavTileShapes::SameColumns(const rcHeightfield& solid, const Columns& columns) {
    const size_t count = columns.size();
    size_t at = 0;
    const int cellCount = solid.width * solid.height;
    for (int cell = 0; cell < cellCount; ++cell) {
        for (const rcSpan* span = solid.spans[cell]; span; span = span->next) {
            // The end test must come first, as the stored list may run out before the field does.
            if (at == count || columns[at++] != Packed(*span)) return false;
        }
        if (at == count || columns[at++] != kColumnEnd) return false;
    }
    // Words left over mean the stored tile has more columns than this field.
    return at == count;
}

NavTileShapes::Layers NavTileShapes::LayersOf(const rcHeightfieldLayerSet& set) {
    Layers layers;
    layers.reserve(static_cast<size_t>(set.nlayers));
    for (int i = 0; i < set.nlayers; ++i) {
        const rcHeightfieldLayer& source = set.layers[i];
        const size_t cells = static_cast<size_t>(source.width) * static_cast<size_t>(source.height);
        NavTileLayer& layer = layers.emplace_back();
        layer.width = source.width;
        layer.height = source.height;
        layer.minX = source.minx;
        layer.maxX = source.maxx;
        // Recast calls the second ground axis y; here it is z.
        layer.minZ = source.miny;
        layer.maxZ = source.maxy;
        layer.minHeight = source.hmin;
        layer.maxHeight = source.hmax;
        for (int axis = 0; axis < 3; ++axis) {
            layer.boundsMin[axis] = source.bmin[axis];
            layer.boundsMax[axis] = source.bmax[axis];
        }
        // Copies the cell arrays, so the result does not depend on the life of the layer set.
        layer.heights.assign(source.heights, source.heights + cells);
        layer.areas.assign(source.areas, source.areas + cells);
        layer.connections.assign(source.cons, source.cons + cells);
    }
    return layers;
}

std::shared_ptr<const NavTileShapes::Layers> NavTileShapes::Find(const rcHeightfield& solid) const {
    std::lock_guard lock(m_mutex);
    for (const Shape& shape : m_shapes) {
        if (SameColumns(solid, shape.columns)) {
            ++m_reused;
            return shape.layers;
        }
    }
    return nullptr;
}

void NavTileShapes::Add(Columns columns, std::shared_ptr<const Layers> layers) {
    std::lock_guard lock(m_mutex);
    // When full, new shapes are dropped and the stored ones stay; nothing is evicted.
    if (m_shapes.size() >= kMaxShapes) return;
    for (const Shape& shape : m_shapes) {
        if (shape.columns == columns) return;  // another worker was first
    }
    m_shapes.push_back({std::move(columns), std::move(layers)});
}

int NavTileShapes::reused() const {
    std::lock_guard lock(m_mutex);
    return m_reused;
}

}  // namespace engine
