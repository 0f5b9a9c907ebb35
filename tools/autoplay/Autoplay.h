#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FrameHooks.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"

namespace engine {
class Engine;
class GameObject;
class Input;
}  // namespace engine

namespace Zephra {
class MainGameSequence;
}

namespace autoplay {

// One stage as the bot played it.
struct StageResult {
    int stage = 0;  // one-based, as the header shows it
    bool cleared = false;
    int caught = 0;
    int stored = 0;
    int lost = 0;
    float seconds = 0.0f;  // game time from the start of play to the clear or failure

    // "stage 2: clear caught 18 stored 12 lost 3 time 43.1s"
    std::string Line() const;
};

// A player that reads the game scene and acts only through pointer events on engine::Input, as a
// finger would: taps the title, passes the first-run wizard, steers the craft by horizontal drags
// towards the next fleeing person and clear of the rollers ahead, and taps Next on the result.
// Installed as an engine service (Engine::Provide), it acts after each frame's end, between two
// frames; it never changes the scene itself. Main thread only.
class Autoplay : public engine::FrameHooks {
public:
    struct Options {
        int stages = 0;                 // stages to play; 0: every stage of the catalogue once
        float stageLimitSeconds = 120;  // a play longer than this counts as failed and ends the run
        std::function<void(const StageResult&)> onStage;  // each finished stage; default: stdout
    };
    Autoplay(engine::Engine& engine, Options options);

    // Runs after Input's end of frame, so what it feeds belongs to the next frame.
    int hookOrder() const override { return 1000; }
    void OnEndOfFrame() override;

    // The stages of the game's catalogue, the default number of stages to play.
    static int CatalogueSize();
    float stageLimitSeconds() const { return m_options.stageLimitSeconds; }
    // Every planned stage is played (or the run stopped at an overlong stage).
    bool done() const { return m_done; }
    // Every played stage was cleared, and at least one was played.
    bool allCleared() const;
    const std::vector<StageResult>& results() const { return m_results; }

private:
    enum class Phase { Title, Playing, Result };

    void Act();
    void ActOnTitle(Zephra::MainGameSequence& sequence);
    void ActInPlay(Zephra::MainGameSequence& sequence);
    void ActOnResult();
    bool PassWizard();
    void FinishStage(bool cleared);
    void Steer(Zephra::MainGameSequence& sequence);
    float LaneX(Zephra::MainGameSequence& sequence) const;
    float ScreenScale();
    void Tap(engine::GameObject& element, int waitFrames);
    void Lift();
    engine::GameObject* FindActive(std::string_view path) const;
    engine::Input& input();

    engine::Engine& m_engine;
    Options m_options;
    Phase m_phase = Phase::Title;
    int m_waitFrames = 0;
    size_t m_wizardStep = 0;
    int m_resultSeenFrames = 0;
    std::optional<engine::Vec2> m_tapRelease;  // a tap's press went down; it lifts next frame
    bool m_steering = false;
    float m_pointerX = 0.0f;
    int m_stagesPlanned = 0;
    StageResult m_current;
    int m_lastCount = 0;
    double m_playStart = 0.0;
    std::vector<StageResult> m_results;
    engine::Ref<engine::Canvas> m_steeringCanvas;          // found once per scene
    mutable std::vector<engine::GameObject*> m_obstacles;  // kept so steering allocates nothing
    bool m_done = false;
};

}  // namespace autoplay
