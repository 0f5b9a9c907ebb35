/*
 * Opens a window, creates a renderer for it and runs engine frames until the window is asked to
 * close, the frame limit is reached or a stop callback answers true. Each pass polls events,
 * copies the framebuffer size to the engine's screen, feeds input, advances the engine and
 * presents the picture. With a screenshot path the window stays hidden and the pass ends there,
 * the outcome being a PNG; otherwise the pass goes on to swap buffers and pace itself. The result
 * is 0 on success and 1 when the window, the renderer or the screenshot fails.
 */
#include "engine/gl/WindowLoop.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/gl/FramePacer.h"
#include "engine/gl/GameWindow.h"
#include "engine/gl/GlRenderer.h"
#include "engine/gl/WindowInput.h"
#include "engine/input/Input.h"
#include "engine/platform/Clipboard.h"

namespace engine {
namespace {

constexpr int kDefaultScreenshotFrames = 60;

// A target of 50 gives steps of 0.02 s; zero or a negative target means uncapped and falls back to
// 1/60 s.
float FixedFrameLength(const Engine& engine) {
    const int rate = engine.time().targetFrameRate;
    return rate > 0 ? 1.0f / static_cast<float>(rate) : 1.0f / 60.0f;
}

// F3 toggles the overlay here but is not taken out of the list, so FeedInput receives it too.
void HandleEvents(Engine& engine, const std::vector<GameWindow::Event>& events, GlRenderer& renderer) {
    FeedInput(events, engine.Get<Input>(), engine.screen().height);
    for (const GameWindow::Event& event : events) {
        if (event.kind == GameWindow::Event::Kind::KeyDown && event.key == GLFW_KEY_F3) {
            renderer.SetDebugOverlay(!renderer.debugOverlay());
        }
    }
}

// The system clipboard while the window lives; afterwards memory again, holding what the game
// put there last (the system clipboard is not read on the way out: it may be empty or slow).
class ClipboardScope {
public:
    ClipboardScope(Engine& engine, GameWindow& window)
        : m_clipboard(engine.Get<Clipboard>()), m_lastSet(std::make_shared<std::string>()) {
        m_clipboard.SetBackend(std::make_unique<WindowClipboard>(window, m_lastSet));
    }
    ~ClipboardScope() {
        // The backend is swapped before the text is set, so the text lands in memory and not in
        // the system clipboard.
        m_clipboard.SetBackend(std::make_unique<MemoryClipboardBackend>());
        m_clipboard.SetText(*m_lastSet);
    }
    ClipboardScope(const ClipboardScope&) = delete;
    ClipboardScope& operator=(const ClipboardScope&) = delete;

private:
    Clipboard& m_clipboard;
    // Shared with the window's backend, so the last text outlives that backend when the destructor
    // replaces it.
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
    // A negative count means no limit, except for a plain screenshot: -1 becomes 60 there, but
    // stays unlimited when a callback picks the moment.
    const int frames =
        screenshot && !atMoment && options.frames < 0 ? kDefaultScreenshotFrames : options.frames;
    gl::FramePacer pacer;
    // Matches neither 0 nor 1, so the first swapped frame always sets the interval.
    int swapInterval = -1;
    int frame = 0;
    for (; (frames < 0 || frame < frames) && !window.closeRequested(); ++frame) {
        const double start = window.Now();
        const double elapsed = pacer.BeginFrame(start);
        const std::vector<GameWindow::Event>& events = window.PollEvents();
        // Must precede HandleEvents, which passes the screen height on to FeedInput.
        SyncScreen(engine, window);  // a resize keeps the UI in its reference resolution, scaled
        HandleEvents(engine, events, renderer);

        // Screenshots advance by a fixed step, so the game time they show does not depend on the
        // machine's speed.
        const float length =
            screenshot || frame == 0 ? FixedFrameLength(engine) : static_cast<float>(std::max(elapsed, 0.0));
        engine.Frame(length);
        renderer.Present(window.framebufferWidth(), window.framebufferHeight());
        if (atMoment && options.screenshotNow()) {
            return WriteScreenshot(options.screenshotPath, renderer, frame + 1);
        }
        if (options.stopAfterFrame && options.stopAfterFrame()) {
            // The break skips the loop's own increment; without this a stop in the first pass
            // would count 0 frames.
            ++frame;
            break;
        }
        if (screenshot) continue;

        // Uncapped frame rates let the display pace the loop; capped ones are paced here.
        const int rate = engine.time().targetFrameRate;
        const int interval = rate > 0 ? 0 : 1;
        if (interval != swapInterval) window.SetSwapInterval(swapInterval = interval);
        window.SwapBuffers();
        // Taken after the swap but before the sleep, so the deliberate wait does not count as
        // frame time.
        renderer.SetFrameTime(window.Now() - start);
        const double wait = pacer.WaitAfterFrame(window.Now(), rate);
        if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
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
    std::unique_ptr<GlRenderer> renderer;
    try {
        renderer = std::make_unique<GlRenderer>(engine, options.render);
    } catch (const std::runtime_error& failure) {
        Log::Error("cannot draw: {}", failure.what());
        return 1;
    }
    // Declared last, so it is destroyed first and gives up the window's clipboard while the window
    // still exists.
    ClipboardScope clipboard(engine, *window);
    return Run(engine, options, *window, *renderer);
}

}  // namespace engine
