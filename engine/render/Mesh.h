#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Vertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Vec2 uv{0.0f};
};

// An axis-aligned box; empty until a point is added.
struct Bounds {
    Vec3 min{0.0f};
    Vec3 max{0.0f};
    bool empty = true;

    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    void Encapsulate(const Vec3& point);
    bool Contains(const Vec3& point) const;
    // The box around this one after a transform (world bounds of a mesh's local bounds).
    Bounds Transformed(const Mat4& matrix) const;
};

// Triangle mesh data on the CPU, ready to upload: interleaved vertices and 32-bit indices, three per
// triangle. Front faces wind clockwise seen from outside in our left-handed space, that is
// cross(b - a, c - a) points out of the surface; the projection keeps that handedness, so the GL
// backend culls with clockwise front faces. Immutable once built; shared between renderers.
class Mesh {
public:
    // Throws std::invalid_argument when the index count is not a multiple of 3 or an index is out of
    // range.
    Mesh(std::string name, std::vector<Vertex> vertices, std::vector<uint32_t> indices);

    const std::string& name() const { return m_name; }
    const std::vector<Vertex>& vertices() const { return m_vertices; }
    const std::vector<uint32_t>& indices() const { return m_indices; }
    size_t triangleCount() const { return m_indices.size() / 3; }
    const Bounds& bounds() const { return m_bounds; }

private:
    std::string m_name;
    std::vector<Vertex> m_vertices;
    std::vector<uint32_t> m_indices;
    Bounds m_bounds;
};

}  // namespace engine
