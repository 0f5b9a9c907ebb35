#pragma once

#include <fmt/format.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The engine log: plain text lines. Callable from anywhere on the main thread; carries no behaviour.
class Log {
public:
    static void Debug(std::string_view line);
    static void Info(std::string_view line);
    static void Warn(std::string_view line);
    static void Error(std::string_view line);

    template <typename... Args>
    static void Debug(fmt::format_string<Args...> format, Args&&... args) {
        Debug(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
    }
    template <typename... Args>
    static void Info(fmt::format_string<Args...> format, Args&&... args) {
        Info(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
    }
    template <typename... Args>
    static void Warn(fmt::format_string<Args...> format, Args&&... args) {
        Warn(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
    }
    template <typename... Args>
    static void Error(fmt::format_string<Args...> format, Args&&... args) {
        Error(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
    }

    // Silences the console (tests and benchmarks); captures still receive every line.
    static void SetConsoleEnabled(bool enabled);

    // Also appends every line, with its local time and level, to the file (a bug report's log),
    // flushed line by line. The file holds at most keepBytes: an older file is cut to its newest
    // lines at once, and when it grows past keepBytes it is cut to its newest three quarters.
    // False, with the reason logged, when it cannot be opened; the log goes on without it.
    static bool SetFile(const std::filesystem::path& path, size_t keepBytes);
    // Stops writing to the file (and closes it).
    static void CloseFile();
};

// Records every log line written while it lives (tests). Captures nest; each sees every line.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return m_lines; }
    bool Contains(std::string_view fragment) const;
    size_t Count(std::string_view fragment) const;
    std::string Joined() const;

private:
public:
    // Called by the log for every line.
    void Append(std::string_view line) { m_lines.emplace_back(line); }

private:
    std::vector<std::string> m_lines;
};

}  // namespace engine
