#pragma once

#include <epoxy/gl.h>

#include <array>
#include <memory>
#include <vector>

#include "engine/gl/RenderSettings.h"
#include "engine/render/FigurePose.h"
#include "engine/render/Frustum.h"
#include "engine/render/Mesh.h"

namespace engine::gl {

enum class FigurePass { Shadow, Opaque, Transparent };

// The posed figures of a frame, drawn in one call per pass: their parts are placed on the CPU into
// one stream of world-space vertices. A software renderer spends about as much on each drawn
// instance as on a dozen triangles, and a figure is six tiny parts, so batching beats instancing
// here. Parts come in kLevels of detail, picked by the figure's size on screen; the shadow map
// always takes the coarsest. Filled in Collect, drawn in the passes; no allocation once warmed up.
class GlFigureBatch {
public:
    static constexpr int kLevels = 3;

    GlFigureBatch();
    ~GlFigureBatch();
    GlFigureBatch(const GlFigureBatch&) = delete;
    GlFigureBatch& operator=(const GlFigureBatch&) = delete;

    void Clear();
    // One figure with its parts in the renderer's mesh space, placed by world; centre and height
    // in world units. The arms are left out at the coarsest level, and only the torso and head
    // throw shadows below the finest.
    void Add(const FigureParts& parts, const Mat4& world, const Vec3& centre, float height, const Vec4& color,
             bool caster, bool receive, uint32_t layerBit, int level);
    bool empty() const { return m_figures.empty(); }
    // Grows bounds by every figure that throws a shadow.
    void EncapsulateCasters(Bounds& bounds) const;
    // Grows bounds by every figure that shadows darken.
    void EncapsulateReceivers(Bounds& bounds) const;
    // Where the pass looks from: a point (a perspective camera) or along a direction (the light, an
    // orthographic camera). Triangles facing away from it are dropped before they are sent.
    struct Viewer {
        bool point = true;
        Vec3 value{0.0f};  // the eye, or the direction the view looks along
    };
    // Draws the figures that can be inside planes with the bound program: in the shadow pass every
    // caster's shadow parts; otherwise the opaque or the transparent figures on the layers of mask.
    void Draw(const Planes& planes, const Viewer& viewer, uint32_t mask, FigurePass pass, RenderStats& stats);

private:
    struct Figure {
        size_t firstPart = 0;
        size_t partCount = 0;
        Vec3 centre{0.0f};
        float radius = 0.0f;
        uint32_t layerBit = 1;
        bool caster = false;
        bool receiver = true;
        bool transparent = false;
    };
    struct Part {
        Mat4 world{1.0f};
        Vec4 color{1.0f};
        const Mesh* mesh = nullptr;
        const Mesh* shadowMesh = nullptr;
        float receive = 1.0f;
        bool caster = false;
        bool mirrored = false;  // turns faces inside out
    };
    struct Vertex {
        Vec3 position;
        Vec3 normal;
        Vec4 color;
        float receive;
    };

    void Append(const Part& part, const Mesh& mesh, const Viewer& viewer);
    void Encapsulate(Bounds& bounds, bool Figure::*flag) const;

    std::vector<Mesh> m_shapes;  // per level: torso, head, limb
    std::vector<Figure> m_figures;
    std::vector<Part> m_parts;
    std::vector<Vertex> m_vertices;
    std::vector<uint32_t> m_indices;
    GLuint m_vertexArray = 0;
    GLuint m_vertexBuffer = 0;
    GLuint m_indexBuffer = 0;
    size_t m_vertexCapacity = 0;
    size_t m_indexCapacity = 0;
};

}  // namespace engine::gl
