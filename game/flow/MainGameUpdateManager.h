#pragma once

#include <functional>

#include "engine/core/Component.h"

namespace Zephra {

// The play state machine of one stage. So far it carries the three static callbacks through which
// the steering input and the craft report to it; the manager binds them to itself at its Init, and
// until then (and in tests) whoever sets them receives the reports. Each one may be unset: the
// invokers check and skip. The callbacks outlive the scene; the objects that invoke them do not.
// Main thread only.
class MainGameUpdateManager : public engine::Component {
public:
    using KeyValueChange = std::function<void(float)>;
    using GameEvent = std::function<void()>;

    // The pointer's horizontal movement in screen pixels since the previous drag event, 0 when the
    // pointer is lifted. Invoked by MainGameCharacterController.
    static const KeyValueChange& s_keyValueChange() { return s_keyValueChangeCallback; }
    static void s_keyValueChange(KeyValueChange callback) { s_keyValueChangeCallback = std::move(callback); }
    // The craft reached the goal while flying. Invoked by MainGamePlayer.
    static const GameEvent& s_clearGame() { return s_clearGameCallback; }
    static void s_clearGame(GameEvent callback) { s_clearGameCallback = std::move(callback); }
    // The shot-down craft hit the ground or an enemy. Invoked by MainGamePlayer.
    static const GameEvent& s_failedGame() { return s_failedGameCallback; }
    static void s_failedGame(GameEvent callback) { s_failedGameCallback = std::move(callback); }

    // Tests: all three callbacks back to unset.
    static void ResetStatics();

private:
    static inline KeyValueChange s_keyValueChangeCallback;
    static inline GameEvent s_clearGameCallback;
    static inline GameEvent s_failedGameCallback;
};

}  // namespace Zephra
