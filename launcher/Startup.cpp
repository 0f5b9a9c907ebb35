/*
 * Prepares the engine before content is registered: it chooses and locks the data folder, installs
 * the services, opens the sound and checks the required assets. RunContext holds what must outlive
 * the engine, namely the temporary folder, the lock and the WAV writer, and carries the chosen
 * folder on to the log setup. The lock is taken before the preference store is made, so a second
 * copy stops before opening the settings. A run without a usable folder still goes on, with
 * settings kept for that run alone.
 */
#include "launcher/Startup.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/Clock.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/InstallerName.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/platform/UrlOpener.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/resources/Resources.h"
#include "framework/TollvaneDefine.h"
#include "game/audio/GameAudio.h"
#include "sdk/ads/LocalAdNetwork.h"
#include "sdk/attribution/LocalAttribution.h"
#include "sdk/webview/DesktopWebView.h"

namespace launcher {
namespace {

// A headless run that names no folder (a demo, a test) never touches the player's settings.
std::optional<std::filesystem::path> ChooseDataFolder(const LauncherOptions& options, RunContext& context) {
    const engine::DataFolderSources sources = engine::DataFolderSources::FromEnvironment(options.dataDir);
    // Either source counts as naming a folder, so a headless run with --data-dir or the
    // environment variable set uses that folder and not a temporary one.
    const bool folderGiven = !sources.explicitFolder.empty() || !sources.environmentFolder.empty();
    if (options.headless && !folderGiven) {
        context.temporaryData = std::make_unique<engine::TemporaryFolder>("zephra-headless");
        // An empty path means the temporary folder could not be made. The run then has no data
        // folder, rather than falling back to the player's own.
        if (context.temporaryData->path().empty()) return std::nullopt;
        engine::Log::Info("saved settings: a temporary folder for this headless run, {}",
                          context.temporaryData->path().string());
        return context.temporaryData->path();
    }
    return engine::ResolveDataFolder(sources);
}

// Locks the data folder (creating it when new, as the store would). False when another copy
// holds it; a folder that cannot be created or locked is left to the store, which copes.
bool LockDataFolder(const std::filesystem::path& folder, RunContext& context) {
    // A non-empty result reports a failure. Returning true lets the start go on without a lock.
    if (!engine::EnsurePrivateFolder(folder).empty()) return true;
    context.dataFolderLock = std::make_unique<engine::DataFolderLock>(folder);
    // Only a lock held by another copy refuses the start; any other state, including a failure to
    // lock, goes on.
    if (context.dataFolderLock->state() != engine::DataFolderLock::State::HeldElsewhere) return true;
    std::fprintf(stderr, "zephra: another copy of the game is using the data folder %s\n", folder.c_str());
    return false;
}

void ProvidePreferenceStore(engine::Engine& engine, const std::optional<std::filesystem::path>& folder) {
    if (!folder) {
        engine::Log::Warn("saved settings: no data folder could be found; settings last only for this run");
        // Built without a folder, the store has nowhere to write.
        engine.Provide(std::make_unique<engine::PreferenceStore>());
        return;
    }
    engine.Provide(std::make_unique<engine::PreferenceStore>(*folder));
}

// The local outside services: the attribution event log beside the saved settings, the ad network
// as the framework configuration describes it, and the web view through the engine's URL opener.
void ProvideSdkServices(engine::Engine& engine, const std::optional<std::filesystem::path>& dataFolder) {
    sdk::LocalAttributionOptions attribution;
    // Without a data folder the path keeps its default.
    if (dataFolder) attribution.eventLogPath = *dataFolder / "events.db";
    // The interface is named as the type argument, so the service is registered as IAttribution
    // rather than under its concrete class; the ad network and web view do the same.
    engine.Provide<sdk::IAttribution>(
        std::make_unique<sdk::LocalAttribution>(engine, std::move(attribution)));
    engine.Provide<sdk::IAdNetwork>(
        std::make_unique<sdk::LocalAdNetwork>(engine, Tollvane::TollvaneDefine::instance().localAdNetwork()));
    // The web view shows the framework's legal pages and nothing else.
    engine.Provide<sdk::IWebView>(std::make_unique<sdk::DesktopWebView>(
        [&engine](const std::string& url) { return engine.Get<engine::UrlOpener>().Open(url); },
        Tollvane::TollvaneDefine::instance().WebPageAddresses()));
}

}  // namespace

// Defined here because the header only forward-declares the types its unique_ptr members own, and
// destroying them needs the complete types.
RunContext::RunContext() = default;
RunContext::~RunContext() = default;

bool ProvideServices(engine::Engine& engine, const LauncherOptions& options, RunContext& context) {
    const std::optional<std::filesystem::path> dataFolder = ChooseDataFolder(options, context);
    // Comes before the first Provide, so a refusal leaves the engine without any of these
    // services. Without a folder there is nothing to lock.
    if (dataFolder && !LockDataFolder(*dataFolder, context)) return false;
    engine.Get<engine::Resources>().SetRoot(engine::Resources::DefaultRoot(ZEPHRA_SOURCE_DIR "/assets"));
    ProvidePreferenceStore(engine, dataFolder);
    // WriteLogToDataFolder reads this later; it stays empty when the lock was refused.
    context.dataFolder = dataFolder;
    engine.Provide(std::make_unique<engine::Clock>());
    engine.Provide(
        std::make_unique<engine::InstallerName>(engine::InstallerName::Resolve(options.installer)));
    // The web view's callback looks this service up when a page is opened, not when the view is
    // built.
    engine.Provide(std::make_unique<engine::UrlOpener>());
    engine.Provide(std::make_unique<engine::Clipboard>());
    ProvideSdkServices(engine, dataFolder);
    return true;
}

bool ProvideSound(engine::Engine& engine, const LauncherOptions& options, RunContext& context) {
    engine::AudioSystem& audio = engine.Get<engine::AudioSystem>();
    // The WAV file takes precedence over a device, in a window as well as headless, so a headless
    // run can still produce sound.
    if (!options.audioOut.empty()) {
        // Owned by the context, not by this function, because the audio system goes on writing to
        // it after the return.
        context.audioOut =
            std::make_unique<engine::WavWriter>(options.audioOut, engine::AudioSystem::kSampleRate);
        if (!context.audioOut->isOpen()) {
            std::fprintf(stderr, "zephra: cannot write the sound to %s\n", options.audioOut.c_str());
            return false;
        }
        audio.OpenLoopback(*context.audioOut);
    } else if (!options.headless) {
        audio.OpenDevice();
    }
    // Covers both ways of opening. With no sound open, GameAudio is not provided, so code that
    // uses it has to cope with its absence.
    if (audio.isOpen()) engine.Provide(std::make_unique<Zephra::GameAudio>(engine));
    return true;
}

bool RequiredAssetsAreSound(engine::Engine& engine) {
    const std::vector<engine::AssetError> errors = engine.Get<engine::Resources>().CheckRequiredAssets();
    // All errors are printed before the result is returned, so one start shows the whole list.
    for (const engine::AssetError& error : errors)
        std::fprintf(stderr, "zephra: %s\n", error.Message().c_str());
    if (!errors.empty()) {
        std::fprintf(stderr, "zephra: %zu problem(s) in the required assets; the game does not start\n",
                     errors.size());
    }
    return errors.empty();
}

}  // namespace launcher
