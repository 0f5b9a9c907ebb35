// Navigation costs: one crowd step of 10, 100 and 500 agents through the engine's layer and the
// same step on the library's crowd directly (same surface, same agents, same settings), and the
// build of a 20 x 300 stage floor, cold and from the cache.
#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/RawNavMesh.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavigationSystem.h"

namespace {

using engine::Vec3;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 600;  // ten seconds of walking, the same frames for both variants
constexpr float kFloorWidth = 20.0f;
constexpr float kFloorLength = 300.0f;

engine::NavMeshData StageFloor() {
    return engine::NavMeshData::FromBoxes(
        {{Vec3(0.0f, -0.5f, 0.5f * kFloorLength), Vec3(kFloorWidth, 1.0f, kFloorLength)}});
}

// Agents in rows of eight across the floor, two metres apart, each walking its own lane.
Vec3 StartOf(int i) {
    return Vec3(-7.0f + 2.0f * static_cast<float>(i % 8), 0.0f, 5.0f + 2.0f * static_cast<float>(i / 8));
}
Vec3 GoalOf(int i) {
    return Vec3(StartOf(i).x, 0.0f, kFloorLength - 10.0f);
}

// A scene with the floor added and n agents walking.
struct LayerWorld {
    explicit LayerWorld(int n) {
        engine::Log::SetConsoleEnabled(false);
        engine.scenes().Register("Bench", [](engine::Scene&) {});
        engine.scenes().LoadSceneNow("Bench");
        engine::Scene& scene = *engine.scenes().active();
        navigation = &scene.System<engine::NavigationSystem>();
        instance = navigation->AddData(StageFloor());
        for (int i = 0; i < n; ++i) {
            engine::GameObject& object = scene.CreateGameObject("agent");
            object.transform().SetPosition(StartOf(i));
            agents.push_back(&object.AddComponent<engine::NavMeshAgent>());
            agents.back()->SetDestination(GoalOf(i));
        }
        time.deltaTime = kFrame;
        time.unscaledDeltaTime = kFrame;
    }

    engine::Engine engine;
    engine::NavigationSystem* navigation = nullptr;
    engine::NavMeshDataInstance instance;
    std::vector<engine::NavMeshAgent*> agents;
    engine::Time time;
};

// The library's crowd set up as the layer sets up its own (capacity, radius, avoidance, filter,
// agent parameters), on the layer's surface.
struct RawCrowd {
    RawCrowd(dtNavMesh* navMesh, int n) : crowd(dtAllocCrowd()) {
        int capacity = 32;
        while (capacity < n) capacity *= 2;
        crowd->init(capacity, 1.0f, navMesh);
        dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(0);
        avoidance.velBias = 0.5f;
        avoidance.adaptiveDivs = 7;
        avoidance.adaptiveRings = 2;
        avoidance.adaptiveDepth = 3;
        crowd->setObstacleAvoidanceParams(0, &avoidance);
        crowd->getEditableFilter(0)->setIncludeFlags(0x01);
        const engine::NavMeshAgentSettings settings;
        dtCrowdAgentParams params{};
        params.radius = settings.radius;
        params.height = settings.height;
        params.maxAcceleration = settings.acceleration;
        params.maxSpeed = settings.speed;
        params.collisionQueryRange = settings.radius * 12.0f;
        params.pathOptimizationRange = settings.radius * 30.0f;
        params.separationWeight = 2.0f;
        params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                             DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        const float* extents = crowd->getQueryHalfExtents();
        const dtNavMeshQuery* query = crowd->getNavMeshQuery();
        for (int i = 0; i < n; ++i) {
            const Vec3 start = StartOf(i);
            const int index = crowd->addAgent(&start.x, &params);
            dtPolyRef ref = 0;
            float target[3];
            const Vec3 goal = GoalOf(i);
            query->findNearestPoly(&goal.x, extents, crowd->getFilter(0), &ref, target);
            crowd->requestMoveTarget(index, ref, target);
        }
        positions.resize(static_cast<size_t>(n));
    }
    ~RawCrowd() { dtFreeCrowd(crowd); }

