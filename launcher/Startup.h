#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "launcher/LauncherOptions.h"

namespace engine {
class Engine;
class TemporaryFolder;
}  // namespace engine

namespace launcher {

// Exit status when a required asset is broken: the game does not start on bad data.
inline constexpr int kExitBrokenAssets = 3;

// What the launcher keeps for the whole run. Declared before the engine in main, so the temporary
// data folder of a headless run outlives the preference store that uses it.
struct RunContext {
    RunContext();
    ~RunContext();
    std::unique_ptr<engine::TemporaryFolder> temporaryData;
    std::optional<std::filesystem::path> dataFolder;  // none: settings last only for this run
};

// Installs the start-up services: the preference store in the chosen data folder, the clock,
// the installer name, the URL opener and clipboard, the local attribution, ad network (as the
// framework configuration describes it) and web view, and the assets folder. Before content is
// registered and before any scene loads.
void ProvideServices(engine::Engine& engine, const LauncherOptions& options, RunContext& context);

// Loads and checks every required asset; prints each error on stderr and returns false when any
// is broken. After content is registered, before the first scene loads.
bool RequiredAssetsAreSound();

}  // namespace launcher
