#pragma once

#include <functional>

#include "engine/core/Math.h"

namespace engine {
class Engine;
}

namespace Zephra {

// The moments of play that make a sound. Raised by the game's own classes where they happen.
enum class GameSound {
    TitleShown,   // the title scene starts
    PlayStart,    // the start effect begins: play music
    Catch,        // value: people hanging now, the new one included
    GateStore,    // value: people the gate is storing
    StoreArrive,  // one stored person arrives inside the craft
    LevelUp,      // value: the body level shown now (0 = LV1)
    Cut,          // value: people cut off and falling
    CraftHit,     // an obstacle shot the craft down
    CraftCrash,   // the shot-down craft reached the ground
    EnemyAttack,  // at position
    Clear,        // the goal is reached
    Failed,       // the stage is failed
};

struct GameSoundEvent {
    GameSound sound = GameSound::Catch;
    int value = 0;
    bool positional = false;
    engine::Vec3 position{0.0f};
};

// The channel from the game to its sound, one engine service installed by whoever plays the
// sounds. Raise does nothing when none is installed (tests of the rules, a run without sound), so
// the game's classes never depend on the audio layer.
class GameSoundEvents {
public:
    using Listener = std::function<void(const GameSoundEvent&)>;

    void SetListener(Listener listener) { m_listener = std::move(listener); }

    // Main thread, at the moment of the event. Allocates nothing.
    static void Raise(engine::Engine& engine, GameSound sound, int value = 0);
    static void RaiseAt(engine::Engine& engine, GameSound sound, engine::Vec3 position);

private:
    static void Deliver(engine::Engine& engine, const GameSoundEvent& event);

    Listener m_listener;
};

}  // namespace Zephra
