#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace autoplay {

// A moment of a run at which a screenshot is taken, read from the game's state after a frame:
//   "<seconds>"     game time since the start (the splash included), e.g. "12.5"
//   "title"         the title screen is up (its start button shown)
//   "chain:<n>"     at least n people hang below the craft
//   "clear"         the clear result is up (the clear logo and the Next button shown)
//   "failed"        the failure result is up (the failure logo and its Retry button shown)
// Any of them may end in "+<seconds>" to wait that long after the moment first came, in game time
// ("chain:4+0.5"); "title", "clear" and "failed" wait by default until their screens have settled.
// Main thread only; reads the scene and the shared game state, changes nothing.
class ScreenshotMoment {
public:
    // The moment the text names, or nothing with the reason in error.
    static std::optional<ScreenshotMoment> Parse(std::string_view text, std::string* error = nullptr);

    // Called once after each frame: true from the frame at which the moment (and its wait) has come.
    bool Reached(engine::Engine& engine);

    enum class Kind { Seconds, Title, Chain, Clear, Failed };
    Kind kind() const { return m_kind; }
    float seconds() const { return m_seconds; }  // Seconds: the game time
    int count() const { return m_count; }        // Chain: the people hanging
    float wait() const { return m_wait; }

private:
    bool Happening(engine::Engine& engine) const;

    Kind m_kind = Kind::Seconds;
    float m_seconds = 0.0f;
    int m_count = 0;
    float m_wait = 0.0f;
    std::optional<double> m_cameAt;  // game time at which the moment first came
};

}  // namespace autoplay
