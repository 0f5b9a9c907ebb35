// The whole game in this process, set up as the launcher sets it up for a headless run (the same
// services, content and launch scene), with the bot playing through input events only:
//   - the headless speed of stage 1 from the title to the result (game seconds per wall second);
//   - the frames of the busiest catalogue stage in play: their median and the heap allocations per
//     frame of the update loop (the bot's own steering included);
//   - the audio layer's share of those frames: the sound's update (rotor, music, switch, listener)
//     and the loopback's mixing of the frame's samples, as --audio-out renders them;
//   - the load of "MainGame" with the longest stage, from the load request to the end of its first
//     frame, with the navigation cache cleared first (cold) and kept (warm).
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "app/CommonSettingsSaveData.h"
#include "app/WorkMainGame.h"
#include "app/WorkZephra.h"
#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/resources/Resources.h"
#include "framework/TollvaneDefine.h"
#include "game/craft/MainGamePlayer.h"
#include "game/flow/MainGameSequence.h"
#include "game/flow/MainGameUpdateManager.h"
#include "game/stage/MainGameDefine.h"
#include "game/stage/MainGameStageDefine.h"
#include "launcher/Startup.h"
#include "tools/autoplay/Autoplay.h"

namespace {

using Clock = std::chrono::steady_clock;
using UpdateState = Zephra::MainGameUpdateManager::State;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kBusiestStage = 7;  // zero-based: the catalogue's last and longest stage
constexpr int kFrameCap = 60 * 600;
constexpr int kSettleFrames = 120;  // the start effect and the first rush of the crowd
constexpr int kMeasuredPlayFrames = 1200;

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Everything the game keeps in statics goes back to its first state, so each run starts as a fresh
// process does.
void ResetGameStatics() {
    Zephra::MainGameDefine::Reset();
    Zephra::MainGameStageDefine::Reset();
    Zephra::WorkMainGame::Reset();
    Zephra::WorkZephra::Reset();
    Zephra::MainGamePlayer::ResetStatics();
    Zephra::MainGameUpdateManager::ResetStatics();
    Tollvane::CommonSettingsSaveData::Reset();
    Tollvane::TollvaneDefine::Reset();
    engine::NavMeshData::ClearCache();
}

// The launcher's headless start: services in a fresh temporary folder, every template, the check
// of the required assets (which loads them, before the first frame, as the launcher does), and the
// progress saved at stageNo, so the splash opens that stage.
struct Game {
    explicit Game(int stageNo, int stages = 1) {
        engine::Log::SetConsoleEnabled(false);
        ResetGameStatics();
        options.headless = true;
        launcher::ProvideServices(engine, options, context);
        engine.Get<engine::PreferenceStore>().SetInt(Zephra::WorkZephra::kStageNoKey, stageNo);
        content::RegisterAll(engine);
        assetsSound = launcher::RequiredAssetsAreSound(engine);
        autoplay::Autoplay::Options botOptions;
        botOptions.stages = stages;
        botOptions.onStage = [](const autoplay::StageResult&) {};
        bot = &engine.Provide(std::make_unique<autoplay::Autoplay>(engine, std::move(botOptions)));
    }
    ~Game() { ResetGameStatics(); }

    void Launch() { engine.scenes().LoadSceneNow(content::kLaunchScene); }

    bool InPlay() {
        engine::Scene* scene = engine.scenes().active();
        engine::GameObject* root = scene ? scene->FindByName("MainGameSequence") : nullptr;
        auto* sequence = root ? root->GetComponent<Zephra::MainGameSequence>() : nullptr;
        return sequence && sequence->updateManager() &&
               sequence->updateManager()->state() == UpdateState::Play;
    }

