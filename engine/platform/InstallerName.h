#pragma once

#include <optional>
#include <string>

namespace engine {

// The name of what installed the app (a store, a developer tool), as the platform reports it:
// --installer, else ZEPHRA_INSTALLER, else empty. An engine service provided at start-up;
// engine.Get<engine::InstallerName>() without one gives the empty name. Read-only after start-up.
class InstallerName {
public:
    InstallerName() = default;
    explicit InstallerName(std::string name) : m_name(std::move(name)) {}

    const std::string& value() const { return m_name; }

    // The name from the command line's value when one was given, else from the environment.
    static std::string Resolve(const std::optional<std::string>& optionValue);

private:
    std::string m_name;
};

}  // namespace engine
