#include <cstdio>

#include "content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/gl/WindowLoop.h"
#include "launcher/LauncherOptions.h"
#include "launcher/Startup.h"

namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;

int RunHeadless(engine::Engine& engine, const launcher::LauncherOptions& options) {
    const int frames = options.frames >= 0 ? options.frames : 600;
    engine.RunFrames(frames, kHeadlessFrame);
    engine::Log::Info("headless run finished after {} frames ({:.2f} s of game time)", frames,
                      engine.time().time);
    return 0;
}

int RunWindowed(engine::Engine& engine, const launcher::LauncherOptions& options) {
    engine::WindowLoopOptions window;
    window.width = options.window.width;
    window.height = options.window.height;
    window.frames = options.frames;
    window.screenshotPath = options.window.screenshotPath;
    return engine::RunWindowLoop(engine, window);
}

}  // namespace

int main(int argc, char** argv) {
    const launcher::ParseResult parsed = launcher::ParseOptions(argc, argv);
    if (!parsed.options) return parsed.exitStatus;
    const launcher::LauncherOptions& options = *parsed.options;

    launcher::RunContext context;
    engine::Engine engine;
    engine.random().Seed(options.seed);
    launcher::ProvideServices(engine, options, context);
    content::RegisterAll(engine);
    if (!launcher::RequiredAssetsAreSound()) return launcher::kExitBrokenAssets;
    const std::string scene = options.scene.empty() ? content::kLaunchScene : options.scene;
    if (!engine.scenes().IsRegistered(scene)) {
        std::fprintf(stderr, "zephra: no scene named \"%s\"\n", scene.c_str());
        return 2;
    }
    engine.scenes().LoadSceneNow(scene);
    if (options.headless) return RunHeadless(engine, options);
    return RunWindowed(engine, options);
}
