/*
 * Turns fed pointer, touch, key, scroll, stick and focus events into state the game can query per
 * frame. The feeding methods stamp each press, release or move with nextFrame(), and the queries
 * compare those stamps with the engine's current frame, so an edge shows for one frame without
 * being cleared. The first finger down also drives the pointer and its left button. A listener, if
 * set, hears of pointer, key, stick and focus changes, while repeated presses and releases are
 * dropped before they reach it. OnEndOfFrame then records the positions that the next frame's
 * movement is measured from.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Engine.h"

namespace engine {

Input::Input(Engine& engine) : m_engine(engine) {}

int64_t Input::currentFrame() const {
    return m_engine.time().frameCount;
}

// None and codes outside the table share one static empty state, so callers get a valid reference
// without checking.
const Input::Edges& Input::KeyStateOf(KeyCode key) const {
    static const Edges none;
    const auto index = static_cast<size_t>(key);
    if (key == KeyCode::None || index >= m_keys.size()) return none;
    return m_keys[index];
}

bool Input::anyKeyDown() const {
    return std::any_of(m_keys.begin(), m_keys.end(),
                       [&](const Edges& e) { return IsThisFrame(e.downFrame); });
}

// A negative endedFrame marks a finger still down. One that ended in frame 10 is listed through
// frame 10 and hidden from 11 on, even while it is still stored.
bool Input::IsListed(const Finger& finger) const {
    return finger.endedFrame < 0 || finger.endedFrame >= currentFrame();
}

int Input::touchCount() const {
    return static_cast<int>(
        std::count_if(m_touches.begin(), m_touches.end(), [&](const Finger& f) { return IsListed(f); }));
}

// The index counts listed fingers only: if the first stored finger has expired, index 0 is the
// second. Negative or too large indices throw.
Touch Input::GetTouch(int index) const {
    const Finger* found = nullptr;
    for (const Finger& finger : m_touches) {
        if (IsListed(finger) && index-- == 0) {
            found = &finger;
            break;
        }
    }
    if (!found) throw std::out_of_range("Input::GetTouch: no touch at that index");
    const Finger& finger = *found;
    Touch touch;
    touch.fingerId = finger.fingerId;
    touch.position = finger.position;
    touch.deltaPosition = finger.position - finger.positionAtFrameEnd;
    // The order decides ties: a finger that began and ended for the same frame reports Ended, and
    // one that began and moved reports Began.
    if (IsThisFrame(finger.endedFrame)) {
        touch.phase = TouchPhase::Ended;
    } else if (IsThisFrame(finger.beganFrame)) {
        touch.phase = TouchPhase::Began;
    } else if (IsThisFrame(finger.movedFrame)) {
        touch.phase = TouchPhase::Moved;
    } else {
        touch.phase = TouchPhase::Stationary;
    }
    return touch;
}

void Input::Tell(FedInput::Kind kind, Vec2 position, PointerButton button, KeyCode key) const {
    if (m_listener) m_listener(FedInput{kind, position, button, key});
}

void Input::PointerMove(Vec2 position) {
    m_pointerPosition = position;
    Tell(FedInput::Kind::PointerMove, position);
}

Input::Button* Input::FindButton(PointerButton button) {
    const auto index = static_cast<size_t>(button);
    return index < m_buttons.size() ? &m_buttons[index] : nullptr;
}

const Input::Button& Input::ButtonState(PointerButton button) const {
    static const Button none;
    const auto index = static_cast<size_t>(button);
    return index < m_buttons.size() ? m_buttons[index] : none;
}

void Input::PointerDown(Vec2 position, PointerButton button) {
    m_pointerPosition = position;
    Button* found = FindButton(button);
    // The position is already updated here, but a second press while held must not restart
    // downFrame or pressPosition.
    if (!found || found->held) return;
    Button& state = *found;
    state.held = true;
    state.downFrame = nextFrame();
    state.pressPosition = position;
    Tell(FedInput::Kind::PointerDown, position, button);
}

void Input::PointerUp(Vec2 position, PointerButton button) {
    m_pointerPosition = position;
    Button* found = FindButton(button);
    if (!found || !found->held) return;
    Button& state = *found;
    state.held = false;
    state.upFrame = nextFrame();
    state.releasePosition = position;
    Tell(FedInput::Kind::PointerUp, position, button);
}

// Skips ended fingers, so an id can be used again while its previous touch is still listed.
Input::Finger* Input::FindFinger(int fingerId) {
    for (Finger& finger : m_touches) {
        if (finger.fingerId == fingerId && finger.endedFrame < 0) return &finger;
    }
    return nullptr;
}

void Input::TouchBegin(int fingerId, Vec2 position) {
    if (FindFinger(fingerId)) return;
    Finger finger;
    finger.fingerId = fingerId;
    finger.position = position;
    finger.positionAtFrameEnd = position;
    finger.beganFrame = nextFrame();
    m_touches.push_back(finger);
    // Only a finger that lands while there is no primary one takes the pointer. When the primary
    // lifts, fingers already down are not promoted; the next new one is.
    if (m_primaryFinger < 0) {
        m_primaryFinger = fingerId;
        PointerDown(position, PointerButton::Left);
    }
}

void Input::TouchMove(int fingerId, Vec2 position) {
    Finger* finger = FindFinger(fingerId);
    if (!finger) return;
    finger->position = position;
    finger->movedFrame = nextFrame();
    if (fingerId == m_primaryFinger) PointerMove(position);
}

void Input::TouchEnd(int fingerId, Vec2 position) {
    Finger* finger = FindFinger(fingerId);
    if (!finger) return;
    finger->position = position;
    finger->endedFrame = nextFrame();
    if (fingerId == m_primaryFinger) {
        m_primaryFinger = -1;
        PointerUp(position, PointerButton::Left);
    }
}

void Input::KeyDown(KeyCode key) {
    const auto index = static_cast<size_t>(key);
    // Key repeats stop at the held test, so downFrame keeps the frame of the first press.
    if (key == KeyCode::None || index >= m_keys.size() || m_keys[index].held) return;
    m_keys[index].held = true;
    m_keys[index].downFrame = nextFrame();
    Tell(FedInput::Kind::KeyDown, m_pointerPosition, PointerButton::Left, key);
}

void Input::KeyUp(KeyCode key) {
    const auto index = static_cast<size_t>(key);
    if (key == KeyCode::None || index >= m_keys.size() || !m_keys[index].held) return;
    m_keys[index].held = false;
    m_keys[index].upFrame = nextFrame();
    Tell(FedInput::Kind::KeyUp, m_pointerPosition, PointerButton::Left, key);
}

void Input::Scroll(Vec2 notches) {
    // The first call for a frame drops the older sum and later ones add to it: 1 and 2 notches for
    // one frame give 3.
    if (m_scrollFrame != nextFrame()) m_scrollDelta = Vec2(0.0f);
    m_scrollDelta += notches;
    m_scrollFrame = nextFrame();
}

void Input::SetGamepadLeftStick(Vec2 stick) {
    // NaN would pass a clamp unchanged.
    auto axis = [](float value) { return std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f; };
    const Vec2 clamped(axis(stick.x), axis(stick.y));
    if (clamped == m_leftStick) return;
    m_leftStick = clamped;
    Tell(FedInput::Kind::Stick, clamped);
}

void Input::SetFocused(bool focused) {
    if (focused == m_focused) return;
    m_focused = focused;
    // Told before ReleaseAll, so the listener hears FocusOut ahead of the releases it causes.
    Tell(focused ? FedInput::Kind::FocusIn : FedInput::Kind::FocusOut, m_pointerPosition);
    if (!focused) ReleaseAll();
}

void Input::ReleaseAll() {
    SetGamepadLeftStick(Vec2(0.0f));
    // KeyUp ignores keys that are not held, so sweeping the whole table produces releases only for
    // held ones.
    for (size_t i = 0; i < m_keys.size(); ++i) KeyUp(static_cast<KeyCode>(i));
    std::vector<int> fingers;
    for (const Finger& finger : m_touches) {
        if (finger.endedFrame < 0) fingers.push_back(finger.fingerId);
    }
    for (int id : fingers) TouchEnd(id, FindFinger(id)->position);
    // Runs after the touches: ending the primary finger has already released the left button, so
    // it is not released twice.
    for (size_t i = 0; i < m_buttons.size(); ++i) PointerUp(m_pointerPosition, static_cast<PointerButton>(i));
}

void Input::OnEndOfFrame() {
    m_pointerPositionAtFrameEnd = m_pointerPosition;
    const int64_t frame = currentFrame();
    // A finger that ended is listed up to the end of its frame, then forgotten.
    m_touches.erase(
        std::remove_if(m_touches.begin(), m_touches.end(),
                       [&](const Finger& f) { return f.endedFrame >= 0 && f.endedFrame < frame; }),
        m_touches.end());
    // Sets the base for GetTouch's deltaPosition: a finger at x 100 here that then moves to 130
    // reports 30 in the next frame.
    for (Finger& finger : m_touches) finger.positionAtFrameEnd = finger.position;
}

}  // namespace engine
