/*
 * Gathers posed figures as lists of parts and, for each pass, turns the visible ones into a single
 * indexed triangle stream in world space. Clear starts a frame, Add records a figure with a
 * contiguous run of parts, and Draw may then run several times over the same records with
 * different planes, viewers and passes. Draw filters whole figures first, then parts, while Append
 * transforms vertices and drops faces turned away. The vertex and index vectors and both GL
 * buffers are shared scratch, refilled by every Draw.
 */
#include "engine/gl/GlFigureBatch.h"

#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <cstddef>

#include "engine/render/ProceduralMesh.h"

namespace engine::gl {
namespace {

// Segments and rings of the torso, head and limb at each level, from the most detail down.
constexpr int kSegments[GlFigureBatch::kLevels][3] = {{10, 8, 6}, {6, 6, 4}, {6, 5, 4}};
constexpr int kRings[GlFigureBatch::kLevels][3] = {{6, 6, 4}, {4, 3, 2}, {2, 3, 2}};
// A posed figure reaches this far from its centre, in figure heights (a fallen one lies ahead).
constexpr float kReach = 1.2f;

void SetAttribute(GLuint index, GLint components, size_t offset, GLsizei stride) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
}

// Specifies the storage anew on every call, so the driver can hand out fresh memory instead of
// waiting for draws that still read the old. Capacity never shrinks and grows by at least half:
// with 1000 bytes, a need of 1100 gives 1500 and a need of 2000 gives 2000.
void Stream(GLenum target, GLuint buffer, const void* data, size_t bytes, size_t& capacity) {
    glBindBuffer(target, buffer);
    if (bytes > capacity) capacity = std::max(bytes, capacity + capacity / 2);
    glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace

GlFigureBatch::GlFigureBatch() {
    // The push order is what Add indexes by: level * 3 plus 0 for torso, 1 for head, 2 for limb.
    // Parts keep pointers into m_shapes, so it must not grow once figures are added.
    for (int level = 0; level < kLevels; ++level) {
        m_shapes.push_back(MakeCapsule(0.5f, 2.0f, kSegments[level][0], kRings[level][0]));
        m_shapes.push_back(MakeSphere(0.5f, kSegments[level][1], kRings[level][1]));
        m_shapes.push_back(MakeCapsule(0.5f, 2.0f, kSegments[level][2], kRings[level][2]));
    }
    glGenVertexArrays(1, &m_vertexArray);
    glBindVertexArray(m_vertexArray);
    glGenBuffers(1, &m_vertexBuffer);
    glGenBuffers(1, &m_indexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    // The vertex array records this index binding, and each attribute pointer below captures the
    // vertex buffer bound at that moment, so both buffers are bound before the attributes are set.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    const GLsizei stride = sizeof(Vertex);
    SetAttribute(0, 3, offsetof(Vertex, position), stride);
    SetAttribute(1, 3, offsetof(Vertex, normal), stride);
    SetAttribute(2, 4, offsetof(Vertex, color), stride);
    SetAttribute(3, 1, offsetof(Vertex, receive), stride);
    glBindVertexArray(0);
}

GlFigureBatch::~GlFigureBatch() {
    glDeleteBuffers(1, &m_indexBuffer);
    glDeleteBuffers(1, &m_vertexBuffer);
    glDeleteVertexArrays(1, &m_vertexArray);
}

void GlFigureBatch::Clear() {
    m_figures.clear();
    m_parts.clear();
}

void GlFigureBatch::Add(const FigureParts& parts, const Mat4& world, const Vec3& centre, float height,
                        const Vec4& color, bool caster, bool receive, uint32_t layerBit, int level) {
    level = std::clamp(level, 0, kLevels - 1);
    Figure figure;
    // The figure owns the parts from here up to the size reached after the loop; skipped arms
    // simply make the run shorter.
    figure.firstPart = m_parts.size();
    figure.layerBit = layerBit;
    figure.caster = caster;
    figure.receiver = receive;
    figure.transparent = color.a < 1.0f;
    figure.centre = centre;
    // The floor on height keeps the culling sphere from shrinking to nothing or turning negative.
    figure.radius = kReach * std::max(height, 1e-3f);
    for (size_t i = 0; i < parts.size(); ++i) {
        const FigurePart& source = parts[i];
        const bool limb = source.mesh == FigureMesh::Limb;
        // Relies on the order of parts: limbs at kFigureArmsFrom and beyond are the arms, so legs
        // must come before them.
        if (limb && level == kLevels - 1 && i >= kFigureArmsFrom) continue;
        const size_t shape = source.mesh == FigureMesh::Torso ? 0 : source.mesh == FigureMesh::Head ? 1 : 2;
        Part part;
        part.world = world * source.local;
        // Shade may brighten, so the colour is capped at 1 per channel; alpha passes through
        // unshaded because it decides the figure's pass.
        part.color = Vec4(glm::min(Vec3(color) * source.shade, Vec3(1.0f)), color.a);
        part.mesh = &m_shapes[static_cast<size_t>(level) * 3 + shape];
        // With three levels this is entry 6 plus the shape, whatever level the figure is seen at.
        part.shadowMesh = &m_shapes[static_cast<size_t>(kLevels - 1) * 3 + shape];
        part.receive = receive ? 1.0f : 0.0f;
        part.caster = caster && (!limb || level == 0);
        // A negative determinant means the matrix reflects, which reverses the winding of every
        // triangle; Append flips its facing test to match.
        part.mirrored = glm::determinant(glm::mat3(part.world)) < 0.0f;
        m_parts.push_back(part);
    }
    figure.partCount = m_parts.size() - figure.firstPart;
    m_figures.push_back(figure);
}

void GlFigureBatch::EncapsulateCasters(Bounds& bounds) const {
    Encapsulate(bounds, &Figure::caster);
}

void GlFigureBatch::EncapsulateReceivers(Bounds& bounds) const {
    Encapsulate(bounds, &Figure::receiver);
}

void GlFigureBatch::Encapsulate(Bounds& bounds, bool Figure::*flag) const {
    for (const Figure& figure : m_figures) {
        if (!(figure.*flag)) continue;
        // The two opposite corners of the cube round the sphere are enough to make the bounds hold
        // all of it.
        bounds.Encapsulate(figure.centre - Vec3(figure.radius));
        bounds.Encapsulate(figure.centre + Vec3(figure.radius));
    }
}

// Makes room for all of the mesh's vertices and indices, writes through raw pointers, then gives
// back the index space of dropped faces. Vertices used only by dropped faces stay in the stream,
// unreferenced.
void GlFigureBatch::Append(const Part& part, const Mesh& mesh, const Viewer& viewer) {
    const size_t first = m_vertices.size();
    const size_t firstIndex = m_indices.size();
    m_vertices.resize(first + mesh.vertices().size());
    m_indices.resize(firstIndex + mesh.indices().size());
    // Normals keep the length the matrix gives them: the pixel shader normalises anyway.
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(part.world));
    Vertex* out = m_vertices.data() + first;
    for (const engine::Vertex& vertex : mesh.vertices()) {
        *out++ = {Vec3(part.world * Vec4(vertex.position, 1.0f)), normalMatrix * vertex.normal, part.color,
                  part.receive};
    }
    // Only the faces turned to the viewer: the software renderer spends as much on a face it culls
    // as on one it draws.
    const Vertex* placed = m_vertices.data() + first;
    // Mesh indices count from zero, so each is shifted by the number of vertices already in the
    // stream.
    const auto base = static_cast<uint32_t>(first);
    const float facing = part.mirrored ? -1.0f : 1.0f;
    uint32_t* indices = m_indices.data() + firstIndex;
    const std::vector<uint32_t>& source = mesh.indices();
    for (size_t i = 0; i + 2 < source.size(); i += 3) {
        const Vec3& a = placed[source[i]].position;
        const Vec3 outwards =
            glm::cross(placed[source[i + 1]].position - a, placed[source[i + 2]].position - a);
        // For a direction the vector is reversed to point back at the viewer. Looking along (0, 0,
        // -1) gives (0, 0, 1), so a face whose cross product is (0, 0, 2) scores 2 and stays; on a
        // mirrored part it scores -2 and goes.
        const Vec3 towardsViewer = viewer.point ? viewer.value - a : -viewer.value;
        // Edge-on and zero-area triangles score 0 and are dropped too.
        if (facing * glm::dot(outwards, towardsViewer) <= 0.0f) continue;
        *indices++ = base + source[i];
        *indices++ = base + source[i + 1];
        *indices++ = base + source[i + 2];
    }
    // Trims the tail so that the next part's indices follow directly; leftover slots would be
    // drawn as stray triangles.
    m_indices.resize(static_cast<size_t>(indices - m_indices.data()));
}

void GlFigureBatch::Draw(const Planes& planes, const Viewer& viewer, uint32_t mask, FigurePass pass,
                         RenderStats& stats) {
    m_vertices.clear();
    m_indices.clear();
    size_t drawnParts = 0;
    for (const Figure& figure : m_figures) {
        // The shadow pass looks only at the caster flag, ignoring mask and transparency. The other
        // passes each take one side of the transparent flag, so a figure is never drawn in both.
        if (pass == FigurePass::Shadow
                ? !figure.caster
                : (figure.transparent != (pass == FigurePass::Transparent) || !(figure.layerBit & mask))) {
            continue;
        }
        if (!SphereInside(planes, figure.centre, figure.radius)) continue;
        for (size_t i = figure.firstPart; i < figure.firstPart + figure.partCount; ++i) {
            const Part& part = m_parts[i];
            if (pass == FigurePass::Shadow && !part.caster) continue;
            Append(part, pass == FigurePass::Shadow ? *part.shadowMesh : *part.mesh, viewer);
            ++drawnParts;
        }
    }
    // With nothing visible, the GL state and the statistics stay untouched.
    if (m_indices.empty()) return;
    // Must come before the streams: binding the element buffer changes whichever vertex array is
    // current.
    glBindVertexArray(m_vertexArray);
    Stream(GL_ARRAY_BUFFER, m_vertexBuffer, m_vertices.data(), m_vertices.size() * sizeof(Vertex),
           m_vertexCapacity);
    Stream(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer, m_indices.data(), m_indices.size() * sizeof(uint32_t),
           m_indexCapacity);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_indices.size()), GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += m_indices.size() / 3;
    // Counts parts, not figures, and leaves out the shadow pass, whose calls and triangles are
    // still counted above.
    if (pass != FigurePass::Shadow) stats.instances += drawnParts;
    glBindVertexArray(0);
}

}  // namespace engine::gl
