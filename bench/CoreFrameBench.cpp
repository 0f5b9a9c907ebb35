// Cost of one engine frame: components moving their transforms, and running tweens.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMovingObjects = 10'000;
constexpr int kTweens = 1'000;

// Moves its object along x every frame.
class Mover : public engine::Component {
protected:
    void Update() override {
        engine::Vec3 position = transform().localPosition();
        // The step uses the constant frame length, not the engine's clock, so each update adds the
        // same 2/60, about 0.033 units.
        position.x += 2.0f * kFrame;
        transform().SetLocalPosition(position);
    }
};

std::unique_ptr<engine::Engine> MakeEngine() {
    engine::Log::SetConsoleEnabled(false);
    auto made = std::make_unique<engine::Engine>();
    // The scene's builder is empty, and it is loaded at once so that the benchmarks can
    // dereference active() and fill it themselves.
    made->scenes().Register("Bench", [](engine::Scene&) {});
    made->scenes().LoadSceneNow("Bench");
    return made;
}

// Runs the measured frames and reports the cost per entity and the allocations per frame.
void RunFrames(benchmark::State& state, engine::Engine& engine, int entities) {
    engine.RunFrames(3, kFrame);  // Start and first steps out of the way
    // Read after the warm-up frames, so allocations made while building the scene or starting
    // components stay out of the per-frame figure.
    const size_t allocationsBefore = bench::AllocationCount();
    for (auto _ : state) engine.Frame(kFrame);
    const auto allocations = static_cast<double>(bench::AllocationCount() - allocationsBefore);
    // The rate flag multiplies the entities by the iterations and divides by the time; the invert
    // flag turns that into seconds per entity. With 10,000 entities, a 1 ms frame reports 100 ns.
    state.counters["per_entity"] = benchmark::Counter(
        entities, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
}

void BM_FrameMovingObjects(benchmark::State& state) {
    // The library may call this function several times while it settles on an iteration count, so
    // each call builds a fresh engine.
    auto engine = MakeEngine();
    engine::Scene& scene = *engine->scenes().active();
    for (int i = 0; i < kMovingObjects; ++i) scene.CreateGameObject("mover").AddComponent<Mover>();
    RunFrames(state, *engine, kMovingObjects);
}
BENCHMARK(BM_FrameMovingObjects)->Unit(benchmark::kMicrosecond);

// A mix of what a stage runs: endless spins, moves with loops, and getter/setter fades.
void BM_FrameRunningTweens(benchmark::State& state) {
    auto engine = MakeEngine();
    engine::Scene& scene = *engine->scenes().active();
    auto& tweens = engine->Get<engine::TweenManager>();
    tweens.SetCapacity(kTweens, 0);
    // Static storage keeps the addresses held by the fade lambdas valid for as long as a tween can
    // use them.
    static float s_fades[kTweens];
    for (int i = 0; i < kTweens; ++i) {
        engine::Transform& part = scene.CreateGameObject("part").transform();
        // The remainder deals the kinds out in turn: of 1,000 tweens, 334 rotate, 333 move and 333
        // fade. A fade leaves its part unused, but the object still exists in the scene.
        switch (i % 3) {
            case 0:
                tweens.LocalRotate(part, {0, 360, 0}, 0.5f, engine::RotateMode::Beyond360)
                    .SetEase(engine::Ease::Linear)
                    .SetLoops(-1);
                break;
            case 1:
                tweens.LocalMove(part, {0, 3, 1}, 0.7f).SetLoops(-1);
                break;
            default:
                // The lambdas copy this pointer, so each keeps its own slot after the loop
                // variable moves on.
                float* fade = &s_fades[i];
                tweens.To<float>([fade] { return *fade; }, [fade](float a) { *fade = a; }, 1.0f, 0.9f)
                    .SetEase(engine::Ease::InOutSine)
                    .SetLoops(-1);
                break;
        }
    }
    RunFrames(state, *engine, kTweens);
    // All the tweens loop endlessly, so a count below kTweens would mean that some stopped and the
    // per-entity cost is understated.
    state.counters["running"] = static_cast<double>(tweens.activeCount());
}
BENCHMARK(BM_FrameRunningTweens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
