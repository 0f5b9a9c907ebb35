/*
 * Turns the scene as it stands into one picture per frame: shadows, then the world and canvases of
 * each camera, then the overlay canvases and the debug overlay. At full scale the cameras draw
 * straight into the screen-sized target; below it they draw into a smaller one, which is stretched
 * over the screen before the camera-plane canvases go on top. Frame times told from outside steer
 * the automatic scale of later frames. The size and place of the last picture are remembered, so
 * presenting and reading back work from what was really drawn, not from the current screen.
 */
#include "engine/gl/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/gl/GlDebugOverlay.h"
#include "engine/gl/GlShapeBatch.h"
#include "engine/gl/GlTarget.h"
#include "engine/gl/GlUiPass.h"
#include "engine/gl/GlWorldPass.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/TextLayout.h"

namespace engine {
namespace {

// The library's sphere (24 segments, 16 rings) seen small: at these sizes the coarser outlines stay
// within about half a pixel of the round one.
std::vector<gl::GlWorldPass::DetailLevel> SphereLevels() {
    std::vector<gl::GlWorldPass::DetailLevel> levels;
    levels.push_back({MakeSphere(0.5f, 8, 6), 16.0f});
    levels.push_back({MakeSphere(0.5f, 12, 8), 40.0f});
    levels.push_back({MakeSphere(0.5f, 16, 10), 80.0f});
    return levels;
}

}  // namespace

GlRenderer::GlRenderer(Engine& engine, RenderSettings settings)
    : m_engine(engine), m_settings(std::move(settings)) {
    std::string error;
    // The fonts come first: the atlas, the shape batch and through it the UI pass are built on
    // them.
    m_fonts = FontLibrary::Load(m_settings.fonts, &error);
    if (!m_fonts) throw std::runtime_error("the renderer's fonts: " + error);
    // Texts lay out with the glyphs they are drawn with from now on.
    m_engine.Get<FontMetricsProvider>().SetShaper(m_fonts);
    m_atlas = std::make_unique<GlyphAtlas>(*m_fonts);
    m_list = std::make_unique<DrawList>();
    m_target = std::make_unique<gl::GlTarget>();
    m_scaled = std::make_unique<gl::GlTarget>();
    m_world = std::make_unique<gl::GlWorldPass>(m_settings);
    m_world->SetDetailLevels(m_engine.Get<MeshLibrary>().Sphere(), SphereLevels());
    m_shapes = std::make_unique<gl::GlShapeBatch>(*m_atlas, *m_fonts);
    m_ui = std::make_unique<gl::GlUiPass>(m_engine, *m_shapes);
    m_overlay = std::make_unique<gl::GlDebugOverlay>();
    // Last, once everything Render uses exists. If an earlier step throws, the destructor does not
    // run, and there is no hook left behind to remove.
    m_engine.AddHooks(this);
}

GlRenderer::~GlRenderer() {
    // Unhooked before the members go, so the engine cannot call into a renderer that is half torn
    // down. The members then go in reverse order of declaration: the UI pass before the shape
    // batch it uses, the batch before the atlas and fonts.
    m_engine.RemoveHooks(this);
}

void GlRenderer::OnRender() {
    Render();
}

void GlRenderer::SetFrameTime(double seconds) {
    m_overlay->SetFrameTime(seconds);
    // Fed even when the settings fix the scale; renderScale then ignores the result.
    m_scaleControl.Feed(seconds);
}

void GlRenderer::SetFrameBudget(double seconds) {
    m_scaleControl.SetBudget(seconds);
}

float GlRenderer::renderScale() const {
    // A positive setting beats the automatic scale and is held within range, so 1.5 gives 1.0.
    // Zero or less leaves the choice to the scale control.
    if (m_settings.renderScale > 0.0f) return std::clamp(m_settings.renderScale, kLowestRenderScale, 1.0f);
    return m_scaleControl.scale();
}

void GlRenderer::CountShownFrame(double now) {
    m_overlay->CountShownFrame(now);
}

void GlRenderer::BindScreenTarget(int width, int height) const {
    if (m_settings.intoWindow) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The viewport belongs to the context, not to the framebuffer: binding alone would keep
        // the size of whatever was drawn before.
        glViewport(0, 0, width, height);
    } else {
        m_target->Bind();
    }
}

