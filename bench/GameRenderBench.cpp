// Frame time of the game itself in a hidden 540 x 960 window (Mesa's software renderer under Xvfb):
// the launcher's start-up services, a save whose next stage is the catalogue's last and busiest, and
// the autoplay bot playing it from a fresh install in fixed 1/60 s frames. Frames are measured
// once people hang from the craft, until the play ends or enough frames are in.
//
// The renderer draws straight into the window, as the window loop has it. What "render" times, per
// frame: the engine's render phase (from just before the renderer's draw to just after it, ended by
// glFinish so the software renderer's work is inside) plus the buffer swap and a second glFinish.
// The rest of the frame (physics, updates, routines, the bot) is outside it; "frame" times the
// whole of engine.Frame with the swap. Counters: median and 99th percentile of both, frames
// measured, people hanging, heap allocations per frame inside the render part and in the whole
// frame, the render scale's median and least over the measured frames, and the median of the
// process's CPU time per frame (Mesa's threads included; on a busy machine the figure that other
// work moves least).
// BM_GameRenderFrame draws the 3D pass at full scale; BM_GameRenderFrameAutoScale lets the
// automatic render scale follow the whole frame's time against 1/60 s, as the window loop does.
// BM_ScreenRenderFrame times the render part on the title screen and on the settings menu, reached
// by a tour of taps from a fresh install.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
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
#include "engine/core/SceneManager.h"
#include "engine/gl/GlRenderer.h"
#include "engine/platform/window/GameWindow.h"
#include "engine/prefs/PreferenceStore.h"
#include "framework/initial_settings/ShownLanguage.h"
#include "game/flow/MainGameSequence.h"
#include "game/flow/MainGameUpdateManager.h"
#include "launcher/Startup.h"
#include "tools/autoplay/Autoplay.h"
#include "tools/autoplay/ScreenTour.h"

namespace {

using Clock = std::chrono::steady_clock;
using Zephra::MainGameUpdateManager;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr int kHangingToStart = 5;             // measuring starts once this many people hang
constexpr int kMaxFramesToPlay = 60 * 60 * 2;  // the splash, wizard and title take far less
constexpr int kMeasuredFrames = 900;           // 15 s of play

// CPU time of the whole process (Mesa's threads too), ms: what a frame cost however busy the
// machine is with other work.
double ProcessCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t index =
        std::min(values.size() - 1, static_cast<size_t>(fraction * static_cast<double>(values.size())));
    return values[index];
}

// Runs a callback in the render phase at a chosen place among the phase's hooks.
class RenderPhaseMark : public engine::FrameHooks {
public:
    RenderPhaseMark(engine::Engine& engine, int order, std::function<void()> onRender)
        : m_engine(engine), m_order(order), m_onRender(std::move(onRender)) {
        m_engine.AddHooks(this);
    }
    ~RenderPhaseMark() override { m_engine.RemoveHooks(this); }
    RenderPhaseMark(const RenderPhaseMark&) = delete;
    RenderPhaseMark& operator=(const RenderPhaseMark&) = delete;

    int hookOrder() const override { return m_order; }
    void OnRender() override { m_onRender(); }

private:
    engine::Engine& m_engine;
    int m_order;
    std::function<void()> m_onRender;
};

// The game as the launcher starts it headless (a fresh temporary data folder), with the save
// pointing at the catalogue's last stage, and the bot to play it.
class GameRun {
public:
    GameRun() {
        engine::Log::SetConsoleEnabled(false);
        launcher::LauncherOptions options;
        options.headless = true;  // only chooses the temporary data folder; the window is ours
        engine.random().Seed(options.seed);
        launcher::ProvideServices(engine, options, context);
        content::RegisterAll(engine);
        m_assetsSound = launcher::RequiredAssetsAreSound(engine);
        const int lastStage = autoplay::Autoplay::CatalogueSize() - 1;
        engine.Get<engine::PreferenceStore>().SetInt(Zephra::WorkZephra::kStageNoKey, lastStage);
        autoplay::Autoplay::Options bot;
        bot.stages = 1;
        bot.onStage = [](const autoplay::StageResult&) {};
        m_bot = &engine.Provide(std::make_unique<autoplay::Autoplay>(engine, std::move(bot)));
    }

    bool assetsSound() const { return m_assetsSound; }
    void Start() { engine.scenes().LoadSceneNow(content::kLaunchScene); }

