#pragma once

#include <epoxy/gl.h>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace engine::gl {

// What each drawn copy of a mesh carries (vertex attributes 3..11, one step per instance).
struct InstanceData {
    Mat4 model{1.0f};
    Vec4 normal0{1, 0, 0, 0};  // columns of the normal matrix (inverse transpose of the model's 3x3)
    Vec4 normal1{0, 1, 0, 0};
    Vec4 normal2{0, 0, 1, 0};
    Vec4 color{1.0f};
    Vec4 params{1, 0, 0, 0};  // x: 1 when the surface receives shadows
};

inline constexpr GLuint kInstanceAttributeFirst = 3;

// A mesh uploaded to the GPU: one vertex buffer (position, normal, uv), 32-bit indices and the
// vertex array that binds them. Made and used with the renderer's context current.
class GlMesh {
public:
    explicit GlMesh(const Mesh& mesh);
    ~GlMesh();
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;

    // Binds the vertex array and points the instance attributes at instance `first` of
    // instanceBuffer (an array of InstanceData).
    void Bind(GLuint instanceBuffer, size_t first) const;
    // Draws count instances of the bound mesh; returns the triangles drawn.
    size_t Draw(int count) const;

    // Where the mesh's vertices lie: a sphere round its bounds' centre.
    const Vec3& boundsCentre() const { return m_centre; }
    float boundsRadius() const { return m_radius; }
    const Bounds& bounds() const { return m_bounds; }
    // A key that orders meshes the same way on every run (GL names are handed out in upload
    // order), unlike their addresses: draw order decides pixels where two surfaces meet.
    GLuint drawOrder() const { return m_vertexArray; }

private:
    GLuint m_vertexArray = 0;
    GLuint m_vertices = 0;
    GLuint m_indices = 0;
    GLsizei m_indexCount = 0;
    Bounds m_bounds;
    Vec3 m_centre{0.0f};
    float m_radius = 0.0f;
};

}  // namespace engine::gl
