/*
 * Wraps one GLFW window and turns GLFW's callbacks into a list of events. Open starts the library
 * once per process, makes the window and its context, then ties the object to the window so that
 * the static callbacks can find it. During PollEvents those callbacks append to m_events, which
 * the caller then reads. Pointer positions are converted to framebuffer pixels on the way in, so
 * they match what is drawn.
 */
#include "engine/platform/window/GameWindow.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/gl/GlDevice.h"

namespace engine {
namespace {

bool s_initialised = false;
std::string s_lastError;

// GLFW calls that fail return only null or false. The reason arrives here and is kept for the
// messages that InitGlfw and Open build.
void OnGlfwError(int code, const char* description) {
    s_lastError = description ? description : "unknown error";
    Log::Debug("window system error {}: {}", code, s_lastError);
}

// The connection to the display stays open until the process ends, which closes it: closing and
// opening it again between windows races an X server that resets when its last client leaves, and
// ending it at exit unloads the GL driver before leak checkers can tell its memory from ours.
bool InitGlfw(std::string* error) {
    if (s_initialised) return true;
    // Set before glfwInit, which GLFW permits, so that a failing start already leaves its reason
    // in s_lastError.
    glfwSetErrorCallback(OnGlfwError);
    if (glfwInit() != GLFW_TRUE) {
        if (error) *error = "no display can be opened (" + s_lastError + ")";
        return false;
    }
    s_initialised = true;
    return true;
}

// Valid only once Open has set the user pointer, which it does before it registers any callback.
GameWindow& Owner(GLFWwindow* window) {
    return *static_cast<GameWindow*>(glfwGetWindowUserPointer(window));
}

}  // namespace

std::unique_ptr<GameWindow> GameWindow::Open(const Settings& settings, std::string* error) {
    if (!InitGlfw(error)) return nullptr;
    // Hints stay set from one window to the next, so they are reset before this window's own are
    // given.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, settings.resizable ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_VISIBLE, settings.visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);  // the renderer may draw the 3D pass straight into it
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    // GLFW refuses sizes below 1, hence the clamps.
    GLFWwindow* window = glfwCreateWindow(std::max(settings.width, 1), std::max(settings.height, 1),
                                          settings.title.c_str(), nullptr, nullptr);
    if (!window) {
        if (error) *error = "no OpenGL 3.3 core window can be made (" + s_lastError + ")";
        return nullptr;
    }
    // The context must be current before the renderer name is asked for below, and before a
    // renderer is built on this window.
    glfwMakeContextCurrent(window);
    // The constructor is private, so std::make_unique could not reach it. From here on the object
    // owns the window and destroys it.
    std::unique_ptr<GameWindow> opened(new GameWindow(window));
    glfwSetWindowUserPointer(window, opened.get());
    glfwSetMouseButtonCallback(window, OnMouseButton);
    glfwSetCursorPosCallback(window, OnCursor);
    glfwSetKeyCallback(window, OnKey);
    glfwSetScrollCallback(window, OnScroll);
    glfwSetWindowFocusCallback(window, OnFocus);
    glfwSetWindowIconifyCallback(window, OnIconify);
    Log::Info("window {}x{}: {}", opened->framebufferWidth(), opened->framebufferHeight(),
              gl::GlRendererName());
    return opened;
}

GameWindow::GameWindow(GLFWwindow* window) : m_window(window) {
    m_events.reserve(64);
}

// Takes the OpenGL context with it, so whatever holds GL objects must go first. RunWindowLoop gets
// this by declaring the window before the renderer.
GameWindow::~GameWindow() {
    glfwDestroyWindow(m_window);
}

bool GameWindow::closeRequested() const {
    return glfwWindowShouldClose(m_window) == GLFW_TRUE;
}

void GameWindow::RequestClose() {
    glfwSetWindowShouldClose(m_window, GLFW_TRUE);
}

// The result is the member list itself, so its contents last only until the next call, which
// clears it before polling.
const std::vector<GameWindow::Event>& GameWindow::PollEvents() {
    m_events.clear();
    glfwPollEvents();
    return m_events;
}

void GameWindow::SwapBuffers() {
    glfwSwapBuffers(m_window);
}

void GameWindow::SetSwapInterval(int interval) {
    // Acts on the context current on this thread, not on m_window.
    glfwSwapInterval(interval);
}

int GameWindow::framebufferWidth() const {
    int width = 0, height = 0;
    glfwGetFramebufferSize(m_window, &width, &height);
    return width;
}

int GameWindow::framebufferHeight() const {
    int width = 0, height = 0;
    glfwGetFramebufferSize(m_window, &width, &height);
    return height;
}

double GameWindow::Now() const {
    // Counts from glfwInit, so windows opened one after another share the same clock.
    return glfwGetTime();
}

std::string GameWindow::ClipboardText() const {
    const char* text = glfwGetClipboardString(m_window);
    // GLFW owns the returned text and may free it at a later clipboard call, so it is copied. Null
    // means no text could be had.
    return text ? std::string(text) : std::string();
}

void GameWindow::SetClipboardText(std::string_view text) {
    // A string_view need not end in a zero byte, which the C call relies on.
    const std::string terminated(text);
    glfwSetClipboardString(m_window, terminated.c_str());
}

// GLFW reports the cursor in window coordinates. With a window 800 wide and a framebuffer of 1600,
// sx is 2 and x = 100 becomes 200. A window size of zero falls back to a scale of 1 and avoids the
// division.
Vec2 GameWindow::ToFramebuffer(double x, double y) const {
    int windowWidth = 0, windowHeight = 0, width = 0, height = 0;
    glfwGetWindowSize(m_window, &windowWidth, &windowHeight);
    glfwGetFramebufferSize(m_window, &width, &height);
    const double sx = windowWidth > 0 ? static_cast<double>(width) / windowWidth : 1.0;
    const double sy = windowHeight > 0 ? static_cast<double>(height) / windowHeight : 1.0;
    return {static_cast<float>(x * sx), static_cast<float>(y * sy)};
}

void GameWindow::OnMouseButton(GLFWwindow* window, int button, int action, int /*mods*/) {
    // Extra side buttons are dropped here, which keeps Event::button within 0 to 2.
    if (button > GLFW_MOUSE_BUTTON_MIDDLE || action == GLFW_REPEAT) return;
    GameWindow& self = Owner(window);
    double x = 0.0, y = 0.0;
    // The button callback carries no position, so the cursor is asked for it.
    glfwGetCursorPos(window, &x, &y);
    Event event;
    event.kind = action == GLFW_PRESS ? Event::Kind::PointerDown : Event::Kind::PointerUp;
    event.position = self.ToFramebuffer(x, y);
    event.button = button;
    self.m_events.push_back(event);
}

void GameWindow::OnCursor(GLFWwindow* window, double x, double y) {
    GameWindow& self = Owner(window);
    Event event;
    event.kind = Event::Kind::PointerMove;
    event.position = self.ToFramebuffer(x, y);
    self.m_events.push_back(event);
}

void GameWindow::OnKey(GLFWwindow* window, int key, int /*scancode*/, int action, int /*mods*/) {
    // Without the repeat check a held key would yield a stream of KeyDown events, and F11 in the
    // window loop would toggle again and again.
    if (action == GLFW_REPEAT || key == GLFW_KEY_UNKNOWN) return;
    Event event;
    event.kind = action == GLFW_PRESS ? Event::Kind::KeyDown : Event::Kind::KeyUp;
    event.key = key;
    Owner(window).m_events.push_back(event);
}

void GameWindow::OnScroll(GLFWwindow* window, double x, double y) {
    Event event;
    event.kind = Event::Kind::Scroll;
    event.scroll = {static_cast<float>(x), static_cast<float>(y)};
    Owner(window).m_events.push_back(event);
}

void GameWindow::OnFocus(GLFWwindow* window, int focused) {
    Event event;
    event.kind = focused ? Event::Kind::FocusGained : Event::Kind::FocusLost;
    Owner(window).m_events.push_back(event);
}

void GameWindow::OnIconify(GLFWwindow* window, int iconified) {
    Event event;
    event.kind = iconified ? Event::Kind::Minimised : Event::Kind::Restored;
    Owner(window).m_events.push_back(event);
}

int GameWindow::displayRefreshRate() const {
    GLFWmonitor* monitor = glfwGetWindowMonitor(m_window);
    // A windowed window has no monitor of its own in GLFW, so the primary one stands in. With no
    // display attached that is null too, and the result is 0.
    if (!monitor) monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    return mode ? mode->refreshRate : 0;
}

bool GameWindow::fullScreen() const {
    return glfwGetWindowMonitor(m_window) != nullptr;
}

void GameWindow::ToggleFullScreen() {
    if (fullScreen()) {
        // A null monitor means windowed mode. The position and size are those saved on the way
        // into full screen.
        glfwSetWindowMonitor(m_window, nullptr, m_windowedX, m_windowedY, std::max(m_windowedWidth, 1),
                             std::max(m_windowedHeight, 1), 0);
        return;
    }
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (!mode) return;
    // Saved before the switch, because afterwards GLFW would report the full-screen geometry.
    glfwGetWindowPos(m_window, &m_windowedX, &m_windowedY);
    glfwGetWindowSize(m_window, &m_windowedWidth, &m_windowedHeight);
    glfwSetWindowMonitor(m_window, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
}

}  // namespace engine
