/*
 * Turns the state of a gamepad, read afresh at each poll, into key changes and a stick position.
 * Read takes a snapshot from GLFW, and Apply compares it with m_held from the call before, so
 * Input hears of a button only when it changes. Apply does not touch GLFW and can be fed readings
 * made by hand.
 */
#include "engine/platform/window/GamepadFeed.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

// In the order of Reading::buttons.
constexpr std::array<int, 6> kGlfwButtons = {GLFW_GAMEPAD_BUTTON_DPAD_UP,   GLFW_GAMEPAD_BUTTON_DPAD_DOWN,
                                             GLFW_GAMEPAD_BUTTON_DPAD_LEFT, GLFW_GAMEPAD_BUTTON_DPAD_RIGHT,
                                             GLFW_GAMEPAD_BUTTON_A,         GLFW_GAMEPAD_BUTTON_B};
// Entry i here, in kGlfwButtons, in Reading::buttons and in m_held is the same button, so the
// orders must change together.
constexpr std::array<KeyCode, 6> kKeys = {KeyCode::UpArrow,    KeyCode::DownArrow, KeyCode::LeftArrow,
                                          KeyCode::RightArrow, KeyCode::Enter,     KeyCode::Escape};

GamepadFeed::Reading Read() {
    GamepadFeed::Reading reading;
    GLFWgamepadstate state{};
    // Stops at the first slot that has a gamepad mapping and yields a state; later ones are
    // ignored.
    for (int joystick = GLFW_JOYSTICK_1; joystick <= GLFW_JOYSTICK_LAST && !reading.connected; ++joystick) {
        reading.connected = glfwJoystickIsGamepad(joystick) == GLFW_TRUE &&
                            glfwGetGamepadState(joystick, &state) == GLFW_TRUE;
    }
    if (!reading.connected) return reading;
    for (size_t i = 0; i < kGlfwButtons.size(); ++i)
        reading.buttons[i] = state.buttons[kGlfwButtons[i]] == GLFW_PRESS;
    // GLFW's y grows downwards.
    reading.leftStick = Vec2(state.axes[GLFW_GAMEPAD_AXIS_LEFT_X], -state.axes[GLFW_GAMEPAD_AXIS_LEFT_Y]);
    return reading;
}

}  // namespace

void GamepadFeed::Poll(Input& input) {
    Apply(Read(), input);
}

void GamepadFeed::Apply(const Reading& reading, Input& input) {
    if (reading.connected != m_connected) Log::Info(reading.connected ? "gamepad connected" : "gamepad gone");
    m_connected = reading.connected;
    for (size_t i = 0; i < kKeys.size(); ++i) {
        // Without a gamepad every button counts as up, so the comparison below sends KeyUp for
        // those still held.
        const bool held = reading.connected && reading.buttons[i];
        if (held == m_held[i]) continue;
        m_held[i] = held;
        if (held)
            input.KeyDown(kKeys[i]);
        else
            input.KeyUp(kKeys[i]);
    }
    // Sent on every call; a missing gamepad centres the stick.
    input.SetGamepadLeftStick(reading.connected ? reading.leftStick : Vec2(0.0f));
}

}  // namespace engine
