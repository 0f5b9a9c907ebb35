#pragma once

#include <array>

namespace engine {

class Input;

// The first connected gamepad (GLFW's gamepad mapping) as the engine's input: its left stick as
// Input's gamepad stick, its d-pad as the arrow keys, A as Enter and B as Escape, so menus that
// answer to keys answer to the gamepad too. Poll once a frame, between frames, on the main thread.
class GamepadFeed {
public:
    void Poll(Input& input);

private:
    // The buttons fed as keys, and whether each was held at the last poll.
    static constexpr int kButtons = 6;
    std::array<bool, kButtons> m_held{};
    bool m_connected = false;
};

}  // namespace engine
