#pragma once

#include <filesystem>

namespace testkit {

// The game's own assets folder the fixtures copy from: the source tree's, unless a test points
// them at a copy. A child that drops to another user cannot read a checkout in a private home.
inline std::filesystem::path& GameAssetsFolder() {
    static std::filesystem::path s_folder = std::filesystem::path(ZEPHRA_SOURCE_DIR) / "assets";
    return s_folder;
}

}  // namespace testkit