    launcher::LauncherOptions options;
    launcher::RunContext context;
    engine::Engine engine;
    autoplay::Autoplay* bot = nullptr;
    bool assetsSound = false;
};

// Stage 1 played by the bot from the launch to the result: all the frames' game time over their
// wall time (the start-up before the first frame is left out), and the frames of the play alone.
void BM_HeadlessStageOne(benchmark::State& state) {
    double playSeconds = 0.0;
    double gameSeconds = 0.0;
    double wallSeconds = 0.0;
    double playFrameSeconds = 0.0;
    double playWallSeconds = 0.0;
    for (auto _ : state) {
        Game game(0);
        if (!game.assetsSound) {
            state.SkipWithError("the required assets do not pass their check");
            return;
        }
        game.Launch();
        Clock::duration wallInFrames{};
        Clock::duration wallInPlay{};
        int framesInPlay = 0;
        for (int frame = 0; frame < kFrameCap && !game.bot->done(); ++frame) {
            // Only the frames are timed; whether the stage is in play is looked up outside them.
            const bool inPlay = game.InPlay();
            const Clock::time_point frameStart = Clock::now();
            game.engine.Frame(kFrame);
            const Clock::duration spent = Clock::now() - frameStart;
            wallInFrames += spent;
            if (inPlay) {
                wallInPlay += spent;
                ++framesInPlay;
            }
        }
        const double wall = std::chrono::duration<double>(wallInFrames).count();
        playFrameSeconds += framesInPlay * static_cast<double>(kFrame);
        playWallSeconds += std::chrono::duration<double>(wallInPlay).count();
        state.SetIterationTime(wall);
        if (!game.bot->allCleared()) state.SkipWithError("the bot did not clear stage 1");
        wallSeconds += wall;
        gameSeconds += game.engine.time().time;
        playSeconds += game.bot->results().empty() ? 0.0 : game.bot->results().front().seconds;
    }
    state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
    state.counters["play_game_s_per_wall_s"] =
        playWallSeconds > 0.0 ? playFrameSeconds / playWallSeconds : 0.0;
    state.counters["play_s"] = playSeconds / static_cast<double>(state.iterations());
    state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HeadlessStageOne)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The busiest stage in play, the bot steering: each frame timed alone, and the allocations of
// every frame counted.
void BM_BusiestStageInPlay(benchmark::State& state) {
    for (auto _ : state) {
        Game game(kBusiestStage);
        game.Launch();
        int frame = 0;
        for (; frame < kFrameCap && !game.InPlay(); ++frame) game.engine.Frame(kFrame);
        for (int i = 0; i < kSettleFrames; ++i) game.engine.Frame(kFrame);
        std::vector<double> frames;
        std::vector<double> frameAllocations;
        frames.reserve(kMeasuredPlayFrames);
        frameAllocations.reserve(kMeasuredPlayFrames);
        const size_t allocationsBefore = bench::AllocationCount();
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kMeasuredPlayFrames && game.InPlay(); ++i) {
            const size_t frameAllocationsBefore = bench::AllocationCount();
            const Clock::time_point frameStart = Clock::now();
            game.engine.Frame(kFrame);
            frames.push_back(Milliseconds(Clock::now() - frameStart));
            frameAllocations.push_back(
                static_cast<double>(bench::AllocationCount() - frameAllocationsBefore));
        }
        const auto allocations = static_cast<double>(bench::AllocationCount() - allocationsBefore);
        // Frames with an event (a rescue builds a hanging person, a contact is reported, a burst of
        // particles starts) allocate; the steady frames between them must not.
        state.counters["allocating_frames"] = static_cast<double>(std::count_if(
            frameAllocations.begin(), frameAllocations.end(), [](double n) { return n > 0.0; }));
        state.counters["median_allocs"] = Median(frameAllocations);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (frames.size() < kMeasuredPlayFrames / 2) state.SkipWithError("the stage ended too soon");
        std::sort(frames.begin(), frames.end());
        state.counters["frames"] = static_cast<double>(frames.size());
        state.counters["median_ms"] = Median(frames);
        state.counters["p99_ms"] = frames.empty() ? 0.0 : frames[frames.size() * 99 / 100];
        state.counters["allocs_per_frame"] =
            allocations / static_cast<double>(std::max<size_t>(1, frames.size()));
    }
}
BENCHMARK(BM_BusiestStageInPlay)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Notes the time at its place in a frame phase: two of them around the audio layer's hooks.
class PhaseClock : public engine::FrameHooks {
public:
    explicit PhaseClock(int order) : m_order(order) {}
    int hookOrder() const override { return m_order; }
    void OnAfterLateUpdate(const engine::Time&) override { update = Clock::now(); }
    void OnEndOfFrame() override { endOfFrame = Clock::now(); }
    Clock::time_point update;
    Clock::time_point endOfFrame;

private:
    int m_order;
};

