/*
 * Chooses the data folder and creates it, and files in it, with owner-only permissions.
 * FromEnvironment gathers the candidates and ResolveDataFolder picks one without touching the
 * disk, so the choice can be made from hand-filled sources too. The two creating functions report
 * failure as text, with an empty text for success.
 */
#include "engine/platform/DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace engine {
namespace {

std::string EnvironmentText(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string AccountHome() {
    std::vector<char> buffer(16'384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return {};
    // The entry's strings point into the local buffer, so the path is copied out before the buffer
    // goes.
    return found->pw_dir ? std::string(found->pw_dir) : std::string();
}

}  // namespace

DataFolderSources DataFolderSources::FromEnvironment(std::string explicitFolder) {
    DataFolderSources sources;
    sources.explicitFolder = std::move(explicitFolder);
    sources.environmentFolder = EnvironmentText("ZEPHRA_DATA_DIR");
    sources.xdgDataHome = EnvironmentText("XDG_DATA_HOME");
    sources.home = EnvironmentText("HOME");
    if (sources.home.empty()) sources.home = AccountHome();
    return sources;
}

std::optional<std::filesystem::path> ResolveDataFolder(const DataFolderSources& sources) {
    if (!sources.explicitFolder.empty()) return std::filesystem::path(sources.explicitFolder);
    if (!sources.environmentFolder.empty()) return std::filesystem::path(sources.environmentFolder);
    // A relative XDG_DATA_HOME is passed over, and the choice falls through to the home folder.
    if (!sources.xdgDataHome.empty() && std::filesystem::path(sources.xdgDataHome).is_absolute()) {
        return std::filesystem::path(sources.xdgDataHome) / "zephra";
    }
    if (!sources.home.empty()) return std::filesystem::path(sources.home) / ".local" / "share" / "zephra";
    return std::nullopt;
}

std::string EnsurePrivateFolder(const std::filesystem::path& folder) {
    if (folder.empty()) return "no folder given";
    std::filesystem::path partial;
    // Walks down from the root or first part: /a/b is checked as /, then /a, then /a/b, so each
    // parent exists before its child is made.
    for (const std::filesystem::path& part : folder) {
        partial /= part;
        struct stat status {};
        if (::stat(partial.c_str(), &status) == 0) {
            if (!S_ISDIR(status.st_mode)) return partial.string() + " is not a folder";
            continue;
        }
        // EEXIST is accepted because another process may create the folder between the stat and
        // this call.
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            return "cannot create " + partial.string() + ": " + std::strerror(errno);
        }
    }
    return {};
}

std::string CreatePrivateFile(const std::filesystem::path& file) {
    // O_EXCL makes the check and the creation one step, and the mode applies from the start, so
    // the file never exists with wider permissions. A symbolic link at the path counts as existing
    // and is not followed.
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor >= 0) {
        ::close(descriptor);
        return {};
    }
    if (errno == EEXIST) return {};
    return "cannot create " + file.string() + ": " + std::strerror(errno);
}

}  // namespace engine
