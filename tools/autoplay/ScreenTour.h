#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FrameHooks.h"
#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace engine {
class Engine;
class Input;
}  // namespace engine

namespace autoplay {

// A walk through the screens by input events only, as a person would take it: taps, keys and wheel
// notches, one step at a time, each once the screen has settled after the one before. Read from a
// comma-separated list:
//   "TitleButton"              tap the active element of that name (the first one found)
//   "AgreeTermsPage/BackButton" tap the element found along a path of names
//   "key:Tab"                  press and release a key (Tab, Enter, Space, Escape, the arrows,
//                              LeftShift)
//   "wheel:-2@StatePicker"     scroll two notches towards the user with the pointer over an element
//   "wait:1.5"                 wait that long, in real (unscaled) time
// A tap waits up to kFindSeconds for its element to show; one that never shows ends the tour as
// failed. Installed as an engine service, it acts after each frame's end, between two frames.
class ScreenTour : public engine::FrameHooks {
public:
    struct Step {
        enum class Kind { Tap, Key, Wheel, Wait };
        Kind kind = Kind::Tap;
        std::string path;  // Tap, Wheel: the element
        engine::KeyCode key = engine::KeyCode::None;
        float amount = 0.0f;  // Wheel: notches; Wait: seconds
    };

    static constexpr float kSettleSeconds = 0.5f;  // after each step
    static constexpr float kFindSeconds = 10.0f;

    // The steps the text lists, or none with the reason in error.
    static std::optional<std::vector<Step>> Parse(std::string_view text, std::string* error = nullptr);

    ScreenTour(engine::Engine& engine, std::vector<Step> steps);

    int hookOrder() const override { return 1000; }
    void OnEndOfFrame() override;

    // Every step taken and the last one settled, or the tour failed.
    bool done() const { return m_done; }
    bool failed() const { return !m_error.empty(); }
    const std::string& error() const { return m_error; }

private:
    bool Take(const Step& step);
    engine::Input& input();

    engine::Engine& m_engine;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    double m_readyAt = 0.0;  // unscaled time from which the next step may be taken
    double m_lookingSince = -1.0;
    std::optional<engine::Vec2> m_release;  // a tap's press went down; it lifts next frame
    std::optional<engine::KeyCode> m_keyUp;
    std::string m_error;
    bool m_done = false;
};

}  // namespace autoplay
