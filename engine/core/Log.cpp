#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine {
namespace {

std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}

spdlog::logger& Console() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto created = spdlog::stderr_color_mt("zephra");
        created->set_pattern("%v");
        created->set_level(spdlog::level::debug);
        return created;
    }();
    return *logger;
}

bool& ConsoleEnabled() {
    static bool enabled = true;
    return enabled;
}

void Write(spdlog::level::level_enum level, std::string_view line) {
    for (LogCapture* capture : Captures()) capture->Append(line);
    if (ConsoleEnabled()) Console().log(level, fmt::runtime(line));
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

LogCapture::LogCapture() {
    Captures().push_back(this);
}

LogCapture::~LogCapture() {
    auto& captures = Captures();
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

bool LogCapture::Contains(std::string_view fragment) const {
    return Count(fragment) > 0;
}

size_t LogCapture::Count(std::string_view fragment) const {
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
