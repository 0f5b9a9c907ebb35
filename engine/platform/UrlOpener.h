#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Opens a web address in the system's browser. Only plain http and https addresses pass: printable
// ASCII without spaces or control characters, a host name or bracketed IPv6 address, an optional
// port, no user name before the host. The browser is started with xdg-open through posix_spawnp
// with an argument list, never through a shell. An engine service: engine.Get<engine::UrlOpener>();
// tests give it their own process launcher so no process starts. Main thread only.
class UrlOpener {
public:
    // Starts a program with the given argument list (argv[0] is looked up on PATH); returns
    // whether it started. Must not wait for the program to finish.
    using ProcessLauncher = std::function<bool(const std::vector<std::string>& argv)>;

    UrlOpener();
    explicit UrlOpener(ProcessLauncher launcher) : m_launcher(std::move(launcher)) {}

    // Whether the address is one this opener would hand to the browser.
    static bool IsAllowedUrl(std::string_view url);

    // Opens the address; false (with one log line) when it is refused or the browser cannot start.
    bool Open(std::string_view url);

    // The default launcher: posix_spawnp without a shell, stdin from /dev/null, the child reaped
    // in the background so it never lingers as a zombie.
    static bool SpawnDetached(const std::vector<std::string>& argv);

private:
    ProcessLauncher m_launcher;
};

}  // namespace engine
