/*
 * Turns the state of one gamepad into key presses, key releases and a stick value for Input. Each
 * Poll takes a fresh snapshot, compares every mapped button with what m_held kept from the poll
 * before, and sends a key event only where the two differ; the stick goes out on every poll. A
 * missing gamepad counts as all buttons up and a centred stick, so keys still held when it
 * disappears are released along the same path.
 */
#include "engine/gl/GamepadFeed.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

struct ButtonKey {
    int button;
    KeyCode key;
};

// An entry's index is also its index in m_held, so both arrays must keep the same length.
constexpr std::array<ButtonKey, 6> kButtonKeys = {{
    {GLFW_GAMEPAD_BUTTON_DPAD_UP, KeyCode::UpArrow},
    {GLFW_GAMEPAD_BUTTON_DPAD_DOWN, KeyCode::DownArrow},
    {GLFW_GAMEPAD_BUTTON_DPAD_LEFT, KeyCode::LeftArrow},
    {GLFW_GAMEPAD_BUTTON_DPAD_RIGHT, KeyCode::RightArrow},
    {GLFW_GAMEPAD_BUTTON_A, KeyCode::Enter},
    {GLFW_GAMEPAD_BUTTON_B, KeyCode::Escape},
}};

// Takes the lowest slot that both has a mapping and yields its state; rely on state only when this
// returns true.
bool FirstGamepad(GLFWgamepadstate& state) {
    for (int joystick = GLFW_JOYSTICK_1; joystick <= GLFW_JOYSTICK_LAST; ++joystick) {
        if (glfwJoystickIsGamepad(joystick) == GLFW_TRUE &&
            glfwGetGamepadState(joystick, &state) == GLFW_TRUE)
            return true;
    }
    return false;
}

}  // namespace

void GamepadFeed::Poll(Input& input) {
    GLFWgamepadstate state{};
    const bool connected = FirstGamepad(state);
    if (connected != m_connected) Log::Info(connected ? "gamepad connected" : "gamepad gone");
    m_connected = connected;
    for (size_t i = 0; i < kButtonKeys.size(); ++i) {
        const bool held = connected && state.buttons[kButtonKeys[i].button] == GLFW_PRESS;
        if (held == m_held[i]) continue;
        m_held[i] = held;
        if (held)
            input.KeyDown(kButtonKeys[i].key);
        else
            input.KeyUp(kButtonKeys[i].key);
    }
    // GLFW's y grows downwards.
    const Vec2 stick = connected
                           ? Vec2(state.axes[GLFW_GAMEPAD_AXIS_LEFT_X], -state.axes[GLFW_GAMEPAD_AXIS_LEFT_Y])
                           : Vec2(0.0f);
    input.SetGamepadLeftStick(stick);
}

}  // namespace engine
