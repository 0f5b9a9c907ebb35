/*
 * Parse turns the text into steps, and OnEndOfFrame works through them as a small state machine,
 * doing at most one thing per frame. A pending release comes first, then the settling time, then
 * the next step through Take. Take reports false while its element cannot be found, and the same
 * step is tried again after the next frame until the search runs out of time. Both success and
 * failure end in m_done; only failure leaves text in m_error.
 */
#include "tools/autoplay/ScreenTour.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "tools/autoplay/SceneSearch.h"

namespace autoplay {
namespace {

struct NamedKey {
    std::string_view name;
    engine::KeyCode key;
};

// Names must match exactly, including case. A key missing from this table cannot be used in a
// tour.
constexpr NamedKey kKeys[] = {
    {"Tab", engine::KeyCode::Tab},
    {"Enter", engine::KeyCode::Enter},
    {"Space", engine::KeyCode::Space},
    {"Escape", engine::KeyCode::Escape},
    {"UpArrow", engine::KeyCode::UpArrow},
    {"DownArrow", engine::KeyCode::DownArrow},
    {"LeftArrow", engine::KeyCode::LeftArrow},
    {"RightArrow", engine::KeyCode::RightArrow},
    {"LeftShift", engine::KeyCode::LeftShift},
};

constexpr float kMaxWait = 600.0f;
constexpr float kMaxNotches = 100.0f;

bool ParseNumber(std::string_view text, float& value) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// Tells the steps apart by prefix; text without a colon is a tap, which is the default kind of a
// Step. An element whose name contains a colon therefore cannot be tapped.
std::optional<ScreenTour::Step> ParseStep(std::string_view text, std::string& error) {
    using Kind = ScreenTour::Step::Kind;
    ScreenTour::Step step;
    constexpr std::string_view kKey = "key:", kWheel = "wheel:", kWait = "wait:";
    if (text.substr(0, kKey.size()) == kKey) {
        const std::string_view name = text.substr(kKey.size());
        for (const NamedKey& known : kKeys) {
            if (known.name == name) return ScreenTour::Step{Kind::Key, {}, known.key, 0.0f};
        }
        error = "no key named \"" + std::string(name) + "\"";
    } else if (text.substr(0, kWheel.size()) == kWheel) {
        const std::string_view rest = text.substr(kWheel.size());
        const size_t at = rest.find('@');
        step.kind = Kind::Wheel;
        // For "wheel:-2@StatePicker", rest is "-2@StatePicker" and at is 2, giving amount -2 and
        // path "StatePicker". Testing at + 1 against the size refuses a step with nothing after
        // the '@'.
        if (at != std::string_view::npos && at + 1 < rest.size() &&
            ParseNumber(rest.substr(0, at), step.amount) && std::abs(step.amount) <= kMaxNotches) {
            step.path = std::string(rest.substr(at + 1));
            return step;
        }
        error = "a wheel step reads wheel:<notches>@<element>";
    } else if (text.substr(0, kWait.size()) == kWait) {
        step.kind = Kind::Wait;
        if (ParseNumber(text.substr(kWait.size()), step.amount) && step.amount >= 0.0f &&
            step.amount <= kMaxWait)
            return step;
        error = "a wait step reads wait:<seconds>";
    } else if (!text.empty() && text.find(':') == std::string_view::npos) {
        step.path = std::string(text);
        return step;
    } else {
        error = "expected an element's name or path, key:, wheel: or wait:";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<ScreenTour::Step>> ScreenTour::Parse(std::string_view text, std::string* error) {
    std::vector<Step> steps;
    // The bound includes text.size() so that an empty last item is seen: "A," gives "A" from 0,
    // then an empty item from 2, which fails as step 2. Empty text fails as step 1 in the same
    // way.
    for (size_t from = 0; from <= text.size();) {
        const size_t comma = std::min(text.find(',', from), text.size());
        std::string reason;
        std::optional<Step> step = ParseStep(text.substr(from, comma - from), reason);
        if (!step) {
            if (error) *error = "step " + std::to_string(steps.size() + 1) + ": " + reason;
            return std::nullopt;
        }
        steps.push_back(std::move(*step));
        from = comma + 1;
    }
    return steps;
}

ScreenTour::ScreenTour(engine::Engine& engine, std::vector<Step> steps)
    : m_engine(engine), m_steps(std::move(steps)) {}

engine::Input& ScreenTour::input() {
    return m_engine.Get<engine::Input>();
}

void ScreenTour::OnEndOfFrame() {
    if (m_done) return;
    // The release waits for a later call so that a frame runs with the pointer held; a press and
    // release between the same two frames would leave no frame in which it is down. Keys follow
    // the same pattern below.
    if (m_release) {
        input().PointerUp(*m_release);
        m_release.reset();
        return;
    }
    if (m_keyUp) {
        input().KeyUp(*m_keyUp);
        m_keyUp.reset();
        return;
    }
    const double now = m_engine.time().unscaledTime;
    if (now < m_readyAt) return;
    // Tested after the settling time, so the tour is not done until the last step has had its
    // effect.
    if (m_next == m_steps.size()) {
        m_done = true;
        return;
    }
    // The search clock starts at the first attempt, not when the previous step was taken, so
    // settling does not use up the time for finding.
    if (m_lookingSince < 0.0) m_lookingSince = now;
    if (Take(m_steps[m_next])) {
        ++m_next;
        m_lookingSince = -1.0;
        const Step& taken = m_steps[m_next - 1];
        // A wait replaces the settling time rather than adding to it: "wait:1.5" taken at 10 s
        // lets the next step go at 11.5 s.
        m_readyAt = now + (taken.kind == Step::Kind::Wait ? taken.amount : kSettleSeconds);
    } else if (now - m_lookingSince > kFindSeconds) {
        // Wait and key steps succeed at once, so a step that gets here is a tap or a wheel and has
        // a path to name.
        m_error =
            "no active element \"" + m_steps[m_next].path + "\" to take step " + std::to_string(m_next + 1);
        m_done = true;
    }
}

bool ScreenTour::Take(const Step& step) {
    switch (step.kind) {
        case Step::Kind::Wait:
            return true;
        case Step::Kind::Key:
            input().KeyDown(step.key);
            m_keyUp = step.key;
            return true;
        case Step::Kind::Tap:
        case Step::Kind::Wheel:
            break;
    }
    // Looked up afresh on each attempt, so an element that appears or moves while the tour waits
    // is found where it is now.
    engine::GameObject* element = FindActivePath(m_engine, step.path);
    const std::optional<engine::Vec2> at = element ? ScreenPointOf(*element) : std::nullopt;
    if (!at) return false;
    if (step.kind == Step::Kind::Wheel) {
        // The pointer has to be over the element before the scroll is sent, since Scroll itself
        // carries no position.
        input().PointerMove(*at);
        input().Scroll(engine::Vec2(0.0f, step.amount));
    } else {
        input().PointerDown(*at);
        m_release = *at;
    }
    return true;
}

}  // namespace autoplay
