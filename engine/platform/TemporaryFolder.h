#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// A fresh private folder under the system's temporary folder, removed with everything in it when
// this object ends. For headless runs and tests, so they never touch a player's own data folder.
// Created on the main thread; path() is empty when the folder could not be made.
class TemporaryFolder {
public:
    explicit TemporaryFolder(std::string_view prefix = "zephra");
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace engine
