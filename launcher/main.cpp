#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "app/ApplicationSequence.h"
#include "app/WorkZephra.h"
#include "content/Content.h"
#include "content/GeneratedStages.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/window/WindowLoop.h"
#include "framework/initial_settings/ShownLanguage.h"
#include "game/stage/MainGameStageDefine.h"
#include "launcher/InputRuns.h"
#include "launcher/LauncherOptions.h"
#include "launcher/Startup.h"
#include "tools/autoplay/Autoplay.h"
#include "tools/autoplay/InputRecorder.h"
#include "tools/autoplay/ScreenTour.h"
#include "tools/autoplay/ScreenshotMoment.h"

namespace {

constexpr float kAutoplayScreenSeconds = 60.0f;  // title, wizard and result of one stage, generously
constexpr float kSoundTailSeconds = 2.5f;

// The generated stages pass the same check as the layout files, or the game does not start.
bool QueueGeneratedStages(engine::Engine& engine, const launcher::LauncherOptions& options) {
    const std::vector<engine::AssetError> errors =
        content::QueueGeneratedStages(engine, options.seed, options.generatedStages);
    for (const engine::AssetError& error : errors)
        std::fprintf(stderr, "zephra: %s\n", error.Message().c_str());
    return errors.empty();
}

int RunHeadless(engine::Engine& engine, const launcher::LauncherOptions& options) {
    const int frames = options.frames >= 0 ? options.frames : 600;
    engine.RunFrames(frames, launcher::FixedFrameLength(options));
    engine::Log::Info("headless run finished after {} frames ({:.2f} s of game time)", frames,
                      engine.time().time);
    return 0;
}

engine::WindowLoopOptions WindowLoopOptionsOf(engine::Engine& engine,
                                              const launcher::LauncherOptions& options) {
    engine::WindowLoopOptions window;
    window.width = options.window.width;
    window.height = options.window.height;
    window.frames = options.frames;
    window.screenshotPath = options.window.screenshotPath;
    window.renderScale = options.window.renderScale;
    // A recording keeps the frame clock of a replay, so what it wrote plays back the same.
    if (!options.recordPath.empty()) window.fixedFrameLength = launcher::FixedFrameLength(options);
    if (!options.screenshotAt.empty()) {
        // The option's check has parsed it already.
        auto moment = std::make_shared<autoplay::ScreenshotMoment>(
            *autoplay::ScreenshotMoment::Parse(options.screenshotAt));
        window.screenshotNow = [&engine, moment] { return moment->Reached(engine); };
    }
    return window;
}

int RunWindowed(engine::Engine& engine, const launcher::LauncherOptions& options) {
    engine::WindowLoopOptions window = WindowLoopOptionsOf(engine, options);
    if (options.tour.empty()) return engine::RunWindowLoop(engine, window);
    // The option's check has parsed it already. A screenshot waits for the end of the tour.
    auto& tour = engine.Provide(
        std::make_unique<autoplay::ScreenTour>(engine, *autoplay::ScreenTour::Parse(options.tour)));
    std::function<bool()> moment = std::move(window.screenshotNow);
    window.screenshotNow = [&tour, moment] { return tour.done() && (tour.failed() || !moment || moment()); };
    const int status = engine::RunWindowLoop(engine, window);
    if (!tour.failed()) return status;
    std::fprintf(stderr, "zephra: tour: %s\n", tour.error().c_str());
    return 1;
}

// Counts the bot's plays and, at the start of every pass over the stages, reseeds the game's random
// numbers (pass k plays with seed + k) and goes back to the stage the first pass started at, so
// every pass plays the same stages (the clears of a pass moved the saved stage on, or through the
// generated stages).
struct SeedPasses {
    engine::Engine& engine;
    uint64_t firstSeed;
    int stagesPerPass;
    autoplay::RunSummary summary;
    int32_t firstStage = 0;

