/*
 * Draws the 3D scene from a draw list: sun shadows, instanced meshes, posed figures, particles and
 * translucent surfaces. Collect runs first and turns the list into lights, sorted items and
 * figures; RenderShadows then fills the shadow map, and RenderCamera reads the results of both for
 * each camera it is given. DrawRuns is the path they share for culling, grouping and drawing
 * instanced meshes. Items point at GPU meshes held by the mesh cache and the detail families, so
 * those must not be freed between Collect and the last draw.
 */
#include "engine/gl/GlWorldPass.h"

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <numeric>

#include "engine/animation/Animator.h"
#include "engine/animation/ParticleEffect.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gl/GlShaderSources.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/DrawnMotion.h"
#include "engine/render/Light.h"
#include "engine/render/ShadowFit.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine::gl {
namespace {

constexpr Color kDefaultColor{0.8f, 0.8f, 0.8f, 1.0f};
constexpr int kSweepInterval = 600;         // frames between freeing the GPU copies of dead meshes
constexpr float kFineFigurePixels = 90.0f;  // figures taller than this on screen get the most detail
// Figures above this and up to the fine limit get the middle level, those at or below it the
// coarsest.
constexpr float kCoarseFigurePixels = 35.0f;
// The shadow map's sides grow and shrink in whole blocks of texels (the software renderer's tile),
// so it is made again only now and then as the view moves.
constexpr int kShadowTexelBlock = 64;

Vec3 Rgb(const Color& color, float scale = 1.0f) {
    return Vec3(color.r, color.g, color.b) * scale;
}

// Describes one vec4 that advances per instance rather than per vertex. It refers to the buffer
// bound to GL_ARRAY_BUFFER and is recorded in the bound vertex array, so both must be bound first.
void SetAttribute(GLuint index, size_t offset, GLsizei stride) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(index, 1);
}

// Grows a stream buffer when needed and replaces its contents (the old storage is orphaned, so the
// driver need not wait for draws still reading it).
void Upload(GLuint buffer, const void* data, size_t bytes, size_t& capacity) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Growing by at least half keeps a slowly rising load from raising the capacity each time:
    // holding 1000 bytes and needing 1100 gives 1500.
    if (bytes > capacity) capacity = std::max(bytes, capacity + capacity / 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

// An orthographic camera sees along the same direction everywhere, so its forward axis is given
// instead of a position; the flag tells which one the vector is.
GlFigureBatch::Viewer ViewerOf(const Camera& camera) {
    if (camera.orthographic()) return {false, camera.transform().forward()};
    return {true, camera.transform().position()};
}

float LargestScale(const glm::mat3& linear) {
    // The columns' lengths are the scales along the mesh's own axes, so a scale of (1, 3, 2) gives
    // 3 whatever the rotation.
    return std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
}

Vec2 FogRange(const RenderSettings& settings) {
    // Equal or reversed settings still give a rising range: start 50 and end 40 become 50 and
    // 50.001.
    return {settings.fogStart, std::max(settings.fogEnd, settings.fogStart + 1e-3f)};
}

}  // namespace

// Builds the world shader with the given defines and looks up its uniforms once. The lookups use
// shader, so it must be declared before them in the class: members are initialised in order of
// declaration, not in the order written here.
GlWorldPass::LitProgram::LitProgram(const char* name, const char* defines)
    : shader(name, shaders::kWorldVertex, shaders::kWorldFragment, defines),
      viewProjection(shader.Uniform("uViewProjection")),
      shadowMatrix(shader.Uniform("uShadowMatrix")),
      normalOffset(shader.Uniform("uNormalOffset")),
      lightDirection(shader.Uniform("uLightDirection")),
      lightColor(shader.Uniform("uLightColor")),
      ambient(shader.Uniform("uAmbient")),
      shadows(shader.Uniform("uShadows")),
      shadowMap(shader.Uniform("uShadowMap")),
      cameraPosition(shader.Uniform("uCameraPosition")),
      fogColor(shader.Uniform("uFogColor")),
      fog(shader.Uniform("uFog")),
      pointCount(shader.Uniform("uPointCount")),
      pointPositions(shader.Uniform("uPointPositions")),
      pointColors(shader.Uniform("uPointColors")) {}