    bool InPlay() {
        engine::Scene* scene = engine.scenes().active();
        engine::GameObject* root = scene ? scene->FindByName("MainGameSequence") : nullptr;
        auto* sequence = root ? root->GetComponent<Zephra::MainGameSequence>() : nullptr;
        return sequence && sequence->updateManager() &&
               sequence->updateManager()->state() == MainGameUpdateManager::State::Play;
    }
    static int Hanging() { return Zephra::WorkMainGame::s_rescueNum; }
    int stageNo() const { return Zephra::WorkZephra::stageNo(); }

    launcher::RunContext context;  // before the engine: the data folder outlives the store
    engine::Engine engine;

private:
    autoplay::Autoplay* m_bot = nullptr;
    bool m_assetsSound = false;
};

struct FrameSample {
    double renderMs = 0.0;
    double presentMs = 0.0;  // of renderMs: the swap (and any copy to the window)
    double frameMs = 0.0;
    double frameCpuMs = 0.0;  // the process's CPU time in the frame
    size_t renderAllocations = 0;
    size_t frameAllocations = 0;
    float scale = 1.0f;  // of the 3D pass
};

// One frame as the window loop runs it, timed in its parts.
class TimedFrame {
public:
    TimedFrame(engine::Engine& engine, engine::GameWindow& window, engine::GlRenderer& renderer)
        : m_engine(engine),
          m_window(window),
          m_renderer(renderer),
          m_before(engine, renderer.hookOrder() - 1, [this] { MarkRenderStart(); }),
          m_after(engine, renderer.hookOrder() + 1, [this] { MarkRenderEnd(); }) {}

    FrameSample Run() {
        m_window.PollEvents();
        m_engine.screen().width = m_window.framebufferWidth();
        m_engine.screen().height = m_window.framebufferHeight();
        const size_t allocationsAtStart = bench::AllocationCount();
        const Clock::time_point start = Clock::now();
        const double cpuStart = ProcessCpuMs();
        m_engine.Frame(kFrame);
        const size_t allocationsAtPresent = bench::AllocationCount();
        const Clock::time_point present = Clock::now();
        m_renderer.Present(m_window.framebufferWidth(), m_window.framebufferHeight());
        m_window.SwapBuffers();
        m_renderer.Finish();
        const Clock::time_point end = Clock::now();
        const double cpuEnd = ProcessCpuMs();
        const size_t allocationsAtEnd = bench::AllocationCount();

        FrameSample sample;
        sample.renderMs = Milliseconds(m_drawEnd - m_drawStart) + Milliseconds(end - present);
        sample.presentMs = Milliseconds(end - present);
        sample.frameMs = Milliseconds(end - start);
        sample.frameCpuMs = cpuEnd - cpuStart;
        sample.renderAllocations =
            (m_drawEndAllocations - m_drawStartAllocations) + (allocationsAtEnd - allocationsAtPresent);
        sample.frameAllocations = allocationsAtEnd - allocationsAtStart;
        sample.scale = m_renderer.stats().renderScale;
        m_renderer.SetFrameTime(sample.frameMs / 1000.0);
        return sample;
    }

private:
    void MarkRenderStart() {
        m_drawStartAllocations = bench::AllocationCount();
        m_drawStart = Clock::now();
    }
    void MarkRenderEnd() {
        m_renderer.Finish();
        m_drawEnd = Clock::now();
        m_drawEndAllocations = bench::AllocationCount();
    }

    engine::Engine& m_engine;
    engine::GameWindow& m_window;
    engine::GlRenderer& m_renderer;
    RenderPhaseMark m_before;
    RenderPhaseMark m_after;
    Clock::time_point m_drawStart{};
    Clock::time_point m_drawEnd{};
    size_t m_drawStartAllocations = 0;
    size_t m_drawEndAllocations = 0;
};

// A hidden window of the benchmark's size that swaps without waiting; null (the benchmark skipped
// with the reason) when no display is there.
std::unique_ptr<engine::GameWindow> OpenHiddenWindow(benchmark::State& state) {
    engine::GameWindow::Settings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.visible = false;
    std::string error;
    auto window = engine::GameWindow::Open(settings, &error);
    if (!window) {
        state.SkipWithError(("no window: " + error + "; run under xvfb-run -a").c_str());
        return nullptr;
    }
    window->SetSwapInterval(0);
    return window;
}

