/*
 * Packs the arguments of a raise into one event and calls the installed listener directly, before
 * the raise returns.
 */
#include "game/audio/GameSoundEvents.h"

#include "engine/core/Engine.h"

namespace Zephra {

void GameSoundEvents::Deliver(engine::Engine& engine, const GameSoundEvent& event) {
    // A service may be present with no listener set yet, and calling an empty std::function would
    // throw.
    GameSoundEvents* events = engine.Find<GameSoundEvents>();
    if (events && events->m_listener) events->m_listener(event);
}

void GameSoundEvents::Raise(engine::Engine& engine, GameSound sound, int value) {
    Deliver(engine, GameSoundEvent{sound, value, false, engine::Vec3(0.0f)});
}

void GameSoundEvents::RaiseAt(engine::Engine& engine, GameSound sound, engine::Vec3 position) {
    Deliver(engine, GameSoundEvent{sound, 0, true, position});
}

}  // namespace Zephra
