#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/window/GameWindow.h"

namespace engine {

class Input;

// The engine's key for a window-system key number (GLFW_KEY_*); nothing for keys the game cannot bind.
std::optional<KeyCode> KeyCodeOf(int windowKey);

// Hands a window's events to the engine's input, in order, between frames: the mouse as the
// pointer (left button = a finger) in bottom-left pixels of a screen screenHeight pixels high,
// mapped keys, scroll notches. With trackFocus, losing the focus or being minimised tells the input
// it is unfocused (which releases everything held) and getting the focus back tells it focused; a
// hidden window (screenshots) passes false, so only a real focus change ever counts.
void FeedInput(const std::vector<GameWindow::Event>& events, Input& input, int screenHeight,
               bool trackFocus = true);

// The system clipboard behind the engine's Clipboard while the window lives.
// lastSet, when given, receives every text the game puts there (to carry over when the window goes).
class WindowClipboard : public ClipboardBackend {
public:
    explicit WindowClipboard(GameWindow& window, std::shared_ptr<std::string> lastSet = nullptr)
        : m_window(window), m_lastSet(std::move(lastSet)) {}
    void SetText(std::string_view text) override {
        if (m_lastSet) *m_lastSet = text;
        m_window.SetClipboardText(text);
    }
    std::string GetText() const override { return m_window.ClipboardText(); }

private:
    GameWindow& m_window;
    std::shared_ptr<std::string> m_lastSet;
};

}  // namespace engine
