#include "engine/gl/GlWorldPass.h"

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <numeric>

#include "engine/animation/Animator.h"
#include "engine/animation/ParticleEffect.h"
#include "engine/core/GameObject.h"
#include "engine/gl/GlShaderSources.h"
#include "engine/gl/ShadowFit.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Light.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine::gl {
namespace {

constexpr Color kDefaultColor{0.8f, 0.8f, 0.8f, 1.0f};
constexpr int kSweepInterval = 600;  // frames between freeing the GPU copies of dead meshes
constexpr int kMaxAnimatorDepth = 8;

// The six planes of a view-projection's clip volume (depth -1..1), pointing inwards.
std::array<Vec4, 6> FrustumPlanes(const Mat4& m) {
    const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    std::array<Vec4, 6> planes{row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    for (Vec4& plane : planes) plane /= std::max(glm::length(Vec3(plane)), 1e-12f);
    return planes;
}

bool SphereInside(const std::array<Vec4, 6>& planes, const Vec3& centre, float radius) {
    for (const Vec4& plane : planes) {
        if (glm::dot(Vec3(plane), centre) + plane.w < -radius) return false;
    }
    return true;
}

Vec3 Rgb(const Color& color, float scale = 1.0f) {
    return Vec3(color.r, color.g, color.b) * scale;
}

void SetAttribute(GLuint index, size_t offset, GLsizei stride) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(index, 1);
}

// Grows a stream buffer when needed and replaces its contents (the old storage is orphaned, so the
// driver need not wait for draws still reading it).
void Upload(GLuint buffer, const void* data, size_t bytes, size_t& capacity) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) capacity = std::max(bytes, capacity + capacity / 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace

GlWorldPass::GlWorldPass(const RenderSettings& settings)
    : m_settings(settings),
      m_headMesh(std::make_unique<GlMesh>(MakeSphere(0.5f, 12, 8))),
      m_limbMesh(std::make_unique<GlMesh>(MakeCapsule(0.5f, 2.0f, 8, 6))),
      m_worldShader("world", shaders::kWorldVertex, shaders::kWorldFragment),
      m_shadowShader("shadow", shaders::kShadowVertex, shaders::kShadowFragment),
      m_particleShader("particles", shaders::kParticleVertex, shaders::kParticleFragment) {
    const GlShader& w = m_worldShader;
    m_world = {w.Uniform("uViewProjection"), w.Uniform("uShadowMatrix"),   w.Uniform("uNormalOffset"),
               w.Uniform("uLightDirection"), w.Uniform("uLightColor"),     w.Uniform("uAmbient"),
               w.Uniform("uShadows"),        w.Uniform("uShadowMap"),      w.Uniform("uShadowTexel"),
               w.Uniform("uCameraPosition"), w.Uniform("uFogColor"),       w.Uniform("uFog"),
               w.Uniform("uPointCount"),     w.Uniform("uPointPositions"), w.Uniform("uPointColors")};
    m_shadowViewProjection = m_shadowShader.Uniform("uLightViewProjection");
    const GlShader& p = m_particleShader;
    m_particle = {p.Uniform("uViewProjection"), p.Uniform("uCameraRight"), p.Uniform("uCameraUp"),
                  p.Uniform("uCameraPosition"), p.Uniform("uFogColor"),    p.Uniform("uFog")};

    glGenBuffers(1, &m_instanceBuffer);
    glGenBuffers(1, &m_particleBuffer);
    glGenVertexArrays(1, &m_particleArray);
    glBindVertexArray(m_particleArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_particleBuffer);
    SetAttribute(0, offsetof(ParticleInstance, centre), sizeof(ParticleInstance));
    SetAttribute(1, offsetof(ParticleInstance, color), sizeof(ParticleInstance));
    glBindVertexArray(0);

    m_shadowSize = std::clamp(m_settings.shadowMapSize, 256, 8192);
    glGenTextures(1, &m_shadowTexture);
    glBindTexture(GL_TEXTURE_2D, m_shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, m_shadowSize, m_shadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &m_shadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadowTexture, 0);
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

void GlWorldPass::Collect(const DrawList& list) {
    if (++m_framesSinceSweep >= kSweepInterval) {
        m_meshes.Sweep();
        m_framesSinceSweep = 0;
    }
    CollectLights(list);
    m_items.clear();
    for (const Renderer* renderer : list.renderers) AddRenderer(*renderer);
    m_order.resize(m_items.size());
    std::iota(m_order.begin(), m_order.end(), 0u);
    std::sort(m_order.begin(), m_order.end(), [this](uint32_t a, uint32_t b) {
        const DrawItem& x = m_items[a];
        const DrawItem& y = m_items[b];
        if (x.mesh != y.mesh) return std::less<const GlMesh*>()(x.mesh, y.mesh);
        return x.data.params.y < y.data.params.y;  // mirrored copies after the others
    });
}

void GlWorldPass::CollectLights(const DrawList& list) {
    m_lighting = Lighting{};
    for (const Light* light : list.lights) {
        const float intensity = std::max(light->intensity(), 0.0f);
        if (light->type() == LightType::Directional && !m_lighting.sun) {
            m_lighting.sun = true;
            const Vec3 direction = light->direction();
            m_lighting.towardsLight =
                glm::length(direction) > 1e-6f ? -glm::normalize(direction) : Vec3(0, 1, 0);
            m_lighting.color = Rgb(light->color(), intensity);
            m_lighting.ambient = Rgb(light->settings().ambient);
            m_lighting.shadows = light->shadows();
        } else if (light->type() == LightType::Point && m_lighting.points < 4) {
            const int i = m_lighting.points++;
            m_lighting.pointPositions[i] =
                Vec4(light->transform().position(), std::max(light->settings().range, 1e-3f));
            m_lighting.pointColors[i] = Rgb(light->color(), intensity);
        }
    }
    // Unlit scenes show their colours as they are; point lights alone leave the rest dim.
    if (!m_lighting.sun) m_lighting.ambient = list.lights.empty() ? Vec3(1.0f) : Vec3(0.35f);
}

void GlWorldPass::AddRenderer(const Renderer& renderer) {
    const MeshPtr& mesh = renderer.mesh();
    if (!mesh || mesh->indices().empty()) return;
    const auto& materials = renderer.sharedMaterials();
    const Color color = !materials.empty() && materials.front() ? materials.front()->color() : kDefaultColor;
    const int layer = renderer.gameObject().layer();
    const uint32_t layerBit = layer >= 0 && layer < 32 ? 1u << layer : 0u;
    const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(&renderer);

    float pulse = 1.0f;
    Vec3 pivot(0.0f);
    PoseMotion motion = PoseMotion::None;
    float phase = 0.0f;
    FindAnimation(renderer, skinned != nullptr, pulse, pivot, motion, phase);
    Mat4 world = renderer.localToWorldMatrix();
    if (pulse != 1.0f) {
        world = glm::translate(Mat4(1.0f), pivot) * glm::scale(Mat4(1.0f), Vec3(pulse)) *
                glm::translate(Mat4(1.0f), -pivot) * world;
    }
    const Vec4 rgba(color.r, color.g, color.b, color.a);
    if (skinned) {
        AddFigure(*skinned, world, rgba, renderer.shadowCasting(), layerBit, motion, phase);
    } else {
        AddItem(m_meshes.Get(mesh), world, rgba, renderer.shadowCasting(), renderer.receiveShadows(),
                layerBit);
    }
}

void GlWorldPass::FindAnimation(const Renderer& renderer, bool figure, float& pulse, Vec3& pivot,
                                PoseMotion& motion, float& phase) {
    bool pulseFound = false;
    bool motionFound = !figure;
    auto consider = [&](const Animator& animator) {
        if (!animator.isActiveAndEnabled()) return;
        for (int layer = 0; layer < animator.layerCount(); ++layer) {
            const AnimatorStateInfo info = animator.GetCurrentStateInfo(layer);
            if (!info.valid()) continue;
            const PoseMotion found = m_motionCache.Get(info.shortNameHash, info.name);
            if (found == PoseMotion::Pulse) {
                if (pulseFound) continue;
                pulse = PulseScale(MotionPhase(info.normalizedTime, info.loop));
                pivot = animator.transform().position();
                pulseFound = true;
            } else if (found != PoseMotion::None && !motionFound) {
                motion = found;
                phase = MotionPhase(info.normalizedTime, info.loop);
                motionFound = true;
            }
        }
    };
    if (figure) {
        if (const Animator* driving = static_cast<const SkinnedMeshRenderer&>(renderer).animator())
            consider(*driving);
    }
    const Transform* at = &renderer.transform();
    for (int depth = 0; at && depth < kMaxAnimatorDepth && !(pulseFound && motionFound); ++depth) {
        for (const auto& component : at->gameObject().components()) {
            if (const auto* animator = dynamic_cast<const Animator*>(component.get())) consider(*animator);
        }
        at = at->parent();
    }
}

void GlWorldPass::AddFigure(const SkinnedMeshRenderer& renderer, const Mat4& world, const Vec4& color,
                            bool caster, uint32_t layerBit, PoseMotion motion, float phase) {
    const GlMesh& body = m_meshes.Get(renderer.mesh());
    PoseFigure(renderer.mesh()->bounds(), motion, phase, m_figure);
    for (const FigurePart& part : m_figure) {
        const GlMesh& mesh = part.mesh == FigureMesh::Body   ? body
                             : part.mesh == FigureMesh::Head ? *m_headMesh
                                                             : *m_limbMesh;
        const Vec4 shaded(glm::min(Vec3(color) * part.shade, Vec3(1.0f)), color.a);
        AddItem(mesh, world * part.local, shaded, caster, renderer.receiveShadows(), layerBit);
    }
}

void GlWorldPass::AddItem(const GlMesh& mesh, const Mat4& world, const Vec4& color, bool caster, bool receive,
                          uint32_t layerBit) {
    const glm::mat3 linear(world);
    const float determinant = glm::determinant(linear);
    if (!(std::abs(determinant) > 1e-12f)) return;  // squashed flat (or not a number): nothing to see
    const glm::mat3 normal = glm::inverseTranspose(linear);
    DrawItem& item = m_items.emplace_back();
    item.mesh = &mesh;
    item.data.model = world;
    item.data.normal0 = Vec4(normal[0], 0.0f);
    item.data.normal1 = Vec4(normal[1], 0.0f);
    item.data.normal2 = Vec4(normal[2], 0.0f);
    item.data.color = color;
    item.data.params = Vec4(receive ? 1.0f : 0.0f, determinant < 0.0f ? 1.0f : 0.0f, 0.0f, 0.0f);
    const float scale = std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
    item.centre = Vec3(world * Vec4(mesh.boundsCentre(), 1.0f));
    item.radius = mesh.boundsRadius() * scale;
    item.layerBit = layerBit;
    item.caster = caster;
    item.transparent = color.a < 1.0f;
}

void GlWorldPass::RenderShadows(const Camera* camera, RenderStats& stats) {
    m_shadowReady = false;
    if (!m_lighting.sun || !m_lighting.shadows || !camera) return;
    Bounds casters;
    for (const DrawItem& item : m_items) {
        if (!item.caster) continue;
        casters.Encapsulate(item.centre - Vec3(item.radius));
        casters.Encapsulate(item.centre + Vec3(item.radius));
    }
    if (casters.empty) return;
    const float nearClip = camera->nearClip();
    const float farClip = camera->farClip();
    const FrustumCorners slice = FrustumSlice(camera->ViewProjectionMatrix(), nearClip, farClip, nearClip,
                                              std::min(farClip, m_settings.shadowDistance));
    const Mat4 light = FitDirectionalShadow(slice, -m_lighting.towardsLight, casters, m_shadowSize);

    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFramebuffer);
    glViewport(0, 0, m_shadowSize, m_shadowSize);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);  // open shapes (planes, panels) cast from both sides
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    m_shadowShader.Use();
    GlShader::Set(m_shadowViewProjection, light);
    const size_t trianglesBefore = stats.triangles;
    DrawRuns(m_order, FrustumPlanes(light), 0xFFFFFFFFu, true, false, stats);
    stats.shadowCasters = m_staging.size();
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);

    const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
    m_shadowMatrix = bias * light;
    // The map's first row is the light's right axis scaled by 2 / the width it covers.
    const float covered = 2.0f / std::max(glm::length(Vec3(light[0][0], light[1][0], light[2][0])), 1e-6f);
    m_shadowTexelWorld = covered / static_cast<float>(m_shadowSize);
    m_shadowReady = stats.triangles > trianglesBefore;
}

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
    UploadInstances();
    for (const Run& run : m_runs) {
        glFrontFace(m_staging[run.first].params.y > 0.5f ? GL_CCW : GL_CW);
        run.mesh->Bind(m_instanceBuffer, run.first);
        stats.triangles += run.mesh->Draw(run.count);
        ++stats.drawCalls;
    }
    glFrontFace(GL_CW);
    if (!casters) stats.instances += m_staging.size();
}

