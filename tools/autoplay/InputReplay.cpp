/*
 * A cursor, m_next, moves forward through the event list and never back, so the list must already
 * be in time order. The constructor feeds what is due at the current frame count. After that,
 * OnEndOfFrame first takes the stage watch's verdict on the frame just run, then feeds events for
 * the coming frame, then decides whether the replay is over.
 */
#include "tools/autoplay/InputReplay.h"

#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace autoplay {

InputReplay::InputReplay(engine::Engine& engine, Options options)
    : m_engine(engine), m_options(std::move(options)), m_watch(engine) {
    if (!m_options.onStage) {
        m_options.onStage = [](const StageResult& result) {
            std::printf("%s\n", result.Line().c_str());
            std::fflush(stdout);
        };
    }
    FeedDue();
}

void InputReplay::OnEndOfFrame() {
    if (m_done) return;
    if (const std::optional<StageResult> ended = m_watch.AfterFrame()) {
        m_results.push_back(*ended);
        m_options.onStage(*ended);
    }
    FeedDue();
    if (m_next < m_options.events.size()) return;
    const double clock = static_cast<double>(m_engine.time().frameCount) * m_options.frameLength;
    // The limit counts from the last event's scripted time: with that event at 40 s and a limit of
    // 120 s, the replay gives up once the clock passes 160 s.
    const bool overran = clock - m_lastEventTime > m_options.stageLimitSeconds;
    if (!m_watch.inPlay() || overran) m_done = true;
}

// An event is due before the first frame that starts at or after its time; the small allowance
// keeps a recorded time k × frame length, printed in decimals, on frame k.
void InputReplay::FeedDue() {
    const double clock = static_cast<double>(m_engine.time().frameCount) * m_options.frameLength;
    // At 60 frames a second frame 1 starts at 0.0166667 s but is written as 0.016667, slightly
    // later; the allowance raises due to about 0.016683, so the event is not put off to frame 2.
    const double due = clock + 1e-3 * m_options.frameLength;
    for (; m_next < m_options.events.size() && m_options.events[m_next].time <= due; ++m_next) {
        Feed(m_options.events[m_next]);
        m_lastEventTime = m_options.events[m_next].time;
    }
}

void InputReplay::Feed(const InputEvent& event) {
    engine::Input& input = m_engine.Get<engine::Input>();
    // Only the pointer cases use this converted point; the stick takes event.position raw, as its
    // axes are not pixels.
    const engine::Vec2 at = engine::Input::FromTopLeft(event.position, m_engine.screen().height);
    using Kind = InputEvent::Kind;
    switch (event.kind) {
        case Kind::Down:
            input.PointerDown(at);
            break;
        case Kind::Move:
            input.PointerMove(at);
            break;
        case Kind::Up:
            input.PointerUp(at);
            break;
        case Kind::KeyDown:
            input.KeyDown(event.key);
            break;
        case Kind::KeyUp:
            input.KeyUp(event.key);
            break;
        case Kind::Stick:
            input.SetGamepadLeftStick(event.position);
            break;
        case Kind::FocusOut:
            input.SetFocused(false);
            break;
        case Kind::FocusIn:
            input.SetFocused(true);
            break;
    }
}

}  // namespace autoplay
