// Cost of one physics step of a crowded stage: 300 fleeing people, 30 enemies chasing and the
// craft with 40 people hanging from its rope (and, for the ratio, with nobody hanging), each frame
// exactly one 0.02 s step with everything a frame runs after it. Reported per entity, with the
// median frame and the heap allocations per frame.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "bench/GeneratedStage.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "content/StageLayout.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/stage/MainGameStageInfo.h"

namespace {

using engine::Vec3;

constexpr float kStep = 0.02f;
constexpr int kPeople = 300;
constexpr int kEnemies = 30;
constexpr int kPeoplePerRow = 5;
constexpr int kSettleSteps = 600;  // the craft climbs to its height, the crowd gets going
constexpr int kMeasuredSteps = 1000;

// A 12 × 420 floor, the people in rows of five from z = 20 on, the enemies behind the start.
content::StageLayout CrowdedStage() {
    content::StageLayout layout;
    layout.length = 410.0f;
    layout.floor.push_back({Vec3(0.0f, -0.5f, 200.0f), Vec3(12.0f, 1.0f, 420.0f)});
    layout.goal = {Vec3(0.0f, 0.0f, 405.0f), content::kGoalTemplate};
    for (int i = 0; i < kPeople; ++i) {
        const float x = -4.0f + 2.0f * static_cast<float>(i % kPeoplePerRow);
        layout.people.push_back(
            {Vec3(x, 0.0f, 20.0f + 4.0f * static_cast<float>(i / kPeoplePerRow)), content::kPeopleTemplate});
    }
    for (int i = 0; i < kEnemies; ++i) {
        const float x = -4.5f + static_cast<float>(i % 10);
        layout.enemies.push_back(
            {Vec3(x, 0.0f, -6.0f - 1.5f * static_cast<float>(i / 10)), content::kEnemyTemplate});
    }
    return layout;
}

struct BusyStage {
    explicit BusyStage(int hanging)
        : game(CrowdedStage(), bench::GeneratedStagePlay{.hanging = hanging, .settleSteps = kSettleSteps}),
          engine(game.engine()) {}

    bench::GeneratedStage game;
    engine::Engine& engine;
};

void BM_BusyStageStep(benchmark::State& state) {
    const int hanging = static_cast<int>(state.range(0));
    BusyStage busy(hanging);
    std::vector<double> frames;
    frames.reserve(kMeasuredSteps);
    const size_t allocationsBefore = bench::AllocationCount();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        busy.engine.Frame(kStep);
        frames.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    const auto allocations = static_cast<double>(bench::AllocationCount() - allocationsBefore);
    // The median frame: a frame the machine's other work interrupted does not move it.
    std::nth_element(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(frames.size() / 2),
                     frames.end());
    state.counters["median_ms"] = frames.empty() ? 0.0 : frames[frames.size() / 2];
    const int entities = kPeople + kEnemies + hanging;
    state.counters["per_entity"] = benchmark::Counter(
        entities, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_step"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
    state.counters["hanging"] = static_cast<double>(Zephra::WorkMainGame::s_rescueNum);
}
BENCHMARK(BM_BusyStageStep)
    ->Arg(40)
    ->Arg(0)
    ->Iterations(kMeasuredSteps)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
