/*
 * Translates window events into calls on the engine's Input. FeedInput walks the list in order and
 * converts positions, buttons and keys as it goes, with KeyCodeOf deciding which keys get through.
 * It keeps no state between calls.
 */
#include "engine/platform/window/WindowInput.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "engine/input/Input.h"

namespace engine {
namespace {

// Any number other than 1 or 2 becomes Left; GameWindow sends only 0 to 2.
PointerButton ButtonOf(int button) {
    return button == 1 ? PointerButton::Right : button == 2 ? PointerButton::Middle : PointerButton::Left;
}

}  // namespace

// Letters, digits and function keys are mapped by their distance from the first of their range:
// GLFW_KEY_C is 2 past GLFW_KEY_A and gives KeyCode::A + 2. This needs those KeyCode values to
// stay consecutive and in the same order.
std::optional<KeyCode> KeyCodeOf(int key) {
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - GLFW_KEY_A));
    }
    // The digit row only; keypad digits have other GLFW numbers and end in the default case.
    if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - GLFW_KEY_0));
    }
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - GLFW_KEY_F1));
    }
    switch (key) {
        case GLFW_KEY_ENTER:
        // Both Enter keys give the same KeyCode, so the game cannot tell them apart.
        case GLFW_KEY_KP_ENTER:
            return KeyCode::Enter;
        case GLFW_KEY_ESCAPE:
            return KeyCode::Escape;
        case GLFW_KEY_SPACE:
            return KeyCode::Space;
        case GLFW_KEY_BACKSPACE:
            return KeyCode::Backspace;
        case GLFW_KEY_TAB:
            return KeyCode::Tab;
        case GLFW_KEY_DELETE:
            return KeyCode::Delete;
        case GLFW_KEY_UP:
            return KeyCode::UpArrow;
        case GLFW_KEY_DOWN:
            return KeyCode::DownArrow;
        case GLFW_KEY_LEFT:
            return KeyCode::LeftArrow;
        case GLFW_KEY_RIGHT:
            return KeyCode::RightArrow;
        case GLFW_KEY_LEFT_SHIFT:
            return KeyCode::LeftShift;
        case GLFW_KEY_RIGHT_SHIFT:
            return KeyCode::RightShift;
        case GLFW_KEY_LEFT_CONTROL:
            return KeyCode::LeftControl;
        case GLFW_KEY_RIGHT_CONTROL:
            return KeyCode::RightControl;
        case GLFW_KEY_LEFT_ALT:
            return KeyCode::LeftAlt;
        case GLFW_KEY_RIGHT_ALT:
            return KeyCode::RightAlt;
        default:
            return std::nullopt;
    }
}

void FeedInput(const std::vector<GameWindow::Event>& events, Input& input, int screenHeight,
               bool trackFocus) {
    using Kind = GameWindow::Event::Kind;
    for (const GameWindow::Event& event : events) {
        // Event positions are framebuffer pixels, so screenHeight must be the framebuffer's
        // height. The window loop updates the screen size after polling and before calling this,
        // so a resize is already counted.
        const Vec2 position = Input::FromTopLeft(event.position, screenHeight);
        switch (event.kind) {
            case Kind::PointerDown:
                input.PointerDown(position, ButtonOf(event.button));
                break;
            case Kind::PointerMove:
                input.PointerMove(position);
                break;
            case Kind::PointerUp:
                input.PointerUp(position, ButtonOf(event.button));
                break;
            case Kind::KeyDown:
                // Tests whether a key was found, not its value, so a KeyCode equal to 0 would
                // still pass. Unmapped keys are dropped here and at KeyUp alike.
                if (const auto key = KeyCodeOf(event.key)) input.KeyDown(*key);
                break;
            case Kind::KeyUp:
                if (const auto key = KeyCodeOf(event.key)) input.KeyUp(*key);
                break;
            case Kind::Scroll:
                input.Scroll(event.scroll);
                break;
            case Kind::FocusLost:
            // Either event alone is enough to unfocus the input; only FocusGained undoes it.
            case Kind::Minimised:
                if (trackFocus) input.SetFocused(false);
                break;
            case Kind::FocusGained:
                if (trackFocus) input.SetFocused(true);
                break;
            case Kind::Restored:
                break;  // the focus comes back with its own event
        }
    }
}

}  // namespace engine
