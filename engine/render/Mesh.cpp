/*
 * Grows and transforms axis-aligned boxes, and builds meshes whose indices are checked before
 * their bounds are computed.
 */
#include "engine/render/Mesh.h"

#include <fmt/format.h>

#include <stdexcept>

namespace engine {

void Bounds::Encapsulate(const Vec3& point) {
    // The first point sets both corners, so the initial values never widen the box.
    if (empty) {
        min = max = point;
        empty = false;
        return;
    }
    min = glm::min(min, point);
    max = glm::max(max, point);
}

bool Bounds::Contains(const Vec3& point) const {
    return !empty && glm::all(glm::greaterThanEqual(point, min)) && glm::all(glm::lessThanEqual(point, max));
}

Bounds Bounds::Transformed(const Mat4& matrix) const {
    Bounds result;
    if (empty) return result;
    // The bits of corner pick max or min per axis: 5 is max x, min y, max z. After a rotation the
    // new box can be larger than the shape needs.
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 local((corner & 1) ? max.x : min.x, (corner & 2) ? max.y : min.y,
                         (corner & 4) ? max.z : min.z);
        result.Encapsulate(Vec3(matrix * Vec4(local, 1.0f)));
    }
    return result;
}

Mesh::Mesh(std::string name, std::vector<Vertex> vertices, std::vector<uint32_t> indices)
    : m_name(std::move(name)), m_vertices(std::move(vertices)), m_indices(std::move(indices)) {
    // Checks read the members, since the parameters have been moved from.
    if (m_indices.size() % 3 != 0) {
        throw std::invalid_argument(
            fmt::format("mesh \"{}\": {} indices are not whole triangles", m_name, m_indices.size()));
    }
    for (uint32_t index : m_indices) {
        if (index >= m_vertices.size()) {
            throw std::invalid_argument(fmt::format("mesh \"{}\": index {} is past its {} vertices", m_name,
                                                    index, m_vertices.size()));
        }
    }
    for (const Vertex& vertex : m_vertices) m_bounds.Encapsulate(vertex.position);
}

}  // namespace engine
