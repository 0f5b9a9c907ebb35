#include "engine/platform/TemporaryFolder.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace engine {

TemporaryFolder::TemporaryFolder(std::string_view prefix) {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) return;
    std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp creates the folder with mode 0700 under a name no one else can have picked.
    if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    if (m_path.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

}  // namespace engine