    // One step, reading every position back as a game would.
    void Step() {
        crowd->update(kFrame, nullptr);
        for (size_t i = 0; i < positions.size(); ++i) {
            const float* p = crowd->getAgent(static_cast<int>(i))->npos;
            positions[i] = Vec3(p[0], p[1], p[2]);
        }
    }

    dtCrowd* crowd;
    std::vector<Vec3> positions;
};

void PerAgent(benchmark::State& state, int n) {
    state.counters["agents"] = static_cast<double>(n);
    state.counters["per_agent"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CrowdLayer(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    LayerWorld world(n);
    for (auto _ : state) world.navigation->OnAfterUpdate(world.time);
    benchmark::DoNotOptimize(world.agents.back()->transform().position());
    PerAgent(state, n);
}

void BM_CrowdRaw(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bench::RawNavMesh surface(StageFloor());  // the surface the layer's agents walk
    RawCrowd raw(surface.mesh(), n);
    for (auto _ : state) raw.Step();
    benchmark::DoNotOptimize(raw.positions.back());
    PerAgent(state, n);
}

// The game's pattern: every agent's destination is set again each frame (a point moving ahead).
void BM_CrowdLayerDestinationEveryFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    LayerWorld world(n);
    float ahead = 0.0f;
    for (auto _ : state) {
        ahead += 2.5f * kFrame;
        for (int i = 0; i < n; ++i)
            world.agents[static_cast<size_t>(i)]->SetDestination(StartOf(i) + Vec3(0, 0, 6 + ahead));
        world.navigation->OnAfterUpdate(world.time);
    }
    PerAgent(state, n);
}

void BM_BuildFloorCold(benchmark::State& state) {
    for (auto _ : state) {
        engine::NavMeshData::ClearCache();
        const engine::NavMeshData floor = StageFloor();
        benchmark::DoNotOptimize(floor.Build());
    }
}

void BM_BuildFloorCached(benchmark::State& state) {
    StageFloor().Build();
    for (auto _ : state) {
        const engine::NavMeshData floor = StageFloor();
        benchmark::DoNotOptimize(floor.Build());
    }
}

// What a stage load pays for navigation once the floor is cached: add the data, remove it again.
void BM_AddCachedFloorToScene(benchmark::State& state) {
    LayerWorld world(0);
    const engine::NavMeshData floor = StageFloor();
    floor.Build();
    for (auto _ : state) world.navigation->RemoveData(world.navigation->AddData(floor));
}

// Fixed steps so both variants walk the same frames; the medians of five runs are compared.
void CrowdRuns(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(10)->Arg(100)->Arg(500)->Iterations(kFrames)->Repetitions(5)->DisplayAggregatesOnly(true);
    benchmark->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_CrowdLayer)->Apply(CrowdRuns);
BENCHMARK(BM_CrowdRaw)->Apply(CrowdRuns);
BENCHMARK(BM_CrowdLayerDestinationEveryFrame)->Apply(CrowdRuns);
BENCHMARK(BM_BuildFloorCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildFloorCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddCachedFloorToScene)->Unit(benchmark::kMicrosecond);

// Prints the console report, then the layer-to-library ratios (medians of the repetitions).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") continue;
            m_median[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
        }
    }

    void PrintRatios() const {
        std::printf(
            "\ncrowd step, median of 5 runs of %d steps (us per step, us per agent, layer / library)\n",
            kFrames);
        for (const int n : {10, 100, 500}) {
            const double layer = Median("BM_CrowdLayer/" + std::to_string(n));
            const double raw = Median("BM_CrowdRaw/" + std::to_string(n));
            const double follow = Median("BM_CrowdLayerDestinationEveryFrame/" + std::to_string(n));
            if (layer <= 0.0 || raw <= 0.0) continue;
            std::printf("%4d agents: layer %8.1f (%.3f/agent)  library %8.1f (%.3f/agent)  ratio %.3f", n,
                        layer, layer / n, raw, raw / n, layer / raw);
            if (follow > 0.0)
                std::printf("  | destination every frame %8.1f (%.3f/agent)", follow, follow / n);
            std::printf("\n");
        }
    }

private:
    double Median(const std::string& name) const {
        auto found = m_median.find(name);
        return found == m_median.end() ? 0.0 : found->second;
    }

    std::map<std::string, double> m_median;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
