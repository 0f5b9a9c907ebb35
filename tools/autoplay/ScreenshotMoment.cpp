/*
 * Parse reads a moment and its wait from text, and Reached is then polled with the running game.
 * Until the moment comes, Reached asks Happening, which compares the game's managers, shared
 * counters and visible screens with the wanted kind. The first success is stored in m_cameAt, and
 * from then on only the game clock matters. An object thus serves one moment of one run, because
 * nothing resets m_cameAt.
 */
#include "tools/autoplay/ScreenshotMoment.h"

#include <charconv>
#include <cmath>

#include "app/WorkMainGame.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/craft/MainGamePlayer.h"
#include "game/flow/MainGameObjectManager.h"
#include "game/flow/MainGameSequence.h"
#include "game/flow/MainGameUpdateManager.h"

namespace autoplay {
namespace {

// The logos slide in for 0.35 s, the result dims for 0.5 s and counts its score up for 0.8 s; the
// title shows 0.1 s after the load.
constexpr float kClearSettle = 0.9f;
// Longer than the 0.1 s delay and the 1 s blend together, which leaves about 0.4 s to spare.
constexpr float kTitleSettle = 1.5f;  // and the title camera blends in over 1 s
constexpr float kMaxSeconds = 24.0f * 3600.0f;

// Takes 0 to kMaxSeconds, both included. The whole text must be a number, so "5s" is refused, and
// isfinite keeps out the "nan" that from_chars would accept.
bool ParseNumber(std::string_view text, float& value) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value) &&
           value >= 0.0f && value <= kMaxSeconds;
}

// Zero is refused because "at least 0 people" would hold from the start. A number too large for
// int makes from_chars report an error, so it is refused as well.
bool ParseCount(std::string_view text, int& value) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value > 0;
}

// Depth-first, and an inactive or dying object hides everything below it, so a button counts only
// if its whole chain of parents is active.
bool ActiveNamedBelow(const engine::GameObject& from, std::string_view name) {
    if (!from.activeInHierarchy() || from.destroyRequested()) return false;
    if (from.name() == name) return true;
    for (const engine::Transform* child : from.transform().children()) {
        if (ActiveNamedBelow(child->gameObject(), name)) return true;
    }
    return false;
}

bool ActiveNamed(engine::Engine& engine, std::string_view name) {
    const engine::Scene* scene = engine.scenes().active();
    if (!scene) return false;
    for (const engine::GameObject* root : scene->rootObjects()) {
        if (ActiveNamedBelow(*root, name)) return true;
    }
    return false;
}

// The game scene's sequence once it has set itself up (before that its screens are not yet hidden).
const Zephra::MainGameSequence* ReadySequence(engine::Engine& engine) {
    // Each link may be absent, for instance while another scene is active, and any gap gives null.
    // Callers can use both managers of a returned sequence without checking them again.
    const engine::Scene* scene = engine.scenes().active();
    const engine::GameObject* root = scene ? scene->FindByName("MainGameSequence") : nullptr;
    const auto* sequence = root ? root->GetComponent<Zephra::MainGameSequence>() : nullptr;
    return sequence && sequence->updateManager() && sequence->objectManager() ? sequence : nullptr;
}

// With cleared false this means the run has finished and the craft is in some state other than
// Clear. A missing craft gives false for either value of cleared.
bool Ended(const Zephra::MainGameSequence& sequence, bool cleared) {
    const Zephra::MainGamePlayer* craft = sequence.objectManager()->player();
    return sequence.updateManager()->state() == Zephra::MainGameUpdateManager::State::Finish && craft &&
           (craft->state() == Zephra::MainGamePlayer::State::Clear) == cleared;
}

bool Cleared(const Zephra::MainGameSequence& sequence) {
    const Zephra::MainGamePlayer* craft = sequence.objectManager()->player();
    return sequence.updateManager()->state() == Zephra::MainGameUpdateManager::State::Finish && craft &&
           craft->state() == Zephra::MainGamePlayer::State::Clear;
}

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

}  // namespace

std::optional<ScreenshotMoment> ScreenshotMoment::Parse(std::string_view text, std::string* error) {
    ScreenshotMoment moment;
    std::string_view what = text;
    // Splits at the first '+': "chain:4+0.5" becomes "chain:4" with a wait of 0.5.
    const size_t plus = text.find('+');
    // Kept apart from the wait's value so that "title+0" really means no wait, instead of falling
    // back to the default of 1.5 s.
    bool waitGiven = false;
    if (plus != std::string_view::npos) {
        what = text.substr(0, plus);
        if (!ParseNumber(text.substr(plus + 1), moment.m_wait)) {
            Fail(error, "the wait after '+' must be a number of seconds");
            return std::nullopt;
        }
        waitGiven = true;
    }
    constexpr std::string_view kChain = "chain:";
    if (what == "title") {
        moment.m_kind = Kind::Title;
        if (!waitGiven) moment.m_wait = kTitleSettle;
    } else if (what == "clear") {
        moment.m_kind = Kind::Clear;
        if (!waitGiven) moment.m_wait = kClearSettle;
    } else if (what == "failed") {
        moment.m_kind = Kind::Failed;
        if (!waitGiven) moment.m_wait = kClearSettle;
    } else if (what.substr(0, kChain.size()) == kChain) {
        moment.m_kind = Kind::Chain;
        if (!ParseCount(what.substr(kChain.size()), moment.m_count)) {
            Fail(error, "chain:<n> needs a positive whole number of people");
            return std::nullopt;
        }
    } else if (ParseNumber(what, moment.m_seconds)) {
        moment.m_kind = Kind::Seconds;
    } else {
        Fail(error, "expected seconds, title, chain:<n>, clear or failed, optionally followed by +<seconds>");
        return std::nullopt;
    }
    return moment;
}

bool ScreenshotMoment::Happening(engine::Engine& engine) const {
    // Answered before looking for the sequence, so a plain time works in any scene, even where
    // there is no game sequence.
    if (m_kind == Kind::Seconds) return engine.time().time >= static_cast<double>(m_seconds);
    const Zephra::MainGameSequence* sequence = ReadySequence(engine);
    if (!sequence) return false;
    switch (m_kind) {
        // Both tests are needed: the state alone does not show that the button is visible yet.
        case Kind::Title:
            return sequence->updateManager()->state() == Zephra::MainGameUpdateManager::State::Non &&
                   ActiveNamed(engine, "TitleButton");
        case Kind::Chain:
            // At least, not exactly, because the count may jump past n between two frames.
            return Zephra::WorkMainGame::s_rescueNum >= m_count;
        case Kind::Clear:
            return Cleared(*sequence) && ActiveNamed(engine, "ClearLogo") &&
                   ActiveNamed(engine, "NextButton");
        case Kind::Failed:
            return Ended(*sequence, false) && ActiveNamed(engine, "FailedLogo") &&
                   ActiveNamed(engine, "NextButton");
        // Handled at the top; listed so that the switch names every kind.
        case Kind::Seconds:
            break;
    }
    return false;
}

bool ScreenshotMoment::Reached(engine::Engine& engine) {
    // Once the moment has come it is not tested again, so a chain that shrinks during the wait
    // does not cancel the screenshot.
    if (!m_cameAt) {
        if (!Happening(engine)) return false;
        m_cameAt = engine.time().time;
    }
    // A moment that came at 10.0 s with a wait of 1.5 s is reached from 11.5 s. The microsecond of
    // slack keeps rounding in the subtraction from costing one more frame.
    return engine.time().time - *m_cameAt >= static_cast<double>(m_wait) - 1e-6;
}

}  // namespace autoplay