// The busiest stage in play with its sound rendered as --audio-out renders it (into /dev/null): the
// audio layer's update in each frame (the game's sound and the audio system, between two clocks
// around their hooks) and the loopback's mixing of the frame's samples at its end.
void BM_AudioBusiestStageInPlay(benchmark::State& state) {
    for (auto _ : state) {
        PhaseClock before(89);  // GameAudio runs at 90, the audio system at 100
        PhaseClock after(101);
        Game game(kBusiestStage);
        game.options.audioOut = "/dev/null";
        if (!launcher::ProvideSound(game.engine, game.options, game.context)) {
            state.SkipWithError("no loopback sound");
            return;
        }
        game.engine.AddHooks(&before);
        game.engine.AddHooks(&after);
        game.Launch();
        for (int frame = 0; frame < kFrameCap && !game.InPlay(); ++frame) game.engine.Frame(kFrame);
        for (int i = 0; i < kSettleFrames; ++i) game.engine.Frame(kFrame);
        std::vector<double> updates;
        std::vector<double> mixes;
        updates.reserve(kMeasuredPlayFrames);
        mixes.reserve(kMeasuredPlayFrames);
        for (int i = 0; i < kMeasuredPlayFrames && game.InPlay(); ++i) {
            game.engine.Frame(kFrame);
            updates.push_back(Milliseconds(after.update - before.update));
            mixes.push_back(Milliseconds(after.endOfFrame - before.endOfFrame));
        }
        game.engine.RemoveHooks(&before);
        game.engine.RemoveHooks(&after);
        if (updates.size() < kMeasuredPlayFrames / 2) state.SkipWithError("the stage ended too soon");
        std::sort(updates.begin(), updates.end());
        state.SetIterationTime(Median(updates) / 1e3);
        state.counters["frames"] = static_cast<double>(updates.size());
        state.counters["update_median_ms"] = Median(updates);
        state.counters["update_p99_ms"] = updates.empty() ? 0.0 : updates[updates.size() * 99 / 100];
        state.counters["mix_median_ms"] = Median(mixes);
    }
}
BENCHMARK(BM_AudioBusiestStageInPlay)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// From the request to load "MainGame" with the longest stage to the end of its first frame. The
// launch scene is passed first, as the player passes it; cold clears the navigation cache, so the
// stage's floor is built again, warm keeps it from the load before.
void LoadMainGame(benchmark::State& state, bool cold) {
    for (auto _ : state) {
        Game game(kBusiestStage);
        game.Launch();
        for (int frame = 0; frame < kFrameCap && !game.InPlay(); ++frame) game.engine.Frame(kFrame);
        if (cold) engine::NavMeshData::ClearCache();
        const Clock::time_point start = Clock::now();
        game.engine.scenes().LoadSceneNow(content::kMainGameScene);
        game.engine.Frame(kFrame);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
void BM_LoadMainGameCold(benchmark::State& state) {
    LoadMainGame(state, true);
}
void BM_LoadMainGameWarm(benchmark::State& state) {
    LoadMainGame(state, false);
}
BENCHMARK(BM_LoadMainGameCold)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMainGameWarm)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
