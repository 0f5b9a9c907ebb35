/*
 * Uploads a mesh once into static buffers and draws many copies of it from an instance buffer
 * owned by the caller. The constructor fixes the per-vertex layout in the vertex array and
 * switches the instance attributes on, but only Bind gives those a source. So Bind must come
 * before Draw, and again whenever the instance buffer or the first instance changes. Bind leaves
 * the vertex array bound for the draws that follow.
 */
#include "engine/gl/GlMesh.h"

#include <cstddef>

namespace engine::gl {
namespace {

const void* ByteOffset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

}  // namespace

GlMesh::GlMesh(const Mesh& mesh) : m_bounds(mesh.bounds()) {
    m_indexCount = static_cast<GLsizei>(mesh.indices().size());
    // An empty mesh gets a zero sphere at the origin instead of values from unset bounds.
    m_centre = m_bounds.empty ? Vec3(0.0f) : m_bounds.center();
    // Half the box's diagonal, so the sphere reaches the corners: a box of 2 x 2 x 1 has diagonal
    // 3 and radius 1.5.
    m_radius = m_bounds.empty ? 0.0f : glm::length(m_bounds.size()) * 0.5f;

    glGenVertexArrays(1, &m_vertexArray);
    glBindVertexArray(m_vertexArray);
    glGenBuffers(1, &m_vertices);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices().size() * sizeof(Vertex)),
                 mesh.vertices().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), ByteOffset(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), ByteOffset(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), ByteOffset(offsetof(Vertex, uv)));
    glGenBuffers(1, &m_indices);
    // Done while the vertex array is bound, which therefore remembers the index buffer; Bind need
    // not bind it again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(uint32_t)),
                 mesh.indices().data(), GL_STATIC_DRAW);
    // A divisor of 1 advances these attributes once per instance rather than once per vertex.
    for (GLuint i = 0; i < 9; ++i) {
        glEnableVertexAttribArray(kInstanceAttributeFirst + i);
        glVertexAttribDivisor(kInstanceAttributeFirst + i, 1);
    }
    glBindVertexArray(0);
}

GlMesh::~GlMesh() {
    glDeleteBuffers(1, &m_indices);
    glDeleteBuffers(1, &m_vertices);
    glDeleteVertexArrays(1, &m_vertexArray);
}

void GlMesh::Bind(GLuint instanceBuffer, size_t first) const {
    glBindVertexArray(m_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // The starting instance is built into the pointers as a byte offset, so Draw can count from
    // zero. At 144 bytes an instance, first = 2 starts at byte 288.
    const size_t base = first * sizeof(InstanceData);
    const GLsizei stride = sizeof(InstanceData);
    // A matrix attribute fills four consecutive locations, one per column, each 16 bytes after the
    // last.
    for (GLuint column = 0; column < 4; ++column) {
        glVertexAttribPointer(kInstanceAttributeFirst + column, 4, GL_FLOAT, GL_FALSE, stride,
                              ByteOffset(base + offsetof(InstanceData, model) + column * sizeof(Vec4)));
    }
    // Reads three of the four floats; the stride steps over the unused fourth.
    glVertexAttribPointer(kInstanceAttributeFirst + 4, 3, GL_FLOAT, GL_FALSE, stride,
                          ByteOffset(base + offsetof(InstanceData, normal0)));
    glVertexAttribPointer(kInstanceAttributeFirst + 5, 3, GL_FLOAT, GL_FALSE, stride,
                          ByteOffset(base + offsetof(InstanceData, normal1)));
    glVertexAttribPointer(kInstanceAttributeFirst + 6, 3, GL_FLOAT, GL_FALSE, stride,
                          ByteOffset(base + offsetof(InstanceData, normal2)));
    glVertexAttribPointer(kInstanceAttributeFirst + 7, 4, GL_FLOAT, GL_FALSE, stride,
                          ByteOffset(base + offsetof(InstanceData, color)));
    glVertexAttribPointer(kInstanceAttributeFirst + 8, 4, GL_FLOAT, GL_FALSE, stride,
                          ByteOffset(base + offsetof(InstanceData, params)));
}

// Uses whichever vertex array is current, so this mesh must be the last one bound. With 36 indices
// and a count of 5 it returns 12 * 5 = 60.
size_t GlMesh::Draw(int count) const {
    glDrawElementsInstanced(GL_TRIANGLES, m_indexCount, GL_UNSIGNED_INT, nullptr, count);
    return static_cast<size_t>(m_indexCount / 3) * static_cast<size_t>(count);
}

}  // namespace engine::gl
