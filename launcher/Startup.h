#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "launcher/LauncherOptions.h"

namespace engine {
class DataFolderLock;
class Engine;
class TemporaryFolder;
class WavWriter;
}  // namespace engine

namespace launcher {

// Exit status when a required asset is broken: the game does not start on bad data.
inline constexpr int kExitBrokenAssets = 3;
// Exit status when another running copy uses the same data folder: this one touches nothing.
inline constexpr int kExitDataFolderInUse = 4;

// What the launcher keeps for the whole run. Declared before the engine in main, so the temporary
// data folder of a headless run outlives the preference store that uses it.
struct RunContext {
    RunContext();
    ~RunContext();
    std::unique_ptr<engine::TemporaryFolder> temporaryData;
    // Held from before the preference store opens until after the engine has closed it.
    std::unique_ptr<engine::DataFolderLock> dataFolderLock;
    std::unique_ptr<engine::WavWriter> audioOut;      // outlives the engine's audio that writes it
    std::optional<std::filesystem::path> dataFolder;  // none: settings last only for this run
};

// Installs the start-up services: the preference store in the chosen data folder, the clock,
// the installer name, the URL opener and clipboard, the local attribution, ad network (as the
// framework configuration describes it) and web view, and the assets folder. Before content is
// registered and before any scene loads. First it takes the data folder's lock: when another
// running copy holds it, it prints one line, installs nothing and returns false.
bool ProvideServices(engine::Engine& engine, const LauncherOptions& options, RunContext& context);

// Opens the sound: the WAV file of --audio-out through a loopback device, else the default device
// in a window; a headless run opens none. A missing or broken device leaves a silent game. Returns
// false (with a message on stderr) only when the WAV file cannot be created. After ProvideServices.
bool ProvideSound(engine::Engine& engine, const LauncherOptions& options, RunContext& context);

// Loads and checks every required asset; prints each error on stderr and returns false when any
// is broken. After content is registered, before the first scene loads.
bool RequiredAssetsAreSound(engine::Engine& engine);

}  // namespace launcher
