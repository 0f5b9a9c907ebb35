#pragma once

#include <epoxy/gl.h>

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/gl/GlFigureBatch.h"
#include "engine/gl/GlMesh.h"
#include "engine/gl/GlMeshCache.h"
#include "engine/gl/GlShader.h"
#include "engine/gl/RenderSettings.h"
#include "engine/render/FigurePose.h"
#include "engine/render/Frustum.h"

namespace engine {
class Camera;
class Renderer;
class SkinnedMeshRenderer;
struct DrawList;
}  // namespace engine

namespace engine::gl {

// The 3D world: every visible renderer as instances grouped by mesh (one draw per mesh and pass),
// figures posed from their animators (batched, see GlFigureBatch), one directional shadow map, fog
// and particles. Collect once per frame, then RenderShadows once and RenderCamera for each camera.
// Reads the scene, changes nothing; keeps its buffers from frame to frame so drawing does not
// allocate once warmed up.
class GlWorldPass {
public:
    explicit GlWorldPass(const RenderSettings& settings);
    ~GlWorldPass();
    GlWorldPass(const GlWorldPass&) = delete;
    GlWorldPass& operator=(const GlWorldPass&) = delete;

    // A coarser stand-in for a shared mesh (the library's sphere), drawn instead of it where a copy's
    // bounding sphere spans fewer than belowPixels on the screen of Collect's lodCamera.
    struct DetailLevel {
        Mesh mesh;
        float belowPixels = 0.0f;
    };
    // Called before the first Collect; replaces the mesh's earlier levels. A software renderer pays
    // for each of a sphere's hundreds of triangles even where the sphere covers a few pixels.
    void SetDetailLevels(const MeshPtr& mesh, std::vector<DetailLevel> levels);

    // Figures and meshes with detail levels are detailed by their size on the screen of lodCamera
    // (the main camera), if any.
    void Collect(const DrawList& list, const Camera* lodCamera, int screenHeight);
    // Fills the shadow map as seen from the first directional light that has shadows on, over the
    // part of camera's view that shadows reach. Without such a light, or camera, nothing is shadowed.
    void RenderShadows(const Camera* camera, RenderStats& stats);
    // Draws what camera sees into the bound framebuffer (cleared by the caller).
    void RenderCamera(const DrawList& list, const Camera& camera, RenderStats& stats);

private:
    struct DrawItem {
        const GlMesh* mesh = nullptr;
        InstanceData data;
        Vec3 centre{0.0f};  // world bounding sphere
        float radius = 0.0f;
        Vec2 heights{0.0f};  // the lowest and highest world y of its bounds
        uint32_t layerBit = 1;
        bool caster = false;
        bool transparent = false;
    };
    struct CoarseLevel {
        std::unique_ptr<GlMesh> gpu;
        float belowPixels = 0.0f;
    };
    struct DetailFamily {
        std::weak_ptr<const Mesh> source;
        std::vector<CoarseLevel> levels;  // coarsest first
    };
    struct Run {
        const GlMesh* mesh;
        size_t first;
        int count;
    };
    struct Lighting {
        bool sun = false;
        Vec3 towardsLight{0, 1, 0};
        Vec3 color{0.0f};
        Vec3 ambient{1.0f};
        bool shadows = false;
        int points = 0;
        std::array<Vec4, 4> pointPositions{};
        std::array<Vec3, 4> pointColors{};
    };
    struct ParticleInstance {
        Vec4 centre;  // xyz, size
        Vec4 color;
    };
    // A lit program and where its uniforms are.
    struct LitProgram {
        LitProgram(const char* name, const char* defines);
        GlShader shader;
        GLint viewProjection, shadowMatrix, normalOffset, lightDirection, lightColor, ambient, shadows,
            shadowMap, cameraPosition, fogColor, fog, pointCount, pointPositions, pointColors;
    };

    void CollectLights(const DrawList& list);
    // Makes the shadow map width x height texels (at most m_shadowSize) when it is not already.
    void ResizeShadowMap(int width, int height);
    void AddRenderer(const Renderer& renderer);
    void AddItem(const GlMesh& mesh, const Mat4& world, const Vec4& color, bool caster, bool receive,
                 uint32_t layerBit);
    // 0 (the most detail) to GlFigureBatch::kLevels - 1 for a figure of that height at that place.
    int FigureLevel(const Vec3& position, float height) const;
    // Pixels that size spans on the LOD camera's screen at that place; 0 without a LOD camera.
    float PixelsAcross(const Vec3& position, float size) const;
    // The mesh's GPU copy, or its coarsest stand-in that is fine enough for a copy placed by world.
    const GlMesh& MeshToDraw(const MeshPtr& mesh, const Mat4& world);
    void UseLit(const LitProgram& program, const Camera& camera) const;
    void DrawRuns(const std::vector<uint32_t>& order, const Planes& planes, uint32_t layerMask, bool casters,
                  bool transparent, RenderStats& stats);
    void DrawParticles(const DrawList& list, const Camera& camera, RenderStats& stats);

    RenderSettings m_settings;
    GlMeshCache m_meshes;
    std::unordered_map<const Mesh*, DetailFamily> m_details;
    GlFigureBatch m_figures;
    // Instanced and batched, each without and with point lights.
    std::array<std::unique_ptr<LitProgram>, 2> m_instanced;
    std::array<std::unique_ptr<LitProgram>, 2> m_batched;
    GlShader m_shadowInstanced;
    GlShader m_shadowBatched;
    GlShader m_particleShader;
    GLint m_shadowInstancedMatrix = -1;
    GLint m_shadowBatchedMatrix = -1;
    GLuint m_instanceBuffer = 0;
    GLuint m_particleBuffer = 0;
    GLuint m_particleArray = 0;
    GLuint m_shadowTexture = 0;
    GLuint m_shadowFramebuffer = 0;
    int m_shadowSize = 0;  // the largest side; the map holds the texels the view needs of such a square
    int m_shadowWidth = 0;
    int m_shadowHeight = 0;
    Mat4 m_shadowMatrix{1.0f};
    float m_shadowTexelWorld = 0.0f;  // units one shadow-map texel covers
    bool m_shadowReady = false;
    int m_framesSinceSweep = 0;

    // Pixels on screen per unit of height at distance 1 (perspective) or anywhere (orthographic).
    float m_lodScale = 0.0f;
    bool m_lodPerspective = true;
    Vec3 m_lodEye{0.0f};
    Vec3 m_lodForward{0, 0, 1};

    Lighting m_lighting;
    FigureParts m_figure;
    std::vector<DrawItem> m_items;
    std::vector<uint32_t> m_order;        // every item, grouped by mesh
    std::vector<uint32_t> m_transparent;  // transparent items, back to front for the current camera
    std::vector<float> m_depth;
    std::vector<InstanceData> m_staging;
    std::vector<Run> m_runs;
    std::vector<ParticleInstance> m_particles;
    size_t m_instanceCapacity = 0;
    size_t m_particleCapacity = 0;

    struct ParticleUniforms {
        GLint viewProjection, cameraRight, cameraUp, cameraPosition, fogColor, fog;
    } m_particle{};
};

}  // namespace engine::gl
