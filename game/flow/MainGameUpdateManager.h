#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Zephra {

class MainGameCameraManager;
class MainGameObjectManager;
class MainGameUIManager;

// The play state machine of one stage, from the tap on the title to the moment the result screen
// takes over: the start effect, steering forwarded to the craft while play is on, the clear flow
// (stage number raised and saved with the stage's best before any wait, clear logo, result) and the failure
// flow (enemies turn to the craft, failure logo, failure result). A component placed in the game scene; the
// game sequence calls Init before the first frame and PlayStart on the start tap.
//
// It publishes three static callbacks through which the steering input and the craft report to
// it; Init binds them to this manager, and until then (and in tests) whoever sets them receives the
// reports. Each one may be unset: the invokers check and skip. The callbacks outlive the scene;
// the objects that invoke them do not, and the bound ones end with the manager's lifetime
// connection, so a stale callback does nothing. All waits run on scaled game time. Main thread only; no
// per-frame work.
class MainGameUpdateManager : public engine::Component {
public:
    enum class State : int32_t { Non = 0, Play = 1, Finish = 2 };

    using KeyValueChange = std::function<void(float)>;
    using GameEvent = std::function<void()>;

    static constexpr float kStartEffectSeconds = 0.5f;
    static constexpr float kClearResultDelay = 1.5f;
    static constexpr float kFailedResultDelay = 1.0f;

    // The pointer's horizontal movement in the UI's reference units since the previous drag event
    // (0 when the pointer is lifted), or a held steering key's or the stick's share of a frame.
    // Invoked by MainGameCharacterController.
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

    // Called once by the game sequence before the first frame of the scene. Stores the managers
    // and the two callbacks, binds the static callbacks to this manager and enters Non.
    // callbackResult is invoked when the clear result is due; callbackFinishGame is the failure
    // result's finish (it reloads the scene).
    void Init(MainGameObjectManager* objectManager, MainGameUIManager* uiManager,
              MainGameCameraManager* mainCamera, std::function<void()> callbackResult,
              std::function<void()> callbackFinishGame);
    // Called by the game sequence on the start tap once the user has agreed: switches to the
    // follow camera, and 0.5 s later sets the craft and the stage moving, closes the title and
    // enters Play. A second call while the effect runs or after it is ignored, so a double tap on
    // the title starts the play once.
    void PlayStart();

    State state() const { return m_state; }

private:
    void callbackDragKey(float speed);
    void clearGame();
    void failedGame();
    engine::Routine yWaitGameStartEffect();
    engine::Routine yWaitClearGame();
    engine::Routine yWaitFailedGame();
    // People still rising into the craft when it reached the goal arrive after the clear's flush:
    // a best they raise is stored before the result shows it.
    void storeLateBest() const;

    static inline KeyValueChange s_keyValueChangeCallback;
    static inline GameEvent s_clearGameCallback;
    static inline GameEvent s_failedGameCallback;

    engine::Ref<MainGameObjectManager> m_objectManager;
    engine::Ref<MainGameUIManager> m_uiManager;
    engine::Ref<MainGameCameraManager> m_cameraManager;
    std::function<void()> m_callbackResult;
    std::function<void()> m_callbackFinishGame;
    State m_state = State::Non;
    bool m_playStarted = false;
    int64_t m_clearedStage = 0;  // the shown number of the stage cleared, once cleared
};

}  // namespace Zephra
