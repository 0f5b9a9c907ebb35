#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/FrameHooks.h"
#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace engine {

class Engine;

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended };

struct Touch {
    int fingerId = 0;
    Vec2 position{0.0f};       // screen pixels, origin bottom-left
    Vec2 deltaPosition{0.0f};  // movement since the previous frame ended
    TouchPhase phase = TouchPhase::Began;
};

// One change of input as it was fed (what a recording keeps).
struct FedInput {
    enum class Kind : uint8_t {
        PointerDown,
        PointerMove,
        PointerUp,
        KeyDown,
        KeyUp,
        Stick,
        FocusOut,
        FocusIn
    };
    Kind kind = Kind::PointerMove;
    Vec2 position{0.0f};  // the pointer, bottom-left screen pixels; the stick's axes for Stick
    PointerButton button = PointerButton::Left;
    KeyCode key = KeyCode::None;
};

// Pointer, touch and key state, one engine service (Engine::Get<Input>()).
//
// Screen coordinates are pixels of the engine's Screen with the origin at the bottom-left corner and
// y up, the same orientation as the UI's reference space. The window layer converts its top-left
// pixels with FromTopLeft before feeding them.
//
// Edges ("went down this frame") belong to frames: an edge fed between two frames, or during a frame,
// is reported throughout the next frame (its fixed steps, input phase, Update and LateUpdate) and
// never again. Held state and positions change at the moment they are fed.
class Input : public FrameHooks {
public:
    explicit Input(Engine& engine);

    // Reading: any time on the main thread.
    Vec2 pointerPosition() const { return m_pointerPosition; }
    // Pointer movement since the previous frame ended.
    Vec2 pointerDelta() const { return m_pointerPosition - m_pointerPositionAtFrameEnd; }
    bool GetMouseButton(PointerButton button) const { return ButtonState(button).held; }
    bool GetMouseButtonDown(PointerButton button) const { return IsThisFrame(ButtonState(button).downFrame); }
    bool GetMouseButtonUp(PointerButton button) const { return IsThisFrame(ButtonState(button).upFrame); }
    // Where the latest press of the button happened (a quick drag may have moved the pointer since).
    Vec2 pressPosition(PointerButton button) const { return ButtonState(button).pressPosition; }
    Vec2 releasePosition(PointerButton button) const { return ButtonState(button).releasePosition; }

    // Fingers down, and fingers that lifted in this frame (phase Ended).
    int touchCount() const;
    // The touch at index 0..touchCount()-1, in the order the fingers went down; throws
    // std::out_of_range for another index.
    Touch GetTouch(int index) const;

    bool GetKey(KeyCode key) const { return KeyStateOf(key).held; }
    bool GetKeyDown(KeyCode key) const { return IsThisFrame(KeyStateOf(key).downFrame); }
    bool GetKeyUp(KeyCode key) const { return IsThisFrame(KeyStateOf(key).upFrame); }
    bool anyKeyDown() const;

    // Wheel or trackpad scroll of this frame, in notches (y up is away from the user).
    Vec2 scrollDelta() const { return IsThisFrame(m_scrollFrame) ? m_scrollDelta : Vec2(0.0f); }

    // A gamepad's left stick, each axis from -1 to 1 (x to the right, y up); zero without a gamepad.
    Vec2 gamepadLeftStick() const { return m_leftStick; }

    // Whether the game's window has the user's focus. True until the window system says it lost it
    // (a run without a window, or without a window manager, never loses it).
    bool focused() const { return m_focused; }

    // Feeding: the window layer and tests, on the main thread. Repeated downs of a held key or
    // button, and ups of a released one, are ignored (so key repeat needs no filtering).
    void PointerMove(Vec2 position);
    void PointerDown(Vec2 position, PointerButton button = PointerButton::Left);
    void PointerUp(Vec2 position, PointerButton button = PointerButton::Left);
    // A finger. A finger that goes down while no finger drives the pointer drives it, as the left
    // button, until it ends.
    void TouchBegin(int fingerId, Vec2 position);
    void TouchMove(int fingerId, Vec2 position);
    void TouchEnd(int fingerId, Vec2 position);
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    void Scroll(Vec2 notches);
    // The stick's position now; each axis is held within -1..1.
    void SetGamepadLeftStick(Vec2 stick);
    // The window lost (false: also releases everything held) or regained the user's focus.
    void SetFocused(bool focused);
    // Releases every held key, button and finger and centres the stick (the window lost focus).
    void ReleaseAll();

    // Told every change fed from here on, after it took effect: downs and ups that change what is
    // held, every pointer move, every new stick position, focus changes. One listener (a recorder);
    // empty to stop. It must not feed input itself.
    void SetFeedListener(std::function<void(const FedInput&)> listener) { m_listener = std::move(listener); }

    // A window position in pixels from the top-left corner, as bottom-left screen pixels.
    static Vec2 FromTopLeft(Vec2 windowPixels, int screenHeight) {
        return {windowPixels.x, static_cast<float>(screenHeight) - windowPixels.y};
    }

    void OnEndOfFrame() override;

private:
    struct Edges {
        bool held = false;
        int64_t downFrame = -1;
        int64_t upFrame = -1;
    };
    struct Button : Edges {
        Vec2 pressPosition{0.0f};
        Vec2 releasePosition{0.0f};
    };
    struct Finger {
        int fingerId = 0;
        Vec2 position{0.0f};
        Vec2 positionAtFrameEnd{0.0f};
        int64_t beganFrame = -1;
        int64_t movedFrame = -1;
        int64_t endedFrame = -1;
    };

    int64_t currentFrame() const;
    int64_t nextFrame() const { return currentFrame() + 1; }
    bool IsThisFrame(int64_t frame) const { return frame == currentFrame(); }
    const Button& ButtonState(PointerButton button) const;
    Button* FindButton(PointerButton button);
    const Edges& KeyStateOf(KeyCode key) const;
    Finger* FindFinger(int fingerId);
    bool IsListed(const Finger& finger) const;

    Engine& m_engine;
    Vec2 m_pointerPosition{0.0f};
    Vec2 m_pointerPositionAtFrameEnd{0.0f};
    std::array<Button, 3> m_buttons{};
    std::array<Edges, static_cast<size_t>(KeyCode::Count)> m_keys{};
    std::vector<Finger> m_touches;
    int m_primaryFinger = -1;  // the finger that drives the pointer, or -1
    Vec2 m_scrollDelta{0.0f};
    int64_t m_scrollFrame = -1;
    void Tell(FedInput::Kind kind, Vec2 position, PointerButton button = PointerButton::Left,
              KeyCode key = KeyCode::None) const;

    Vec2 m_leftStick{0.0f};
    bool m_focused = true;
    std::function<void(const FedInput&)> m_listener;
};

}  // namespace engine