void GlWorldPass::UploadInstances() {
    Upload(m_instanceBuffer, m_staging.data(), m_staging.size() * sizeof(InstanceData), m_instanceCapacity);
}

void GlWorldPass::RenderCamera(const DrawList& list, const Camera& camera, RenderStats& stats) {
    const Mat4 viewProjection = camera.ViewProjectionMatrix();
    const Planes planes = FrustumPlanes(viewProjection);
    const Vec3 eye = camera.transform().position();
    const Vec3 fogColor = Rgb(camera.backgroundColor());
    const Vec2 fog(m_settings.fogStart, std::max(m_settings.fogEnd, m_settings.fogStart + 1e-3f));

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);

    m_worldShader.Use();
    GlShader::Set(m_world.viewProjection, viewProjection);
    GlShader::Set(m_world.shadowMatrix, m_shadowMatrix);
    GlShader::Set(m_world.normalOffset, m_shadowReady ? 1.5f * m_shadowTexelWorld : 0.0f);
    GlShader::Set(m_world.lightDirection, m_lighting.towardsLight);
    GlShader::Set(m_world.lightColor, m_lighting.color);
    GlShader::Set(m_world.ambient, m_lighting.ambient);
    GlShader::Set(m_world.shadows, m_shadowReady ? 1 : 0);
    GlShader::Set(m_world.shadowMap, 1);
    GlShader::Set(m_world.shadowTexel, 1.0f / static_cast<float>(m_shadowSize));
    GlShader::Set(m_world.cameraPosition, eye);
    GlShader::Set(m_world.fogColor, fogColor);
    GlShader::Set(m_world.fog, fog);
    GlShader::Set(m_world.pointCount, m_lighting.points);
    glUniform4fv(m_world.pointPositions, 4, &m_lighting.pointPositions[0][0]);
    glUniform3fv(m_world.pointColors, 4, &m_lighting.pointColors[0][0]);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_shadowTexture);
    glActiveTexture(GL_TEXTURE0);

    DrawRuns(m_order, planes, camera.cullingMask(), false, false, stats);

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawParticles(list, camera, stats);

    // Transparent surfaces back to front, after everything opaque.
    m_transparent.clear();
    m_depth.resize(m_items.size());
    const Vec3 forward = camera.transform().forward();
    for (uint32_t i = 0; i < m_items.size(); ++i) {
        if (!m_items[i].transparent) continue;
        m_depth[i] = glm::dot(m_items[i].centre - eye, forward);
        m_transparent.push_back(i);
    }
    if (!m_transparent.empty()) {
        std::sort(m_transparent.begin(), m_transparent.end(),
                  [this](uint32_t a, uint32_t b) { return m_depth[a] > m_depth[b]; });
        m_worldShader.Use();
        DrawRuns(m_transparent, planes, camera.cullingMask(), false, true, stats);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlWorldPass::DrawParticles(const DrawList& list, const Camera& camera, RenderStats& stats) {
    m_particles.clear();
    for (const ParticleEffect* effect : list.particleEffects) {
        if (!camera.DrawsLayer(effect->gameObject().layer())) continue;
        for (const Particle& particle : effect->particles()) {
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
    GlShader::Set(m_particle.fog,
                  Vec2(m_settings.fogStart, std::max(m_settings.fogEnd, m_settings.fogStart + 1e-3f)));
    glDisable(GL_CULL_FACE);
    glBindVertexArray(m_particleArray);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(m_particles.size()));
    glEnable(GL_CULL_FACE);
    ++stats.drawCalls;
    stats.particles += m_particles.size();
    stats.triangles += 2 * m_particles.size();
}

}  // namespace engine::gl