// Draws into whatever target is bound, in list order, so later cameras land over earlier ones.
// With worldOnly the camera-plane canvases are held back for DrawCameraPlanes.
void GlRenderer::DrawCameras(const DrawList& list, bool worldOnly) {
    // glClear obeys both the scissor box and the depth mask, so a leftover of either would leave
    // part of the old picture or its depth in place.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // A first camera that clears to its colour covers the whole picture: a software renderer
    // would write every pixel twice.
    if (list.cameras.empty() || list.cameras[0]->clear() != CameraClear::SolidColor) {
        // Also taken without any camera, so an empty scene gives black and not the previous frame.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    const auto canvases =
        worldOnly ? gl::GlUiPass::CameraCanvases::WorldSpace : gl::GlUiPass::CameraCanvases::All;
    for (const Camera* camera : list.cameras) {
        if (camera->clear() == CameraClear::SolidColor) {
            const Color& sky = camera->backgroundColor();
            glClearColor(sky.r, sky.g, sky.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (camera->clear() == CameraClear::DepthOnly) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        m_world->RenderCamera(list, *camera, m_stats);
        m_ui->RenderCamera(*camera, m_stats, canvases);
    }
}

// Over a 3D pass stretched to the screen: each camera's camera-plane canvases at full size, in
// the cameras' order, after the depth clear the camera asks for.
void GlRenderer::DrawCameraPlanes(const DrawList& list) {
    glDepthMask(GL_TRUE);
    bool first = true;
    for (const Camera* camera : list.cameras) {
        // The first clear is unconditional, because this frame's 3D pass wrote its depth into the
        // smaller target and not here. A solid-colour camera clears only depth too: clearing
        // colour would wipe out the stretched world.
        if (first || camera->clear() != CameraClear::Nothing) glClear(GL_DEPTH_BUFFER_BIT);
        first = false;
        m_ui->RenderCamera(*camera, m_stats, gl::GlUiPass::CameraCanvases::CameraPlane);
    }
}

void GlRenderer::Render() {
    const Screen screen = m_engine.screen();
    // Returning here leaves m_drawn as it was, so an earlier off-screen picture can still be
    // presented or read.
    if (screen.width <= 0 || screen.height <= 0) return;  // a minimised window
    if (!m_settings.intoWindow && !m_target->Resize(screen.width, screen.height)) {
        // One message for a run of failures, not one per frame; the next success resets the flag.
        // m_drawn goes false so that Present and ReadPixels leave the target alone.
        if (!m_sizeFailed)
            Log::Error("cannot draw a {}x{} picture; nothing is drawn at this size", screen.width,
                       screen.height);
        m_sizeFailed = true;
        m_drawn = false;
        return;
    }
    m_sizeFailed = false;
    const float scale = renderScale();
    // Rounded to whole pixels and never below one: 1280 by 720 at 0.75 gives 960 by 540.
    const int worldWidth =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(screen.width) * scale)));
    const int worldHeight =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(screen.height) * scale)));
    // A picture the driver cannot make is drawn at full scale instead.
    const bool scaled = (worldWidth < screen.width || worldHeight < screen.height) &&
                        m_scaled->Resize(worldWidth, worldHeight);
    // The overlay shows the previous frame's counts, since this frame's are still growing while it
    // draws.
    const RenderStats previous = m_stats;
    m_stats = RenderStats{};
    // Taken from the rounded height, so it tells the scale really used: 721 rows at 0.5 become
    // 361, which is reported as about 0.5007.
    m_stats.renderScale = scaled ? static_cast<float>(worldHeight) / static_cast<float>(screen.height) : 1.0f;

    CollectDrawList(m_engine, *m_list);
    const DrawList& list = *m_list;
    // One view stands for the whole frame here: the main camera, else the first in the list, else
    // null.
    const Camera* shadowView = list.mainCamera        ? list.mainCamera
                               : list.cameras.empty() ? nullptr
                                                      : list.cameras[0];
    m_world->Collect(list, shadowView, scaled ? worldHeight : screen.height);
    m_world->RenderShadows(shadowView, m_stats);
    // Software renderers start drawing what was sent while the next pass is being prepared.
    glFlush();
    m_ui->Collect(screen.width, screen.height);

    if (scaled) {
        m_scaled->Bind();
        DrawCameras(list, true);
        const GLuint screenTarget = m_settings.intoWindow ? 0 : m_target->framebuffer();
        // The stretched picture covers the whole screen, so it has to come before the camera
        // planes. The screen target is bound afterwards because the small one was bound for the
        // world.
        m_scaled->BlitTo(screenTarget, screen.width, screen.height);
        BindScreenTarget(screen.width, screen.height);
        DrawCameraPlanes(list);
    } else {
        BindScreenTarget(screen.width, screen.height);
        DrawCameras(list, false);
    }
    m_ui->RenderOverlays(screen.width, screen.height, m_stats);
    if (m_debugOverlay)
        m_overlay->Draw(*m_shapes, m_engine, previous, !(m_settings.renderScale > 0.0f), screen.width,
                        screen.height, m_stats);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m_drawn = true;
    m_drawnIntoWindow = m_settings.intoWindow;
    m_drawnWidth = screen.width;
    m_drawnHeight = screen.height;
}

void GlRenderer::Present(int windowWidth, int windowHeight) {
    if (!m_drawn || m_drawnIntoWindow || windowWidth <= 0 || windowHeight <= 0) return;
    m_target->BlitTo(0, windowWidth, windowHeight);
}

void GlRenderer::Finish() const {
    glFinish();
}

RgbaImage GlRenderer::ReadPixels() const {
    if (!m_drawn) return {};
    // Uses the size and place of the last drawn frame, even if the screen or the settings' target
    // has changed since.
    return m_drawnIntoWindow ? gl::GlTarget::ReadWindow(m_drawnWidth, m_drawnHeight) : m_target->Read();
}

}  // namespace engine
