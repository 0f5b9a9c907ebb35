/*
 * Checks a web address piece by piece and, if it passes, starts xdg-open on it as a separate
 * process. IsAllowedUrl cuts the text into scheme, authority and rest, and the small helpers each
 * judge one piece, so a single false refuses the whole address. Open runs that check before it
 * calls the launcher held in m_launcher, which is SpawnDetached unless the constructor was given
 * another. Nothing waits for the browser: success means that a process was started.
 */
#include "engine/platform/UrlOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {
namespace {

constexpr size_t kMaxUrlLength = 2048;

bool IsAllowedCharacter(char c) {
    // Printable ASCII without space, and without the characters an address must escape.
    if (c < 0x21 || c > 0x7e) return false;
    // Bytes above 0x7e have already gone: where char is signed they are negative and fail the
    // lower bound, elsewhere the upper one.
    return std::string_view("\"<>\\^`{|}").find(c) == std::string_view::npos;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

bool IsHostLabel(std::string_view label) {
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (char c : label) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
    }
    return true;
}

// Walks the labels between dots. A leading, trailing or double dot gives an empty label, which
// IsHostLabel refuses.
bool IsHostName(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    size_t start = 0;
    while (true) {
        const size_t dot = host.find('.', start);
        // For the last label dot is npos, so the count is huge and substr cuts it at the end of
        // the host.
        if (!IsHostLabel(host.substr(start, dot - start))) return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

bool IsIpv6Literal(std::string_view inside) {
    if (inside.empty()) return false;
    for (char c : inside) {
        if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    }
    return true;
}

// Five digits at most keep value at or below 99999, so the int cannot overflow before the range
// check. Port 0 is refused.
bool IsPort(std::string_view port) {
    if (port.empty() || port.size() > 5) return false;
    int value = 0;
    for (char c : port) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65'535;
}

// In "[::1]:8080" close is 4, the literal is "::1", rest is ":8080" and the port "8080". The
// bracketed form needs its own branch because its colons would otherwise be taken for the port's.
bool IsAuthority(std::string_view authority) {
    std::string_view host = authority;
    std::string_view port;
    bool hasPort = false;
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos || !IsIpv6Literal(authority.substr(1, close - 1))) return false;
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') return false;
        hasPort = !rest.empty();
        if (hasPort) port = rest.substr(1);
    } else {
        const size_t colon = authority.find(':');
        hasPort = colon != std::string_view::npos;
        if (hasPort) port = authority.substr(colon + 1);
        host = authority.substr(0, colon);
        if (!IsHostName(host)) return false;
    }
    // A colon with nothing after it counts as a port, and IsPort refuses the empty text.
    return !hasPort || IsPort(port);
}

bool HasValidEscapes(std::string_view rest) {
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') continue;
        // An escape needs two more characters: "%4" has size 2 and fails at i = 0, while "%41" has
        // size 3 and passes.
        if (i + 2 >= rest.size()) return false;
        if (!std::isxdigit(static_cast<unsigned char>(rest[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
            return false;
        }
        i += 2;
    }
    return true;
}

}  // namespace

UrlOpener::UrlOpener() : m_launcher(&UrlOpener::SpawnDetached) {}

bool UrlOpener::IsAllowedUrl(std::string_view url) {
    if (url.empty() || url.size() > kMaxUrlLength) return false;
    for (char c : url) {
        if (!IsAllowedCharacter(c)) return false;
    }
    size_t schemeEnd = 0;
    if (StartsWithNoCase(url, "http://")) {
        schemeEnd = 7;
    } else if (StartsWithNoCase(url, "https://")) {
        schemeEnd = 8;
    } else {
        return false;
    }
    const std::string_view afterScheme = url.substr(schemeEnd);
    const size_t authorityEnd = afterScheme.find_first_of("/?#");
    const std::string_view authority = afterScheme.substr(0, authorityEnd);
    if (authority.find('@') != std::string_view::npos || !IsAuthority(authority)) return false;
    const std::string_view rest =
        authorityEnd == std::string_view::npos ? std::string_view() : afterScheme.substr(authorityEnd);
    return HasValidEscapes(rest);
}

bool UrlOpener::Open(std::string_view url) {
    if (!IsAllowedUrl(url)) {
        // The refused text is outside input: it is not echoed into the log.
        Log::Warn("url opener: refused an address that is not a plain http or https address");
        return false;
    }
    // An empty std::function would throw when called, so it is tested first. An address that
    // passed begins with http, so xdg-open cannot take it for an option.
    if (!m_launcher || !m_launcher({"xdg-open", std::string(url)})) {
        Log::Warn("url opener: could not start the browser for {}", url);
        return false;
    }
    return true;
}

bool UrlOpener::SpawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<char*> arguments;
    arguments.reserve(argv.size() + 1);
    // The pointers borrow the strings in argv, which outlive the spawn call. The cast only
    // satisfies the C signature.
    for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t child = 0;
    const int result = posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself and does not report through errno.
    if (result != 0) return false;
    // The child's id is captured by value because this function returns before the thread is done.
    // The exit status is dropped.
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}

}  // namespace engine
