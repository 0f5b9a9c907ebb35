#pragma once

#include <array>

#include "engine/core/Math.h"

namespace engine {

class Input;

// The first connected gamepad (GLFW's gamepad mapping) as the engine's input: its left stick as
// Input's gamepad stick, its d-pad as the arrow keys, A as Enter and B as Escape, so menus that
// answer to keys answer to the gamepad too. Poll once a frame, between frames, on the main thread.
class GamepadFeed {
public:
    // What one poll read: the d-pad up, down, left and right, A and B, and the left stick with y up.
    struct Reading {
        bool connected = false;
        std::array<bool, 6> buttons{};
        Vec2 leftStick{0.0f};
    };

    void Poll(Input& input);
    // Feeds a reading: a button's change as its key going down or up, the stick as it is. A
    // gamepad that goes away releases what it held.
    void Apply(const Reading& reading, Input& input);

private:
    std::array<bool, 6> m_held{};
    bool m_connected = false;
};

}  // namespace engine