// scale: the renderer's render scale (0: automatic).
void BM_GameRenderFrame(benchmark::State& state, float scale) {
    auto window = OpenHiddenWindow(state);
    if (!window) return;
    GameRun run;
    if (!run.assetsSound()) {
        state.SkipWithError("the game's assets are broken");
        return;
    }
    engine::RenderSettings drawing;
    drawing.intoWindow = true;
    drawing.renderScale = scale;
    engine::GlRenderer renderer(run.engine, drawing);
    renderer.SetFrameBudget(kFrame);
    TimedFrame frame(run.engine, *window, renderer);
    run.Start();
    for (int i = 0; i < kMaxFramesToPlay && !(run.InPlay() && GameRun::Hanging() >= kHangingToStart); ++i)
        frame.Run();
    if (!run.InPlay()) {
        state.SkipWithError("the bot did not reach play with people hanging");
        return;
    }

    std::vector<FrameSample> samples;
    samples.reserve(kMeasuredFrames);
    int leastHanging = GameRun::Hanging();
    double hangingSum = 0.0;
    int framesWithHanging = 0;
    for (auto _ : state) {
        if (!run.InPlay()) {
            state.SkipWithError("the play ended before the measured frames were in");
            break;
        }
        const FrameSample sample = frame.Run();
        samples.push_back(sample);
        leastHanging = std::min(leastHanging, GameRun::Hanging());
        hangingSum += GameRun::Hanging();
        framesWithHanging += GameRun::Hanging() > 0 ? 1 : 0;
        state.SetIterationTime(sample.renderMs / 1000.0);
    }
    std::vector<double> render;
    std::vector<double> whole;
    std::vector<double> present;
    std::vector<double> scales;
    std::vector<double> cpu;
    size_t renderAllocations = 0;
    size_t frameAllocations = 0;
    for (const FrameSample& sample : samples) {
        render.push_back(sample.renderMs);
        whole.push_back(sample.frameMs);
        present.push_back(sample.presentMs);
        scales.push_back(sample.scale);
        cpu.push_back(sample.frameCpuMs);
        renderAllocations += sample.renderAllocations;
        frameAllocations += sample.frameAllocations;
    }
    const auto count = static_cast<double>(std::max<size_t>(samples.size(), 1));
    state.counters["median_ms"] = Percentile(render, 0.5);
    state.counters["p99_ms"] = Percentile(render, 0.99);
    state.counters["present_median_ms"] = Percentile(present, 0.5);
    state.counters["frame_median_ms"] = Percentile(whole, 0.5);
    state.counters["frame_p99_ms"] = Percentile(whole, 0.99);
    state.counters["frame_cpu_median_ms"] = Percentile(cpu, 0.5);
    state.counters["frames"] = static_cast<double>(samples.size());
    state.counters["stage"] = run.stageNo() + 1;
    state.counters["hanging_min"] = leastHanging;
    state.counters["hanging_mean"] = hangingSum / count;
    state.counters["frames_hanging"] = framesWithHanging;
    state.counters["render_allocs"] = static_cast<double>(renderAllocations) / count;
    state.counters["frame_allocs"] = static_cast<double>(frameAllocations) / count;
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(renderer.stats().triangles);
    state.counters["shadow_texels"] = static_cast<double>(renderer.stats().shadowTexels);
    state.counters["scale_median"] = Percentile(scales, 0.5);
    state.counters["scale_min"] = Percentile(scales, 0.0);
    // To look at the measured play: ZEPHRA_RENDER_BENCH_SHOT=file.png writes a frame after the
    // measured ones there (read from the window before its swap).
    if (const char* path = std::getenv("ZEPHRA_RENDER_BENCH_SHOT")) {
        run.engine.Frame(kFrame);
        engine::WritePng(path, renderer.ReadPixels());
    }
}
BENCHMARK_CAPTURE(BM_GameRenderFrame, FullScale, 1.0f)
    ->Iterations(kMeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameRenderFrame, Scale75, 0.75f)
    ->Iterations(kMeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameRenderFrame, AutoScale, 0.0f)
    ->Iterations(kMeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The title screen, and the settings menu over it, reached by a tour of taps from a fresh install:
// the render part of a frame with only the UI's text and the scene behind it changing.
// storedLanguage: the glossary column stored as the player's language before the start (-1: none).
// alternateLanguage: another glossary column the screen switches to and back every
// kAlternateFrames frames (-1: none), for a comparison that the machine's drift hits alike; the
// first kSettleFrames after each switch (the texts laid out again, new glyphs uploaded) are left out.
constexpr int kAlternateFrames = 30;
constexpr int kSettleFrames = 3;
void BM_ScreenRenderFrame(benchmark::State& state, const std::string& tourText, int storedLanguage,
                          int alternateLanguage) {
    auto window = OpenHiddenWindow(state);
    if (!window) return;
    engine::Log::SetConsoleEnabled(false);
    launcher::RunContext context;
    engine::Engine engine;
    launcher::LauncherOptions options;
    options.headless = true;  // only chooses the temporary data folder; the window is ours
    engine.random().Seed(options.seed);
    launcher::ProvideServices(engine, options, context);
    content::RegisterAll(engine);
    if (storedLanguage >= 0)
        engine.Get<engine::PreferenceStore>().SetInt(Tollvane::SaveKeys::kLanguage, storedLanguage);
    std::string error;
    auto steps = autoplay::ScreenTour::Parse(tourText, &error);
    if (!steps) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto& tour = engine.Provide(std::make_unique<autoplay::ScreenTour>(engine, std::move(*steps)));
    engine::RenderSettings drawing;
    drawing.intoWindow = true;
    engine::GlRenderer renderer(engine, drawing);
    TimedFrame frame(engine, *window, renderer);
    engine.scenes().LoadSceneNow(content::kLaunchScene);
    for (int i = 0; i < kMaxFramesToPlay && !tour.done() && !tour.failed(); ++i) frame.Run();
    if (!tour.done()) {
        state.SkipWithError(("the tour did not reach the screen: " + tour.error()).c_str());
        return;
    }
    std::vector<double> render;
    std::vector<double> alternate;
    int64_t index = 0;
    for (auto _ : state) {
        const int64_t phase = index % (2 * kAlternateFrames);
        if (alternateLanguage >= 0 && phase % kAlternateFrames == 0) {
            Tollvane::ShownLanguage::SetRunLanguage(phase == 0 ? std::nullopt
                                                               : std::optional<int32_t>(alternateLanguage));
            Tollvane::ShownLanguage::Apply(engine);
        }
        const FrameSample sample = frame.Run();
        const bool settled = phase % kAlternateFrames >= kSettleFrames;
        if (alternateLanguage < 0 || (settled && phase < kAlternateFrames)) render.push_back(sample.renderMs);
        if (alternateLanguage >= 0 && settled && phase >= kAlternateFrames)
            alternate.push_back(sample.renderMs);
        state.SetIterationTime(sample.renderMs / 1000.0);
        ++index;
    }
    Tollvane::ShownLanguage::Reset();
    state.counters["median_ms"] = Percentile(render, 0.5);
    state.counters["p99_ms"] = Percentile(render, 0.99);
    if (!alternate.empty()) {
        state.counters["alternate_median_ms"] = Percentile(alternate, 0.5);
        state.counters["alternate_ratio"] = Percentile(alternate, 0.5) / Percentile(render, 0.5);
    }
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    if (const char* path = std::getenv("ZEPHRA_RENDER_BENCH_SHOT")) {
        engine.Frame(kFrame);
        engine::WritePng(path, renderer.ReadPixels());
    }
}

const std::string kToTitle =
    "TitleButton,OtherCountriesButton,SelectCountryPage/NextButton,AgreeButton,PrivacyPage_Other/"
    "ConfirmButton";
const std::string kToTerms = "TitleButton,OtherCountriesButton,SelectCountryPage/NextButton";
constexpr int kJapanese = 0;  // the glossary's first column
constexpr int kArabic = 15;
BENCHMARK_CAPTURE(BM_ScreenRenderFrame, Title, kToTitle, -1, -1)
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenRenderFrame, Menu, kToTitle + ",SystemButton", -1, -1)
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// The title and the menu switching between English and Japanese or Arabic in one run: the cost of
// CJK and of shaped right-to-left text against the same screen in English.
BENCHMARK_CAPTURE(BM_ScreenRenderFrame, TitleEnglishAndJapanese, kToTitle, -1, kJapanese)
    ->Iterations(1200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenRenderFrame, TitleEnglishAndArabic, kToTitle, -1, kArabic)
    ->Iterations(1200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenRenderFrame, MenuEnglishAndJapanese, kToTitle + ",SystemButton", -1, kJapanese)
    ->Iterations(1200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenRenderFrame, MenuEnglishAndArabic, kToTitle + ",SystemButton", -1, kArabic)
    ->Iterations(1200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// The wizard's terms page in English and in Japanese: the cost of a CJK screen.
BENCHMARK_CAPTURE(BM_ScreenRenderFrame, TermsEnglish, kToTerms, -1, -1)
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenRenderFrame, TermsJapanese, kToTerms, kJapanese, -1)
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
