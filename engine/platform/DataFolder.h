#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Where the player's saved settings live, first match wins: an explicit folder (--data-dir),
// ZEPHRA_DATA_DIR, $XDG_DATA_HOME/zephra (only when absolute, as XDG asks), then
// ~/.local/share/zephra. Empty texts count as unset.
struct DataFolderSources {
    std::string explicitFolder;
    std::string environmentFolder;  // ZEPHRA_DATA_DIR
    std::string xdgDataHome;        // XDG_DATA_HOME
    std::string home;               // HOME, or the account's home folder

    // The sources of this process: the given explicit folder plus the environment.
    static DataFolderSources FromEnvironment(std::string explicitFolder);
};

// The data folder the sources name; nullopt when none does (no home folder at all). Called at
// start-up; it reads no file and creates nothing.
std::optional<std::filesystem::path> ResolveDataFolder(const DataFolderSources& sources);

// Creates the folder and its missing parents, each new one readable by the owner only (0700).
// Returns an empty text on success, else the reason. Existing folders keep their permissions.
std::string EnsurePrivateFolder(const std::filesystem::path& folder);

// Creates the file empty and readable and writable by the owner only (0600) when nothing is at
// that path, whatever the folder's own permissions; anything already there is left as it is.
// SQLite gives its journal files the permissions of their database file, so a store created
// over this file keeps all its files private. Returns an empty text on success, else the reason.
std::string CreatePrivateFile(const std::filesystem::path& file);

}  // namespace engine
