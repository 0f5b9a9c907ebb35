#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/FrameHooks.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "tools/autoplay/BotSkill.h"
#include "tools/autoplay/ChainPlanner.h"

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
    int stage = 0;  // one-based, as the header shows it; for a generated stage its place in the run
    bool cleared = false;
    int caught = 0;  // the game's counts, as the result screen shows them
    int stored = 0;
    int lost = 0;          // caught but neither stored nor hanging at the end
    float seconds = 0.0f;  // game time from the start of play to the clear or failure
    bool generated = false;
    // What the bot saw happen.
    int people = 0;        // on the stage
    int seenCaught = 0;    // the counter over the craft going up
    int cut = 0;           // fell off the chain at a roller
    int shotDownLost = 0;  // fell with the chain of the shot-down craft
    int attacked = 0;      // attacks it saw enemies start on the people it missed
    bool shotDown = false;

    // "stage 2: clear caught 18 stored 12 lost 3 time 43.1s" ("generated 2: ..." for a generated one)
    std::string Line() const;
};

// The counts of a run over all its stages, and its summary line:
// "autoplay: 7/8 cleared, 150/190 caught, 12 lost, 1 shot down".
struct RunSummary {
    int played = 0;
    int cleared = 0;
    int caught = 0;
    int people = 0;
    int lost = 0;
    int shotDown = 0;

    void Add(const StageResult& result);
    std::string Line() const;
};

// A player that sees what the main camera shows (Sight) and acts only through pointer events on
// engine::Input, as a finger would: taps the title, passes the first-run wizard, steers the craft by
// horizontal drags along the lane the chain planner picks (the people worth going for, the rollers'
// free spans), and taps Next on the result. Its skill sets how late it reacts, how far its aim
// strays (drawn from the engine's seeded random numbers, so the seed changes the run) and how far
// ahead it plans.
// Installed as an engine service (Engine::Provide), it acts after each frame's end, between two
// frames; it never changes the scene itself. Main thread only.
class Autoplay : public engine::FrameHooks {
public:
    struct Options {
        int stages = 0;                 // stages to play; 0: every stage of the catalogue once
        float stageLimitSeconds = 120;  // a play longer than this counts as failed and ends the run
        std::function<void(const StageResult&)> onStage;  // each finished stage; default: stdout
        int skill = BotSkill::kHighest;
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
    void Steer(Zephra::MainGameSequence& sequence, const Sight& sight);
    float LaneX(const Sight& sight);
    void Watch(const Sight& sight);
    const Sight& Remember(const Sight& sight);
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
    double m_playStart = 0.0;
    std::vector<StageResult> m_results;
    engine::Ref<engine::Canvas> m_steeringCanvas;  // found once per scene
    BotSkill m_skill;
    ChainPlanner m_planner;
    std::deque<std::pair<double, float>> m_plannedLanes;  // when each lane was planned, oldest first
    const void* m_aimTarget = nullptr;
    double m_aimUntil = 0.0;
    float m_aimMiss = 0.0f;
    int m_lastCounter = 0;
    std::unordered_set<const void*> m_attackingSeen;  // enemies seen attacking last frame
    std::vector<Sight::Roller> m_rollersSeen;
    Sight m_sight;  // this frame's, kept so its lists keep their room
    Sight m_inMind;
    bool m_done = false;
};

}  // namespace autoplay
