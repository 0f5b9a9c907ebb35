#pragma once

#include <functional>

namespace engine {

class Engine;

// What the UI did that a player may want to hear or feel: a button pressed, a switch flipped, a
// picker's row passing the centre.
enum class UIFeedbackKind { Tap, Toggle, Tick };

// An engine service through which UI elements announce their feedback moments to one listener
// (the game's sound). Elements call Notify, which does nothing when no one installed the service,
// so the UI never depends on what listens.
class UIFeedback {
public:
    using Listener = std::function<void(UIFeedbackKind)>;

    // Called by whoever listens, once; an empty listener stops listening.
    void SetListener(Listener listener) { m_listener = std::move(listener); }

    // Called by UI elements on the main thread, at the moment of the feedback.
    static void Notify(Engine& engine, UIFeedbackKind kind);

private:
    Listener m_listener;
};

}  // namespace engine
