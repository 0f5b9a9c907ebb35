#pragma once

#include <memory>

#include "engine/core/FrameHooks.h"
#include "engine/gl/RenderSettings.h"
#include "engine/render/RenderScaleControl.h"
#include "engine/render/RgbaImage.h"

namespace engine {

class Engine;
struct DrawList;
class FontLibrary;
class GlyphAtlas;

namespace gl {
class GlDebugOverlay;
class GlShapeBatch;
class GlTarget;
class GlUiPass;
class GlWorldPass;
}  // namespace gl

// Draws the engine's scene with OpenGL 3.3 core in the frame's render phase (see Scene.h): every
// camera by depth with its clear, the world through each (shadows, fog, figures, particles) and the
// UI canvases it shows, then the overlay canvases and the debug overlay. From its creation the UI's
// texts lay out with the renderer's fonts (FontMetricsProvider). It draws into an off-screen picture of the
// engine's screen size, which Present copies to the window and ReadPixels returns, or with
// RenderSettings::intoWindow straight into the window. The 3D pass may be drawn smaller and
// stretched to the screen (RenderSettings::renderScale), the UI over it at full size. It only
// reads the scene.
//
// Create it with an OpenGL 3.3 core context current (GameWindow::Open makes one) and destroy it
// before that context ends; it adds itself to the engine's frame hooks and removes itself again.
//
//   auto window = GameWindow::Open({}, &error);
//   GlRenderer renderer(engine);
//   engine.Frame(1.0f / 60.0f);          // draws
//   renderer.Present(540, 960);          // into the window, then window->SwapBuffers()
//   WritePng("shot.png", renderer.ReadPixels());
class GlRenderer : public FrameHooks {
public:
    // Throws std::runtime_error, naming the file, when a font cannot be read, or when a shader does
    // not build.
    explicit GlRenderer(Engine& engine, RenderSettings settings = {});
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // After every other hook of the phase.
    int hookOrder() const override { return 1000; }
    // The engine's render phase: draws the frame (Render).
    void OnRender() override;

    // Draws the scene as it stands now into the off-screen picture. Changes nothing in the scene.
    void Render();
    // Copies the last picture into the current context's window of that many pixels (nothing to
    // do when it was drawn there).
    void Present(int windowWidth, int windowHeight);
    // The last picture drawn, top row first; empty before the first. Drawn into the window, it is
    // there only until the buffers are swapped.
    RgbaImage ReadPixels() const;
    // Waits until everything drawn so far is finished (benchmarks time whole frames with it).
    void Finish() const;

    const RenderStats& stats() const { return m_stats; }
    const FontLibrary& fonts() const { return *m_fonts; }
    GlyphAtlas& glyphAtlas() { return *m_atlas; }

    bool debugOverlay() const { return m_debugOverlay; }
    void SetDebugOverlay(bool shown) { m_debugOverlay = shown; }
    // The real time the last frame took, in seconds, for the overlay and the automatic render
    // scale; told by the window loop.
    void SetFrameTime(double seconds);
    // The frame time the automatic render scale keeps under, seconds (0 or less: none).
    void SetFrameBudget(double seconds);
    // The share of the screen's width and height the next 3D pass is drawn at.
    float renderScale() const;
    // A picture was shown at this time (seconds); the overlay counts them per second.
    void CountShownFrame(double now);

private:
    // Where the picture of the screen's size is drawn: the window or the off-screen picture.
    void BindScreenTarget(int width, int height) const;
    void DrawCameras(const DrawList& list, bool worldOnly);
    void DrawCameraPlanes(const DrawList& list);

    Engine& m_engine;
    RenderSettings m_settings;
    std::shared_ptr<FontLibrary> m_fonts;  // shared with the text layout
    std::unique_ptr<GlyphAtlas> m_atlas;
    std::unique_ptr<DrawList> m_list;        // kept, so that its storage is reused
    std::unique_ptr<gl::GlTarget> m_target;  // the screen's picture, unless drawn into the window
    std::unique_ptr<gl::GlTarget> m_scaled;  // a 3D pass below full scale
    RenderScaleControl m_scaleControl;
    std::unique_ptr<gl::GlWorldPass> m_world;
    std::unique_ptr<gl::GlShapeBatch> m_shapes;
    std::unique_ptr<gl::GlUiPass> m_ui;
    std::unique_ptr<gl::GlDebugOverlay> m_overlay;
    RenderStats m_stats;
    bool m_debugOverlay = false;
    bool m_drawn = false;
    bool m_drawnIntoWindow = false;
    int m_drawnWidth = 0;
    int m_drawnHeight = 0;
    bool m_sizeFailed = false;  // the last size asked for could not be made (said once)
};

}  // namespace engine
