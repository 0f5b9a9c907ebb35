/*
 * Plays the game from an input script, and starts the recording that writes one. For a replay, the
 * script is parsed into events and handed to an InputReplay that the engine owns; then either the
 * window loop or a plain frame loop drives the engine until the replay is done. Both loops use the
 * fixed frame length from the options, so game time advances in equal steps. The recorder's header
 * reads the preference store, so that service has to be provided first.
 */
#include "launcher/InputRuns.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/CommonSettingsSaveData.h"
#include "app/WorkZephra.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/window/WindowLoop.h"
#include "engine/prefs/PreferenceStore.h"
#include "launcher/BuildInfo.h"
#include "tools/autoplay/InputRecorder.h"
#include "tools/autoplay/InputReplay.h"
#include "tools/autoplay/InputScript.h"

namespace launcher {
namespace {

constexpr size_t kLogFileBytes = 1024 * 1024;
// Limit in game time for a headless replay that never reports done: 14400 s, about 864000 frames
// at 60 per second and under 3.5 million at 240, which fits an int.
constexpr float kReplayFramesCapSeconds = 4.0f * 3600.0f;

std::optional<std::vector<autoplay::InputEvent>> LoadScript(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "zephra: cannot read the input script %s\n", path.c_str());
        return std::nullopt;
    }
    std::string error;
    std::optional<std::vector<autoplay::InputEvent>> events = autoplay::ParseInputScript(in, &error);
    if (!events) std::fprintf(stderr, "zephra: %s: %s\n", path.c_str(), error.c_str());
    return events;
}

int RunReplayWindowed(const LauncherOptions& options, engine::WindowLoopOptions window,
                      autoplay::InputReplay& replay) {
    window.fixedFrameLength = FixedFrameLength(options);
    window.feedWindowInput = false;  // the script is the player; a stray mouse must not change it
    // Capturing by reference works because the engine owns the replay and outlives this loop.
    window.stopAfterFrame = [&replay] { return replay.done(); };
    return engine::RunWindowLoop(replay.engine(), window);
}

}  // namespace

int RunReplay(engine::Engine& engine, const LauncherOptions& options, engine::WindowLoopOptions window) {
    std::optional<std::vector<autoplay::InputEvent>> events = LoadScript(options.replayPath);
    if (!events) return kExitBadScript;
    autoplay::InputReplay::Options replayOptions;
    replayOptions.events = std::move(*events);
    // The same length as the frames driven below, so the replay and the engine count time in equal
    // steps.
    replayOptions.frameLength = FixedFrameLength(options);
    auto& replay = engine.Provide(std::make_unique<autoplay::InputReplay>(engine, std::move(replayOptions)));
    if (!options.headless) return RunReplayWindowed(options, std::move(window), replay);
    const float frame = FixedFrameLength(options);
    // An explicit --frames replaces the time limit, and 0 runs no frame at all.
    const int cap = options.frames >= 0 ? options.frames : static_cast<int>(kReplayFramesCapSeconds / frame);
    for (int done = 0; done < cap && !replay.done(); ++done) engine.Frame(frame);
    return 0;
}

std::unique_ptr<autoplay::InputRecorder> StartRecording(engine::Engine& engine,
                                                        const LauncherOptions& options) {
    const engine::PreferenceStore& store = engine.Get<engine::PreferenceStore>();
    // With the default options this gives "frame-rate 60" and "size 540x960". A stage number or
    // agreement missing from the store is written as 0.
    const std::vector<std::string> header = {
        "zephra input script: replay with zephra --replay FILE and the options below",
        std::string("version ") + kVersion + " commit " + kCommit,
        "seed " + std::to_string(options.seed),
        "frame-rate " + std::to_string(options.frameRate),
        "size " + std::to_string(options.window.width) + "x" + std::to_string(options.window.height),
        "stage " + std::to_string(store.GetInt(Zephra::WorkZephra::kStageNoKey, 0)),
        "agreement " + std::to_string(store.GetInt(Tollvane::SaveKeys::kAgreementTermsNo, 0)),
    };
    std::string error;
    std::unique_ptr<autoplay::InputRecorder> recorder =
        autoplay::InputRecorder::Open(engine, options.recordPath, header, &error);
    if (!recorder) std::fprintf(stderr, "zephra: %s\n", error.c_str());
    return recorder;
}

void WriteLogToDataFolder(const RunContext& context) {
    if (context.dataFolder) engine::Log::SetFile(*context.dataFolder / "log.txt", kLogFileBytes);
}

}  // namespace launcher
