/*
 * A given option value wins even when it is empty; the environment is read only without one.
 */
#include "engine/platform/InstallerName.h"

#include <cstdlib>

namespace engine {

std::string InstallerName::Resolve(const std::optional<std::string>& optionValue) {
    if (optionValue) return *optionValue;
    const char* fromEnvironment = std::getenv("ZEPHRA_INSTALLER");
    return fromEnvironment ? std::string(fromEnvironment) : std::string();
}

}  // namespace engine
