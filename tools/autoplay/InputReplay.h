#pragma once

#include <functional>
#include <vector>

#include "engine/core/FrameHooks.h"
#include "tools/autoplay/Autoplay.h"
#include "tools/autoplay/InputScript.h"
#include "tools/autoplay/StageWatch.h"

namespace engine {
class Engine;
}

namespace autoplay {

// Plays an input script instead of a person: before each frame it feeds engine::Input every event
// whose time has come on the frame clock (frames run × frameLength, whatever the time scale), and
// after each frame it reports every stage that ended with the bot's line. Installed as an engine
// service (Engine::Provide) before the first frame, with fixed frames of frameLength; the events at
// time 0 are fed at once. Done once the last event is fed and no stage is in play (a stage in play
// then is waited for, up to stageLimitSeconds of game time). Main thread only.
class InputReplay : public engine::FrameHooks {
public:
    struct Options {
        std::vector<InputEvent> events;
        float frameLength = 1.0f / 60.0f;
        float stageLimitSeconds = 120.0f;
        std::function<void(const StageResult&)> onStage;  // default: stdout
    };
    InputReplay(engine::Engine& engine, Options options);

    // After Input's end of frame, so what it feeds belongs to the next frame.
    int hookOrder() const override { return 1000; }
    void OnEndOfFrame() override;

    bool done() const { return m_done; }
    engine::Engine& engine() { return m_engine; }
    const std::vector<StageResult>& results() const { return m_results; }

private:
    void FeedDue();
    void Feed(const InputEvent& event);

    engine::Engine& m_engine;
    Options m_options;
    StageWatch m_watch;
    size_t m_next = 0;
    double m_lastEventTime = 0.0;
    std::vector<StageResult> m_results;
    bool m_done = false;
};

}  // namespace autoplay