// In both pairs index 0 is the plain program and index 1 the one with point lights, which is how
// RenderCamera picks. The INSTANCED programs serve DrawRuns, the others the figure batch.
GlWorldPass::GlWorldPass(const RenderSettings& settings)
    : m_settings(settings),
      m_instanced{std::make_unique<LitProgram>("world", "#define INSTANCED\n"),
                  std::make_unique<LitProgram>("world with point lights",
                                               "#define INSTANCED\n#define POINT_LIGHTS\n")},
      m_batched{std::make_unique<LitProgram>("figures", ""),
                std::make_unique<LitProgram>("figures with point lights", "#define POINT_LIGHTS\n")},
      m_shadowInstanced("shadow", shaders::kShadowVertex, shaders::kShadowFragment, "#define INSTANCED\n"),
      m_shadowBatched("figure shadow", shaders::kShadowVertex, shaders::kShadowFragment),
      m_particleShader("particles", shaders::kParticleVertex, shaders::kParticleFragment) {
    m_shadowInstancedMatrix = m_shadowInstanced.Uniform("uLightViewProjection");
    m_shadowBatchedMatrix = m_shadowBatched.Uniform("uLightViewProjection");
    const GlShader& p = m_particleShader;
    // Filled by position, so this order must match the order of the struct's members.
    m_particle = {p.Uniform("uViewProjection"), p.Uniform("uCameraRight"), p.Uniform("uCameraUp"),
                  p.Uniform("uCameraPosition"), p.Uniform("uFogColor"),    p.Uniform("uFog")};

    glGenBuffers(1, &m_instanceBuffer);
    glGenBuffers(1, &m_particleBuffer);
    glGenVertexArrays(1, &m_particleArray);
    // The vertex array remembers this setup, so DrawParticles just binds it. Upload replaces the
    // buffer's storage but keeps its name, so the setup stays valid.
    glBindVertexArray(m_particleArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_particleBuffer);
    SetAttribute(0, offsetof(ParticleInstance, centre), sizeof(ParticleInstance));
    SetAttribute(1, offsetof(ParticleInstance, color), sizeof(ParticleInstance));
    glBindVertexArray(0);

    // The upper limit for either side; RenderShadows picks the actual sides to suit the view.
    m_shadowSize = std::clamp(m_settings.shadowMapSize, 256, 8192);
    glGenTextures(1, &m_shadowTexture);
    glBindTexture(GL_TEXTURE_2D, m_shadowTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Beyond the map everything is lit: the border is as far from the light as depth goes.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float border[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    // Sampling returns the outcome of comparing a reference depth with the stored one, and passes
    // where the reference is not greater. With linear filtering the driver can blend neighbouring
    // outcomes into a softer edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &m_shadowFramebuffer);
    ResizeShadowMap(m_shadowSize, m_shadowSize);
}

// Gives the depth texture new storage and attaches it. A change of size discards the contents and
// leaves framebuffer 0 bound, so RenderShadows calls this before it binds the shadow framebuffer.
void GlWorldPass::ResizeShadowMap(int width, int height) {
    width = std::clamp(width, 1, m_shadowSize);
    height = std::clamp(height, 1, m_shadowSize);
    if (width == m_shadowWidth && height == m_shadowHeight) return;
    m_shadowWidth = width;
    m_shadowHeight = height;
    glBindTexture(GL_TEXTURE_2D, m_shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadowTexture, 0);
    // There is no colour attachment, and GL can treat the framebuffer as incomplete if colour
    // drawing or reading stays on.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GlWorldPass::~GlWorldPass() {
    glDeleteFramebuffers(1, &m_shadowFramebuffer);
    glDeleteTextures(1, &m_shadowTexture);
    glDeleteVertexArrays(1, &m_particleArray);
    glDeleteBuffers(1, &m_particleBuffer);
    glDeleteBuffers(1, &m_instanceBuffer);
}

// Registers coarser meshes for a mesh, replacing any set it had. Replacing destroys the old GPU
// meshes, which items from Collect may point at, so call it before Collect rather than between
// Collect and the draws.
void GlWorldPass::SetDetailLevels(const MeshPtr& mesh, std::vector<DetailLevel> levels) {
    if (!mesh) return;
    // Rising limits let MeshToDraw stop at the first level that fits.
    std::sort(levels.begin(), levels.end(),
              [](const DetailLevel& a, const DetailLevel& b) { return a.belowPixels < b.belowPixels; });
    DetailFamily family{mesh, {}};
    for (const DetailLevel& level : levels) {
        family.levels.push_back({std::make_unique<GlMesh>(level.mesh), level.belowPixels});
    }
    m_details[mesh.get()] = std::move(family);
}

const GlMesh& GlWorldPass::MeshToDraw(const MeshPtr& mesh, const Mat4& world) {
    // Fetched even when a coarser level ends up drawn, because its bounds give the size to
    // measure.
    const GlMesh& full = m_meshes.Get(mesh);
    const auto found = m_details.find(mesh.get());
    // An expired family may belong to an earlier mesh that had the same address.
    if (found == m_details.end() || found->second.source.lock() != mesh) return full;
    const Vec3 centre = Vec3(world * Vec4(full.boundsCentre(), 1.0f));
    const float pixels = PixelsAcross(centre, 2.0f * full.boundsRadius() * LargestScale(glm::mat3(world)));
    // 0 means there is no camera to measure with; that and NaN both fall back to full detail.
    if (!(pixels > 0.0f)) return full;
    // With limits 40 and 120, a mesh 30 pixels across takes the first level, 80 the second and 200
    // the full mesh.
    for (const CoarseLevel& level : found->second.levels) {
        if (pixels < level.belowPixels) return *level.gpu;
    }
    return full;
}

void GlWorldPass::Collect(const DrawList& list, const Camera* lodCamera, int screenHeight) {
    // Done before new items are made, since they point into the cache and a later sweep could free
    // what they point at.
    if (++m_framesSinceSweep >= kSweepInterval) {
        m_meshes.Sweep();
        m_framesSinceSweep = 0;
    }
    // Settled before the renderers are added, because AddRenderer picks detail levels with it. 0
    // stands for no camera and gives full detail.
    m_lodScale = 0.0f;
    if (lodCamera) {
        // Pixels per unit at depth 1. A 90 degree view has 1 in [1][1], so 1080 rows give 540, and
        // something 2 units tall at depth 10 covers 2 * 540 / 10 = 108 pixels.
        m_lodScale = lodCamera->ProjectionMatrix()[1][1] * 0.5f * static_cast<float>(screenHeight);
        m_lodPerspective = !lodCamera->orthographic();
        m_lodEye = lodCamera->transform().position();
        m_lodForward = lodCamera->transform().forward();
    }
    CollectLights(list);
    m_items.clear();
    m_figures.Clear();
    for (const Renderer* renderer : list.renderers) AddRenderer(*renderer);
    m_order.resize(m_items.size());
    std::iota(m_order.begin(), m_order.end(), 0u);
    // Equal meshes must lie side by side, because DrawRuns starts a new draw call wherever the
    // mesh or the mirroring changes. Indices are sorted so that the larger items stay in place.
    std::sort(m_order.begin(), m_order.end(), [this](uint32_t a, uint32_t b) {
        const DrawItem& x = m_items[a];
        const DrawItem& y = m_items[b];
        if (x.mesh != y.mesh) return x.mesh->drawOrder() < y.mesh->drawOrder();
        return x.data.params.y < y.data.params.y;  // mirrored copies after the others
    });
}

// The first directional light becomes the sun and the first four point lights are kept; later ones
// are ignored. Their order in the list therefore decides which count.
void GlWorldPass::CollectLights(const DrawList& list) {
    m_lighting = Lighting{};
    for (const Light* light : list.lights) {
        const float intensity = std::max(light->intensity(), 0.0f);
        if (light->type() == LightType::Directional && !m_lighting.sun) {
            m_lighting.sun = true;
            const Vec3 direction = light->direction();
            // Points against the light's travel. A direction too short to normalise would give
            // NaN, so the light then comes from straight above.
            m_lighting.towardsLight =
                glm::length(direction) > 1e-6f ? -glm::normalize(direction) : Vec3(0, 1, 0);
            m_lighting.color = Rgb(light->color(), intensity);
            m_lighting.ambient = Rgb(light->settings().ambient);
            m_lighting.shadows = light->shadows();
        } else if (light->type() == LightType::Point && m_lighting.points < 4) {
            const int i = m_lighting.points++;
            // The range travels in w, held to at least 0.001.
            m_lighting.pointPositions[i] =
                Vec4(light->transform().position(), std::max(light->settings().range, 1e-3f));
            m_lighting.pointColors[i] = Rgb(light->color(), intensity);
        }
    }
    // Unlit scenes show their colours as they are; point lights alone leave the rest dim.
    if (!m_lighting.sun) m_lighting.ambient = list.lights.empty() ? Vec3(1.0f) : Vec3(0.35f);
}

// Turns a renderer into an instanced item or, when it is skinned, into a posed figure. One without
// a mesh or without indices adds nothing.
void GlWorldPass::AddRenderer(const Renderer& renderer) {
    const MeshPtr& mesh = renderer.mesh();
    if (!mesh || mesh->indices().empty()) return;
    const auto& materials = renderer.sharedMaterials();
    // The first material alone gives the colour, and its alpha later decides whether the item is
    // drawn as transparent.
    const Color color = !materials.empty() && materials.front() ? materials.front()->color() : kDefaultColor;
    const int layer = renderer.gameObject().layer();
    const uint32_t layerBit = layer >= 0 && layer < 32 ? 1u << layer : 0u;
    const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(&renderer);

    const DrawnMotion drawn = FindDrawnMotion(renderer);
    // Drawn, not simulated: what the physics steps move is drawn between its last two poses.
    Mat4 world = renderer.engine().drawnPoses().DrawnMatrix(renderer.transform());
    if (drawn.pulse != 1.0f) {
        // Read from right to left: the pivot goes to the origin, the scale is applied, and the
        // pivot goes back. With the pivot at height 1 and a pulse of 1.2, a point at height 2
        // moves to (2 - 1) * 1.2 + 1 = 2.2.
        world = glm::translate(Mat4(1.0f), drawn.pivot) * glm::scale(Mat4(1.0f), Vec3(drawn.pulse)) *
                glm::translate(Mat4(1.0f), -drawn.pivot) * world;
    }
    const Vec4 rgba(color.r, color.g, color.b, color.a);
    if (!skinned) {
        AddItem(MeshToDraw(mesh, world), world, rgba, renderer.shadowCasting(), renderer.receiveShadows(),
                layerBit);
        return;
    }
    const Bounds& bounds = mesh->bounds();
    // The negated comparison also drops a figure whose determinant is NaN.
    if (bounds.empty || !(std::abs(glm::determinant(glm::mat3(world))) > 1e-12f)) return;
    // m_figure is scratch space that the next skinned renderer overwrites.
    PoseFigure(bounds, drawn.motion, drawn.phase, m_figure);
    const Vec3 centre = Vec3(world * Vec4(bounds.center(), 1.0f));
    // The length of the second column is the scale along the figure's own y axis, so rotation does
    // not change the height.
    const float height = bounds.size().y * glm::length(Vec3(world[1]));
    m_figures.Add(m_figure, world, centre, height, rgba, renderer.shadowCasting(), renderer.receiveShadows(),
                  layerBit, FigureLevel(centre, height));
}

// Projects a size to screen pixels, or returns 0 when there is no camera. In perspective it
// shrinks with depth along the view axis; the floor of 0.1 gives things at or behind the eye a
// large result instead of a division by zero or a negative size. Orthographic views ignore depth.
float GlWorldPass::PixelsAcross(const Vec3& position, float size) const {
    if (m_lodScale <= 0.0f) return 0.0f;
    const float depth = m_lodPerspective ? std::max(glm::dot(position - m_lodEye, m_lodForward), 0.1f) : 1.0f;
    return size * m_lodScale / depth;
}

int GlWorldPass::FigureLevel(const Vec3& position, float height) const {
    // Without this test the 0 pixels of a missing camera would pick the coarsest level instead of
    // the finest.
    if (m_lodScale <= 0.0f) return 0;
    const float pixels = PixelsAcross(position, height);
    return pixels > kFineFigurePixels ? 0 : pixels > kCoarseFigurePixels ? 1 : 2;
}

// Works out once what the shadow pass and the cameras share: the instance data sent to the GPU,
// and the bounds and flags that DrawRuns filters by.
void GlWorldPass::AddItem(const GlMesh& mesh, const Mat4& world, const Vec4& color, bool caster, bool receive,
                          uint32_t layerBit) {
    const glm::mat3 linear(world);
    const float determinant = glm::determinant(linear);
    if (!(std::abs(determinant) > 1e-12f)) return;  // squashed flat (or not a number): nothing to see
    // Under uneven scale, normals turned like positions would tilt off their surface; the inverse
    // transpose keeps them upright. It needs a matrix that can be inverted, hence the test above.
    const glm::mat3 normal = glm::inverseTranspose(linear);
    DrawItem& item = m_items.emplace_back();
    item.mesh = &mesh;
    item.data.model = world;
    item.data.normal0 = Vec4(normal[0], 0.0f);
    item.data.normal1 = Vec4(normal[1], 0.0f);
    item.data.normal2 = Vec4(normal[2], 0.0f);
    item.data.color = color;
    // x marks a receiver of shadows. y marks a mirrored copy: a negative determinant reverses the
    // triangles' winding, and DrawRuns switches the front face for it.
    item.data.params = Vec4(receive ? 1.0f : 0.0f, determinant < 0.0f ? 1.0f : 0.0f, 0.0f, 0.0f);
    const float scale = LargestScale(linear);
    item.centre = Vec3(world * Vec4(mesh.boundsCentre(), 1.0f));
    item.radius = mesh.boundsRadius() * scale;
    // The box's height range in the world: its centre's height give or take each axis's share.
    const Vec3 half = mesh.bounds().empty ? Vec3(0.0f) : mesh.bounds().size() * 0.5f;
    const float middle = (world * Vec4(mesh.bounds().empty ? Vec3(0.0f) : mesh.bounds().center(), 1.0f)).y;
    // For half sizes (1, 2, 1) turned a quarter round z, the x axis points up and the reach is 1
    // instead of 2.
    const float reach =
        std::abs(world[0][1]) * half.x + std::abs(world[1][1]) * half.y + std::abs(world[2][1]) * half.z;
    item.heights = Vec2(middle - reach, middle + reach);
    item.layerBit = layerBit;
    item.caster = caster;
    item.transparent = color.a < 1.0f;
}

// Draws depth as seen from the sun and prepares the matrix that UseLit hands to the shaders. It
// needs the items from Collect and must come before the cameras that show the shadows. An early
// return leaves m_shadowReady false, so they draw without them. Past those returns the shadow
// framebuffer and its viewport stay set, so the caller binds its own target next.
void GlWorldPass::RenderShadows(const Camera* camera, RenderStats& stats) {
    m_shadowReady = false;
    if (!m_lighting.sun || !m_lighting.shadows || !camera) return;
    Bounds casters;
    Vec2 shaded(INFINITY, -INFINITY);  // the lowest receiver's bottom, the highest caster's top
    for (const DrawItem& item : m_items) {
        // Tested before non-casters are skipped, since ground that casts nothing still receives.
        if (item.data.params.x > 0.5f) shaded.x = std::min(shaded.x, item.heights.x);
        if (!item.caster) continue;
        casters.Encapsulate(item.centre - Vec3(item.radius));
        casters.Encapsulate(item.centre + Vec3(item.radius));
        shaded.y = std::max(shaded.y, item.heights.y);
    }
    Bounds figureCasters;
    Bounds figureReceivers;
    m_figures.EncapsulateCasters(figureCasters);
    m_figures.EncapsulateReceivers(figureReceivers);
    if (!figureCasters.empty) {
        casters.Encapsulate(figureCasters.min);
        casters.Encapsulate(figureCasters.max);
        shaded.y = std::max(shaded.y, figureCasters.max.y);
    }
    if (!figureReceivers.empty) shaded.x = std::min(shaded.x, figureReceivers.min.y);
    if (casters.empty) return;
    const float nearClip = camera->nearClip();
    const float farClip = camera->farClip();
    // Covering the view just up to shadowDistance saves texels for what is near: with a far plane
    // of 1000 and a distance of 80, the slice ends at 80.
    const FrustumCorners slice = FrustumSlice(camera->ViewProjectionMatrix(), nearClip, farClip, nearClip,
                                              std::min(farClip, m_settings.shadowDistance));
    // The height range is passed on when its ends are in order; with no receiver its lower end
    // stays infinite and no range is given.
    const ShadowMapFit fit = FitDirectionalShadow(
        slice, -m_lighting.towardsLight, casters, m_shadowSize,
        shaded.x <= shaded.y ? std::optional<Vec2>(shaded) : std::nullopt, kShadowTexelBlock);
    const Mat4& light = fit.viewProjection;
    const Planes planes = FrustumPlanes(light);
    ResizeShadowMap(fit.width, fit.height);
    stats.shadowTexels = static_cast<size_t>(m_shadowWidth) * static_cast<size_t>(m_shadowHeight);

    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFramebuffer);
    glViewport(0, 0, m_shadowWidth, m_shadowHeight);
    glEnable(GL_DEPTH_TEST);
    // Clearing obeys the depth mask, so writing is switched on before the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);  // faces turned from the light are hidden behind the ones facing it
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the light, more so on slopes, to keep surfaces
    // from shading themselves through rounding.
    glPolygonOffset(1.5f, 2.0f);
    const size_t trianglesBefore = stats.triangles;
    m_shadowInstanced.Use();
    GlShader::Set(m_shadowInstancedMatrix, light);
    DrawRuns(m_order, planes, 0xFFFFFFFFu, true, false, stats);
    // Read before another DrawRuns empties m_staging. It counts the instanced meshes that passed
    // culling, not the figures.
    stats.shadowCasters = m_staging.size();
    m_shadowBatched.Use();
    GlShader::Set(m_shadowBatchedMatrix, light);
    m_figures.Draw(planes, {false, -m_lighting.towardsLight}, 0xFFFFFFFFu, FigurePass::Shadow, stats);
    glDisable(GL_POLYGON_OFFSET_FILL);

    // Moves the range -1 to 1 onto the 0 to 1 of texture coordinates and depth: -1 becomes 0 and 0
    // becomes 0.5.
    const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
    m_shadowMatrix = bias * light;
    // The map's first row is the light's right axis scaled by 2 / the width it covers.
    const float covered = 2.0f / std::max(glm::length(Vec3(light[0][0], light[1][0], light[2][0])), 1e-6f);
    // An axis of length 0.05 covers 40 units, which over 1024 texels is about 0.039 units each.
    // UseLit sizes its normal offset by this.
    m_shadowTexelWorld = covered / static_cast<float>(m_shadowWidth);
    // If culling left no triangles, the map holds nothing but cleared depth and shadows stay off.
    m_shadowReady = stats.triangles > trianglesBefore;
}

// Culls the items in the given order, copies the rest to m_staging and draws each stretch of equal
// mesh and winding with one call. The order is kept, so meshes A A B A make three runs; that is
// why Collect sorts by mesh, while back-to-front lists may split more. With casters set, layerMask
// and transparent are ignored.
void GlWorldPass::DrawRuns(const std::vector<uint32_t>& order, const Planes& planes, uint32_t layerMask,
                           bool casters, bool transparent, RenderStats& stats) {
    m_staging.clear();
    m_runs.clear();
    bool mirrored = false;
    for (uint32_t index : order) {
        const DrawItem& item = m_items[index];
        if (casters ? !item.caster : (item.transparent != transparent || !(item.layerBit & layerMask)))
            continue;
        if (!SphereInside(planes, item.centre, item.radius)) continue;
        const bool flip = item.data.params.y > 0.5f;
        if (m_runs.empty() || m_runs.back().mesh != item.mesh || flip != mirrored) {
            m_runs.push_back({item.mesh, m_staging.size(), 0});
            mirrored = flip;
        }
        m_staging.push_back(item.data);
        ++m_runs.back().count;
    }
    if (m_staging.empty()) return;
    // The runs share one upload, and each is bound at its own first instance.
    Upload(m_instanceBuffer, m_staging.data(), m_staging.size() * sizeof(InstanceData), m_instanceCapacity);
    for (const Run& run : m_runs) {
        // A run has one winding, so its first instance speaks for it. Without the switch, culling
        // would remove the visible sides of mirrored copies.
        glFrontFace(m_staging[run.first].params.y > 0.5f ? GL_CCW : GL_CW);
        run.mesh->Bind(m_instanceBuffer, run.first);
        stats.triangles += run.mesh->Draw(run.count);
        ++stats.drawCalls;
    }
    // The last run may have been mirrored, and later draws count on clockwise fronts.
    glFrontFace(GL_CW);
    glBindVertexArray(0);
    if (!casters) stats.instances += m_staging.size();
}

// Makes a lit program current and sets its uniforms for one camera. It is called again before each
// lit draw that follows another program, because a draw uses whichever program was made current
// last.
void GlWorldPass::UseLit(const LitProgram& program, const Camera& camera) const {
    program.shader.Use();
    GlShader::Set(program.viewProjection, camera.ViewProjectionMatrix());
    GlShader::Set(program.shadowMatrix, m_shadowMatrix);
    // Grows with the texel size: at 0.04 units a texel the offset is 0.06.
    GlShader::Set(program.normalOffset, m_shadowReady ? 1.5f * m_shadowTexelWorld : 0.0f);
    GlShader::Set(program.lightDirection, m_lighting.towardsLight);
    GlShader::Set(program.lightColor, m_lighting.color);
    GlShader::Set(program.ambient, m_lighting.ambient);
    // The matrix may be left from an earlier frame; this tells the shader whether there are
    // shadows now.
    GlShader::Set(program.shadows, m_shadowReady ? 1 : 0);
    // The texture unit to which RenderCamera binds the shadow map.
    GlShader::Set(program.shadowMap, 1);
    GlShader::Set(program.cameraPosition, camera.transform().position());
    GlShader::Set(program.fogColor, Rgb(camera.backgroundColor()));
    GlShader::Set(program.fog, FogRange(m_settings));
    // A negative location means the program was built without point lights.
    if (program.pointCount >= 0) {
        GlShader::Set(program.pointCount, m_lighting.points);
        glUniform4fv(program.pointPositions, 4, &m_lighting.pointPositions[0][0]);
        glUniform3fv(program.pointColors, 4, &m_lighting.pointColors[0][0]);
    }
}

// Draws opaque surfaces first, writing depth, then particles and translucent surfaces that are
// tested against it. It sets the GL state it needs afresh, because the shadow pass and others
// change it, but it neither binds nor clears a target: the caller does that first.
void GlWorldPass::RenderCamera(const DrawList& list, const Camera& camera, RenderStats& stats) {
    const Planes planes = FrustumPlanes(camera.ViewProjectionMatrix());
    const uint32_t mask = camera.cullingMask();
    const size_t variant = m_lighting.points > 0 ? 1 : 0;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_shadowTexture);
    // Later texture binds that choose no unit, such as those in ResizeShadowMap, should not land
    // on the shadow map's unit.
    glActiveTexture(GL_TEXTURE0);

    UseLit(*m_instanced[variant], camera);
    DrawRuns(m_order, planes, mask, false, false, stats);
    if (!m_figures.empty()) {
        UseLit(*m_batched[variant], camera);
        m_figures.Draw(planes, ViewerOf(camera), mask, FigurePass::Opaque, stats);
    }

    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 *
    // 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Translucent surfaces are hidden by opaque ones but must not hide each other, so they write
    // no depth.
    glDepthMask(GL_FALSE);
    DrawParticles(list, camera, stats);

    // Transparent surfaces back to front, after everything opaque.
    m_transparent.clear();
    m_depth.resize(m_items.size());
    const Vec3 eye = camera.transform().position();
    const Vec3 forward = camera.transform().forward();
    for (uint32_t i = 0; i < m_items.size(); ++i) {
        if (!m_items[i].transparent) continue;
        // Depth along the view axis, stored by item index; slots of opaque items keep old values
        // that the sort does not read.
        m_depth[i] = glm::dot(m_items[i].centre - eye, forward);
        m_transparent.push_back(i);
    }
    if (!m_figures.empty()) {
        // The particles may have switched to their own program, so the lit one is set again.
        UseLit(*m_batched[variant], camera);
        m_figures.Draw(planes, ViewerOf(camera), mask, FigurePass::Transparent, stats);
    }
    if (!m_transparent.empty()) {
        std::sort(m_transparent.begin(), m_transparent.end(),
                  [this](uint32_t a, uint32_t b) { return m_depth[a] > m_depth[b]; });
        UseLit(*m_instanced[variant], camera);
        DrawRuns(m_transparent, planes, mask, false, true, stats);
    }
    // Depth writing must be back on before the next clear of depth, which would otherwise have no
    // effect.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Gathers the particles on the camera's layers into one buffer and draws them in a single
// instanced call. Blending and the depth mask are taken as RenderCamera has set them.
void GlWorldPass::DrawParticles(const DrawList& list, const Camera& camera, RenderStats& stats) {
    m_particles.clear();
    for (const ParticleEffect* effect : list.particleEffects) {
        if (!camera.DrawsLayer(effect->gameObject().layer())) continue;
        for (const Particle& particle : effect->particles()) {
            // Drops sizes that are zero, negative or NaN.
            if (!(particle.size > 0.0f)) continue;
            m_particles.push_back(
                {Vec4(particle.position, particle.size),
                 Vec4(particle.color.r, particle.color.g, particle.color.b, particle.color.a)});
        }
    }
    if (m_particles.empty()) return;
    Upload(m_particleBuffer, m_particles.data(), m_particles.size() * sizeof(ParticleInstance),
           m_particleCapacity);
    m_particleShader.Use();
    GlShader::Set(m_particle.viewProjection, camera.ViewProjectionMatrix());
    GlShader::Set(m_particle.cameraRight, camera.transform().right());
    GlShader::Set(m_particle.cameraUp, camera.transform().up());
    GlShader::Set(m_particle.cameraPosition, camera.transform().position());
    GlShader::Set(m_particle.fogColor, Rgb(camera.backgroundColor()));
    GlShader::Set(m_particle.fog, FogRange(m_settings));
    // Drawn from either side, so winding does not matter; culling comes back on afterwards for the
    // translucent surfaces that follow.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(m_particleArray);
    // Both attributes advance per instance, so the shader can tell the four corners apart just by
    // the vertex index. The strip of four makes two triangles, as counted below.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(m_particles.size()));
    glBindVertexArray(0);
    glEnable(GL_CULL_FACE);
    ++stats.drawCalls;
    stats.particles += m_particles.size();
    stats.triangles += 2 * m_particles.size();
}

}  // namespace engine::gl
