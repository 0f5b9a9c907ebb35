#include "launcher/Startup.h"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/Clock.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/InstallerName.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/platform/UrlOpener.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/resources/Resources.h"

namespace launcher {
namespace {

// A headless run that names no folder (a demo, a test) never touches the player's settings.
std::optional<std::filesystem::path> ChooseDataFolder(const LauncherOptions& options, RunContext& context) {
    const engine::DataFolderSources sources = engine::DataFolderSources::FromEnvironment(options.dataDir);
    const bool folderGiven = !sources.explicitFolder.empty() || !sources.environmentFolder.empty();
    if (options.headless && !folderGiven) {
        context.temporaryData = std::make_unique<engine::TemporaryFolder>("zephra-headless");
        if (context.temporaryData->path().empty()) return std::nullopt;
        engine::Log::Info("saved settings: a temporary folder for this headless run, {}",
                          context.temporaryData->path().string());
        return context.temporaryData->path();
    }
    return engine::ResolveDataFolder(sources);
}

void ProvidePreferenceStore(engine::Engine& engine, const LauncherOptions& options, RunContext& context) {
    const std::optional<std::filesystem::path> folder = ChooseDataFolder(options, context);
    if (!folder) {
        engine::Log::Warn("saved settings: no data folder could be found; settings last only for this run");
        engine.Provide(std::make_unique<engine::PreferenceStore>());
        return;
    }
    engine.Provide(std::make_unique<engine::PreferenceStore>(*folder));
}

}  // namespace

RunContext::RunContext() = default;
RunContext::~RunContext() = default;

void ProvideServices(engine::Engine& engine, const LauncherOptions& options, RunContext& context) {
    engine::Resources::SetRoot(engine::Resources::DefaultRoot(ZEPHRA_SOURCE_DIR "/assets"));
    ProvidePreferenceStore(engine, options, context);
    engine.Provide(std::make_unique<engine::Clock>());
    engine.Provide(
        std::make_unique<engine::InstallerName>(engine::InstallerName::Resolve(options.installer)));
    engine.Provide(std::make_unique<engine::UrlOpener>());
    engine.Provide(std::make_unique<engine::Clipboard>());
}

bool RequiredAssetsAreSound() {
    const std::vector<engine::AssetError> errors = engine::Resources::CheckRequiredAssets();
    for (const engine::AssetError& error : errors)
        std::fprintf(stderr, "zephra: %s\n", error.Message().c_str());
    if (!errors.empty()) {
        std::fprintf(stderr, "zephra: %zu problem(s) in the required assets; the game does not start\n",
                     errors.size());
    }
    return errors.empty();
}

}  // namespace launcher