    void OnStage(const autoplay::StageResult& result) {
        std::printf("%s\n", result.Line().c_str());
        std::fflush(stdout);
        if (summary.played == 0)
            firstStage = result.generated ? Zephra::WorkZephra::stageNo() : std::max(0, result.stage - 1);
        summary.Add(result);
        // A failed generated stage is counted once: the run goes on with the next, not a retry.
        if (result.generated && !result.cleared) Zephra::MainGameStageDefine::FinishExtraStage();
        if (summary.played % stagesPerPass == 0) {
            engine.random().Seed(firstSeed + static_cast<uint64_t>(summary.played / stagesPerPass));
            Zephra::WorkZephra::stageNo(firstStage);
            Zephra::MainGameStageDefine::RestartExtraStages();
        }
    }
};

// The bot plays until its stages are done (or a play overruns), headless in fixed frames or in
// the window; a run that stalls elsewhere (a screen it cannot pass) ends at the frame cap.
int RunAutoplay(engine::Engine& engine, const launcher::LauncherOptions& options) {
    const int stagesPerPass = options.autoplayStages > 0    ? options.autoplayStages
                              : options.generatedStages > 0 ? options.generatedStages
                                                            : autoplay::Autoplay::CatalogueSize();
    const int stages = stagesPerPass * options.autoplaySeeds;
    SeedPasses passes{engine, options.seed, std::max(1, stagesPerPass), {}};
    autoplay::Autoplay::Options botOptions;
    botOptions.stages = stages;
    botOptions.skill = options.autoplaySkill;
    botOptions.onStage = [&passes](const autoplay::StageResult& result) { passes.OnStage(result); };
    auto& bot = engine.Provide(std::make_unique<autoplay::Autoplay>(engine, std::move(botOptions)));
    const float secondsPerStage = bot.stageLimitSeconds() + kAutoplayScreenSeconds;
    const float frameLength = launcher::FixedFrameLength(options);
    const int cap = options.frames >= 0
                        ? options.frames
                        : static_cast<int>(static_cast<float>(stages) * secondsPerStage / frameLength);
    if (options.headless) {
        for (int frame = 0; frame < cap && !bot.done(); ++frame) engine.Frame(frameLength);
        // A recording keeps the last result's sound (the clear's fanfare) until it has rung out.
        if (!options.audioOut.empty())
            engine.RunFrames(static_cast<int>(kSoundTailSeconds / frameLength), frameLength);
    } else {
        engine::WindowLoopOptions window = WindowLoopOptionsOf(engine, options);
        window.fixedFrameLength = frameLength;
        window.stopAfterFrame = [&bot] { return bot.done(); };
        const bool screenshot = !window.screenshotPath.empty();
        // Without a chosen moment the picture is the bot's last frame.
        if (screenshot && !window.screenshotNow) window.screenshotNow = [&bot] { return bot.done(); };
        const int status = engine::RunWindowLoop(engine, window);
        // A screenshot run ends at its moment, usually before the bot is done.
        if (status != 0 || screenshot) return status;
    }
    if (!bot.done()) std::fprintf(stderr, "zephra: autoplay stopped before its stages were played\n");
    std::printf("%s\n", passes.summary.Line().c_str());
    return bot.done() && bot.allCleared() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const launcher::ParseResult parsed = launcher::ParseOptions(argc, argv);
    if (!parsed.options) return parsed.exitStatus;
    const launcher::LauncherOptions& options = *parsed.options;
    Tollvane::ShownLanguage::SetRunLanguage(options.language);

    launcher::RunContext context;
    engine::Engine engine;
    engine.random().Seed(options.seed);
    engine.screen().width = options.window.width;  // headless runs too: replays give window pixels
    engine.screen().height = options.window.height;
    if (!launcher::ProvideServices(engine, options, context)) return launcher::kExitDataFolderInUse;
    if (!launcher::ProvideSound(engine, options, context)) return 2;
    if (!options.headless) launcher::WriteLogToDataFolder(context);
    content::RegisterAll(engine);
    if (!launcher::RequiredAssetsAreSound(engine)) return launcher::kExitBrokenAssets;
    if (options.generatedStages > 0 && !QueueGeneratedStages(engine, options))
        return launcher::kExitBrokenAssets;
    const std::string scene = options.scene.empty() ? content::kLaunchScene : options.scene;
    if (!engine.scenes().IsRegistered(scene)) {
        std::fprintf(stderr, "zephra: no scene named \"%s\"\n", scene.c_str());
        return 2;
    }
    // The launch scene's splash loads the saved settings; any other first scene needs them too.
    if (scene != content::kLaunchScene) Tollvane::ApplicationSequence::LoadSavedSettings();
    std::unique_ptr<autoplay::InputRecorder> recorder;
    if (!options.recordPath.empty() && !(recorder = launcher::StartRecording(engine, options))) return 1;
    engine.scenes().LoadSceneNow(scene);
    if (!options.replayPath.empty())
        return launcher::RunReplay(engine, options, WindowLoopOptionsOf(engine, options));
    if (options.autoplay) return RunAutoplay(engine, options);
    if (options.headless) return RunHeadless(engine, options);
    return RunWindowed(engine, options);
}
