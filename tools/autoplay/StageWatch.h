#pragma once

#include <optional>

#include "engine/core/Ref.h"
#include "tools/autoplay/Autoplay.h"

namespace engine {
class Engine;
}

namespace Zephra {
class MainGameSequence;
}

namespace autoplay {

// Watches the game scene from outside, as the bot does, and tells when a stage ends: cleared,
// failed, or left by Retry (which counts as not cleared), with the same counts as the bot's lines.
// Call AfterFrame once after every frame. Main thread only; never changes the scene.
class StageWatch {
public:
    explicit StageWatch(engine::Engine& engine) : m_engine(engine) {}

    // The stage that ended in this frame, once; nothing otherwise.
    std::optional<StageResult> AfterFrame();
    bool inPlay() const { return m_inPlay; }

private:
    StageResult Finish(bool cleared);

    engine::Engine& m_engine;
    engine::Ref<Zephra::MainGameSequence> m_sequence;  // the scene of the stage in play
    bool m_inPlay = false;
    StageResult m_current;
    int m_lastCount = 0;
    double m_playStart = 0.0;
};

}  // namespace autoplay
