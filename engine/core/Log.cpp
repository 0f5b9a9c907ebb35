/*
 * Passes each log line to the live captures, then the console, then the log file. The level
 * functions all go through one Write, which works on function-local statics: the capture list, the
 * console with its switch, and a single LogFile. LogCapture objects join that list when built and
 * leave it when destroyed. The list, the switch and the file have no lock.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

// Built on first use, so logging during static initialization finds a ready list. The pointers are
// borrowed from the living LogCapture objects.
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}

spdlog::logger& Console() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto created = spdlog::stderr_color_mt("zephra");
        created->set_pattern("%v");
        // spdlog loggers start at info, which would drop the debug lines.
        created->set_level(spdlog::level::debug);
        return created;
    }();
    return *logger;
}

bool& ConsoleEnabled() {
    static bool enabled = true;
    return enabled;
}

// The log file of a windowed game, kept to its newest lines.
class LogFile {
public:
    bool Open(const std::filesystem::path& path, size_t keepBytes, std::string& error) {
        // The previous file is given up first, so a failed Open leaves no file open at all.
        Close();
        m_path = path;
        m_keep = keepBytes;
        std::error_code failure;
        if (std::filesystem::exists(path, failure) && std::filesystem::file_size(path, failure) > keepBytes)
            KeepNewest(keepBytes);
        m_file = std::fopen(path.c_str(), "a");
        if (!m_file) {
            error = std::strerror(errno);
            return false;
        }
        m_size = static_cast<size_t>(std::ftell(m_file));
        return true;
    }
    void Close() {
        if (m_file) std::fclose(m_file);
        m_file = nullptr;
    }
    void Write(spdlog::level::level_enum level, std::string_view line) {
        if (!m_file) return;
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
        const auto name = spdlog::level::to_string_view(level);
        const int written = std::fprintf(m_file, "%s %.*s: %.*s\n", stamp, static_cast<int>(name.size()),
                                         name.data(), static_cast<int>(line.size()), line.data());
        std::fflush(m_file);
        if (written > 0) m_size += static_cast<size_t>(written);
        if (m_size > m_keep) {
            // The cut puts a new file at the path; a stream kept open would go on writing to the
            // replaced one.
            Close();
            // Cutting below the limit leaves room to grow: with a limit of 1000 the file shrinks
            // to at most 750 bytes, so the next short line needs no rewrite.
            KeepNewest(m_keep / 4 * 3);
            m_file = std::fopen(m_path.c_str(), "a");
            m_size = m_file ? static_cast<size_t>(std::ftell(m_file)) : 0;
        }
    }

private:
    // Rewrites the file with its last bytes, from the first whole line among them.
    void KeepNewest(size_t bytes) {
        std::string content;
        {
            std::ifstream in(m_path, std::ios::binary);
            content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        if (content.size() <= bytes) return;
        size_t from = content.size() - bytes;
        // Searching from one byte earlier keeps a line that starts right at the cut. With two
        // lines of 3 bytes and 3 to keep, from is 3, the search at 2 finds the first line's end,
        // and the second line stays whole.
        const size_t lineStart = content.find('\n', from > 0 ? from - 1 : 0);
        from = lineStart == std::string::npos ? content.size() : lineStart + 1;
        const std::filesystem::path cut = m_path.string() + ".cut";
        {
            std::ofstream out(cut, std::ios::binary | std::ios::trunc);
            out.write(content.data() + from, static_cast<std::streamsize>(content.size() - from));
        }
        std::error_code failure;
        std::filesystem::rename(cut, m_path, failure);
    }

    std::filesystem::path m_path;
    size_t m_keep = 0;
    size_t m_size = 0;
    std::FILE* m_file = nullptr;
};

LogFile& File() {
    static LogFile file;
    return file;
}

void Write(spdlog::level::level_enum level, std::string_view line) {
    for (LogCapture* capture : Captures()) capture->Append(line);
    if (ConsoleEnabled()) Console().log(level, fmt::runtime(line));
    File().Write(level, line);
}

}  // namespace

void Log::Debug(std::string_view line) {
    Write(spdlog::level::debug, line);
}
void Log::Info(std::string_view line) {
    Write(spdlog::level::info, line);
}
void Log::Warn(std::string_view line) {
    Write(spdlog::level::warn, line);
}
void Log::Error(std::string_view line) {
    Write(spdlog::level::err, line);
}
void Log::SetConsoleEnabled(bool enabled) {
    ConsoleEnabled() = enabled;
}
bool Log::SetFile(const std::filesystem::path& path, size_t keepBytes) {
    std::string error;
    if (File().Open(path, keepBytes, error)) return true;
    // Open has left no file behind here, so this warning reaches the captures and the console and
    // stops there.
    Warn("log: cannot write {}: {}", path.string(), error);
    return false;
}
void Log::CloseFile() {
    File().Close();
}

LogCapture::LogCapture() {
    Captures().push_back(this);
}

LogCapture::~LogCapture() {
    auto& captures = Captures();
    // Matched by address, so captures may end in any order.
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

bool LogCapture::Contains(std::string_view fragment) const {
    return Count(fragment) > 0;
}

size_t LogCapture::Count(std::string_view fragment) const {
    // Counts lines, not occurrences: a line holding the fragment twice adds one, and an empty
    // fragment matches every line.
    return static_cast<size_t>(std::count_if(m_lines.begin(), m_lines.end(), [&](const std::string& line) {
        return line.find(fragment) != std::string::npos;
    }));
}

std::string LogCapture::Joined() const {
    std::string joined;
    for (const std::string& line : m_lines) {
        joined += line;
        joined += '\n';
    }
    return joined;
}

}  // namespace engine
