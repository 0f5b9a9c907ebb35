#include "engine/platform/window/WindowLoop.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/gl/GlRenderer.h"
#include "engine/input/Input.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/window/FramePacer.h"
#include "engine/platform/window/GameWindow.h"
#include "engine/platform/window/GamepadFeed.h"
#include "engine/platform/window/WindowInput.h"

namespace engine {
namespace {

constexpr int kDefaultScreenshotFrames = 60;

float FixedFrameLength(const Engine& engine, const WindowLoopOptions& options) {
    if (options.fixedFrameLength > 0.0f) return options.fixedFrameLength;
    const int rate = engine.time().targetFrameRate;
    return rate > 0 ? 1.0f / static_cast<float>(rate) : 1.0f / 60.0f;
}

// Frames per second the loop aims at: those of the fixed frames, else the game's target (0: as fast
// as the display shows them).
int PacedRate(const Engine& engine, const WindowLoopOptions& options) {
    if (options.fixedFrameLength > 0.0f)
        return static_cast<int>(std::lround(1.0f / options.fixedFrameLength));
    return engine.time().targetFrameRate;
}

// The window's own keys (F3 the debug overlay, F11 full screen) act whatever the game does with them.
void HandleEvents(Engine& engine, const std::vector<GameWindow::Event>& events, GlRenderer& renderer,
                  GameWindow& window, const WindowLoopOptions& options, bool hidden) {
    if (options.feedWindowInput) FeedInput(events, engine.Get<Input>(), engine.screen().height, !hidden);
    for (const GameWindow::Event& event : events) {
        if (event.kind != GameWindow::Event::Kind::KeyDown) continue;
        if (event.key == GLFW_KEY_F3) renderer.SetDebugOverlay(!renderer.debugOverlay());
        if (event.key == GLFW_KEY_F11 && !hidden) window.ToggleFullScreen();
    }
}

// Vertical sync paces the picture where the display refreshes at the rate the game runs (or the
// game sets no rate); elsewhere the pacer does, with the swap not waiting.
class Presenter {
public:
    void Show(GameWindow& window, int rate, double frameStart) {
        const int refresh = window.displayRefreshRate();
        const bool vsync = rate <= 0 || rate == refresh;
        const int interval = vsync ? 1 : 0;
        if (interval != m_swapInterval) {
            window.SetSwapInterval(m_swapInterval = interval);
            Log::Info("display {} Hz, game {} frames/s: {}", refresh, rate,
                      vsync ? "vertical sync" : "paced without vertical sync");
        }
        window.SwapBuffers();
        const double now = window.Now();
        if (rate <= 0) return;
        const double period = 1.0 / rate;
        // A swap that did not wait (no vertical sync to be had after all) falls back on the pacer.
        const bool unpaced = !vsync || now - frameStart < 0.5 * period;
        const double wait = m_pacer.WaitAfterFrame(now, rate);
        if (unpaced && wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    FramePacer& pacer() { return m_pacer; }

private:
    FramePacer m_pacer;
    int m_swapInterval = -1;
};

// The system clipboard while the window lives; afterwards memory again, holding what the game
// put there last (the system clipboard is not read on the way out: it may be empty or slow).
class ClipboardScope {
public:
    ClipboardScope(Engine& engine, GameWindow& window)
        : m_clipboard(engine.Get<Clipboard>()), m_lastSet(std::make_shared<std::string>()) {
        m_clipboard.SetBackend(std::make_unique<WindowClipboard>(window, m_lastSet));
    }
    ~ClipboardScope() {
        m_clipboard.SetBackend(std::make_unique<MemoryClipboardBackend>());
        m_clipboard.SetText(*m_lastSet);
    }
    ClipboardScope(const ClipboardScope&) = delete;
    ClipboardScope& operator=(const ClipboardScope&) = delete;

private:
    Clipboard& m_clipboard;
    std::shared_ptr<std::string> m_lastSet;
};

void SyncScreen(Engine& engine, const GameWindow& window) {
    engine.screen().width = window.framebufferWidth();
    engine.screen().height = window.framebufferHeight();
}

int WriteScreenshot(const std::string& path, const GlRenderer& renderer, int frames) {
    std::string error;
    if (!WritePng(path, renderer.ReadPixels(), &error)) {
        Log::Error("screenshot: {}", error);
        return 1;
    }
    Log::Info("screenshot written to {} after {} frames", path, frames);
    return 0;
}

int Run(Engine& engine, const WindowLoopOptions& options, GameWindow& window, GlRenderer& renderer) {
    const bool screenshot = !options.screenshotPath.empty();
    const bool atMoment = screenshot && options.screenshotNow;
    const int frames =
        screenshot && !atMoment && options.frames < 0 ? kDefaultScreenshotFrames : options.frames;
    const bool automaticScale = !screenshot && !(options.renderScale > 0.0f);
    Presenter presenter;
    GamepadFeed gamepad;
    int frame = 0;
    for (; (frames < 0 || frame < frames) && !window.closeRequested(); ++frame) {
        const double start = window.Now();
        const double elapsed = presenter.pacer().BeginFrame(start);
        const std::vector<GameWindow::Event>& events = window.PollEvents();
        SyncScreen(engine, window);  // a resize keeps the UI in its reference resolution, scaled
        HandleEvents(engine, events, renderer, window, options, screenshot);
        // The gamepad reads the same with the window in the background: it plays only in front.
        Input& input = engine.Get<Input>();
        if (options.feedWindowInput && !screenshot && input.focused()) gamepad.Poll(input);

        const bool fixed = screenshot || frame == 0 || options.fixedFrameLength > 0.0f;
        const float length =
            fixed ? FixedFrameLength(engine, options) : static_cast<float>(std::max(elapsed, 0.0));
        engine.Frame(length);
        renderer.Present(window.framebufferWidth(), window.framebufferHeight());
        if (atMoment && options.screenshotNow()) {
            return WriteScreenshot(options.screenshotPath, renderer, frame + 1);
        }
        if (options.stopAfterFrame && options.stopAfterFrame()) {
            ++frame;
            break;
        }
        if (screenshot) continue;

        const int rate = PacedRate(engine, options);
        // The software renderer draws while the loop runs on: the work time waits for it.
        if (automaticScale) renderer.Finish();
        renderer.SetFrameBudget(rate > 0 ? 1.0 / rate : 0.0);
        renderer.SetFrameTime(window.Now() - start);
        presenter.Show(window, rate, start);
        renderer.CountShownFrame(window.Now());
    }
    if (!screenshot) return 0;
    if (atMoment) {
        Log::Error("screenshot: the chosen moment did not come in {} frames", frame);
        return 1;
    }
    return WriteScreenshot(options.screenshotPath, renderer, frame);
}

}  // namespace

int RunWindowLoop(Engine& engine, const WindowLoopOptions& options) {
    GameWindow::Settings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.title = options.title;
    settings.visible = options.screenshotPath.empty();
    std::string error;
    std::unique_ptr<GameWindow> window = GameWindow::Open(settings, &error);
    if (!window) {
        Log::Error("cannot open the window: {} (--headless runs without one; xvfb-run -a provides a display)",
                   error);
        return 1;
    }
    RenderSettings render = options.render;
    const bool screenshot = !options.screenshotPath.empty();
    // A screenshot is the off-screen picture read back; play goes straight into the window.
    render.intoWindow = !screenshot;
    render.renderScale = options.renderScale > 0.0f ? options.renderScale : screenshot ? 1.0f : 0.0f;
    std::unique_ptr<GlRenderer> renderer;
    try {
        renderer = std::make_unique<GlRenderer>(engine, render);
    } catch (const std::runtime_error& failure) {
        Log::Error("cannot draw: {}", failure.what());
        return 1;
    }
    ClipboardScope clipboard(engine, *window);
    return Run(engine, options, *window, *renderer);
}

}  // namespace engine
