#pragma once

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEventData.h"

namespace engine {
class Input;
}

namespace Tollvane {

// Lets a key press a UI button as a finger would: pointer-down on key down, pointer-up and click
// on key up, but only while the button is the top-most UI element at its own screen position (a
// dialog over it, or the button scrolled away, makes the key do nothing). A key release after a
// rejected press does nothing. Further keys (_moreKeys) press it the same way; the key that pressed
// it is the one whose release clicks.
//
// While an element has keyboard focus (TLW_KeyFocus, through the event system's selected object),
// Enter and Space press that element instead: a key bind of either key then does nothing.
//
// The button's screen position: on an overlay canvas its world x and y are screen pixels already;
// on a camera (or world-space) canvas its world position is projected through the canvas's camera.
class TLW_KeyBind : public engine::Component {
public:
    struct Settings {
        // The button the key presses; none: the button on the key bind's own object.
        engine::Ref<engine::Button> _targetButton;
        engine::KeyCode _bindKey = engine::KeyCode::None;
        // Other keys that press the button too (a screen's main button: Enter and Space).
        std::vector<engine::KeyCode> _moreKeys;
    };

    explicit TLW_KeyBind(Settings settings)
        : m_targetButton(settings._targetButton),
          m_bindKey(settings._bindKey),
          m_moreKeys(std::move(settings._moreKeys)) {}

    engine::KeyCode bindKey() const { return m_bindKey; }
    const std::vector<engine::KeyCode>& moreKeys() const { return m_moreKeys; }
    engine::Button* targetButton() const { return m_targetButton.get(); }
    // The synthetic press in progress, if any.
    const engine::PointerEventData* pointerEventData() const {
        return m_pointerEventData ? &*m_pointerEventData : nullptr;
    }

    // The keys that press a focused element.
    static bool IsPressKey(engine::KeyCode key) {
        return key == engine::KeyCode::Enter || key == engine::KeyCode::Space;
    }

protected:
    void Awake() override;
    void Update() override;

    // What a press goes to and where: the target button at its world position. A key bind that
    // presses something else (the focused element) says so here.
    struct PressPoint {
        engine::GameObject* target = nullptr;
        engine::Vec2 position{0.0f};
    };
    virtual std::optional<PressPoint> PressTarget() const;
    // The first of its keys that went down in this frame; None when none did.
    virtual engine::KeyCode KeyWentDown(const engine::Input& input) const;
    // Whether this key bind leaves the key to the focused element now.
    virtual bool YieldsToFocus(engine::KeyCode key) const;

    // Where an element lies on the screen (bottom-left pixels): its world position, through its
    // canvas's camera where it has one; none when it is behind the camera.
    std::optional<engine::Vec2> ScreenPositionOf(const engine::Component& element, engine::Vec3 world) const;
    // Whether the element is the top-most that handles a press at that screen point.
    bool TopMostAt(const engine::GameObject& element, engine::Vec2 position) const;

private:
    void PressDown();
    void Release();

    engine::Ref<engine::Button> m_targetButton;
    engine::KeyCode m_bindKey;
    std::vector<engine::KeyCode> m_moreKeys;
    engine::KeyCode m_pressKey = engine::KeyCode::None;  // the key of the press in progress
    std::optional<engine::PointerEventData> m_pointerEventData;

    // Scratch list of every key bind, emptied after each use.
    static inline std::vector<engine::RaycastResult> s_raycastResultList;
};

}  // namespace Tollvane
