#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

struct GLFWwindow;

namespace engine {

// A desktop window (GLFW) with an OpenGL 3.3 core context, current on the thread that opened it.
// The window layer (engine/platform/window, target engine_window) is the only code that includes
// GLFW; it sits above the renderer (engine/gl), which draws into whatever context is current.
// Main thread only. Input arrives as events in the order the user made them; the window loop hands
// them to the engine's input between frames.
class GameWindow {
public:
    struct Settings {
        int width = 540;  // portrait 9:16 by default
        int height = 960;
        std::string title = "Zephra";
        bool visible = true;  // hidden windows still draw (screenshots)
        bool resizable = true;
    };

    struct Event {
        enum class Kind {
            PointerDown,
            PointerMove,
            PointerUp,
            KeyDown,
            KeyUp,
            Scroll,
            FocusLost,
            FocusGained,
            Minimised,
            Restored
        };
        Kind kind = Kind::PointerMove;
        Vec2 position{0.0f};  // framebuffer pixels from the top-left corner
        int button = 0;       // 0 left, 1 right, 2 middle
        int key = 0;          // the window system's key number (GLFW_KEY_*), mapped by the loop
        Vec2 scroll{0.0f};    // notches, y away from the user
    };

    // Opens the window; null, with the reason in error, when there is no display or no OpenGL 3.3
    // core context can be made there.
    static std::unique_ptr<GameWindow> Open(const Settings& settings, std::string* error = nullptr);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // The user asked to close the window (or RequestClose was called).
    bool closeRequested() const;
    void RequestClose();

    // Handles what the window system has pending and returns the input events since the last call.
    const std::vector<Event>& PollEvents();
    void SwapBuffers();
    // 1 waits for the display's refresh at every swap, 0 does not.
    void SetSwapInterval(int interval);
    // The refresh rate of the display the window is on (the primary one while windowed), in Hz;
    // 0 when the window system does not say.
    int displayRefreshRate() const;
    // Full screen on the primary display at its own mode, or back to the window as it was.
    void ToggleFullScreen();
    bool fullScreen() const;

    // The size of what is drawn, in pixels (may differ from the window's size on high-density screens).
    int framebufferWidth() const;
    int framebufferHeight() const;
    // Seconds on a monotonic clock.
    double Now() const;

    // The system clipboard (empty when it holds no text).
    std::string ClipboardText() const;
    void SetClipboardText(std::string_view text);

private:
    explicit GameWindow(GLFWwindow* window);
    static void OnMouseButton(GLFWwindow* window, int button, int action, int mods);
    static void OnCursor(GLFWwindow* window, double x, double y);
    static void OnKey(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void OnScroll(GLFWwindow* window, double x, double y);
    static void OnFocus(GLFWwindow* window, int focused);
    static void OnIconify(GLFWwindow* window, int iconified);
    Vec2 ToFramebuffer(double x, double y) const;

    GLFWwindow* m_window;
    std::vector<Event> m_events;
    int m_windowedX = 0, m_windowedY = 0, m_windowedWidth = 0, m_windowedHeight = 0;
};

}  // namespace engine
