#include "framework/regulation/AgreementDateText.h"

#include <fmt/format.h>

#include <array>
#include <optional>

#include "engine/platform/Clock.h"

namespace Tollvane {
namespace {

// Pattern tokens: yyyy, MM / M (month), dd / d (day), HH / H (24-hour), h (12-hour), mm, ss, tt
// (AM or PM); anything else is copied as it stands.
constexpr std::string_view kIsoLike = "yyyy-MM-dd HH:mm:ss";
constexpr std::string_view kDayMonthYear = "dd/MM/yyyy HH:mm:ss";

// Indexed by SaveLanguage value.
constexpr std::array<std::string_view, 20> kPatterns = {
    "yyyy年M月d日 H:mm:ss",    // Japan
    "M/d/yyyy h:mm:ss tt",     // English_us
    kDayMonthYear,             // English_gb
    kDayMonthYear,             // French
    "dd.MM.yyyy HH:mm:ss",     // German
    kDayMonthYear,             // Italian
    "dd/MM/yyyy H:mm:ss",      // Spanish
    kDayMonthYear,             // Spanish_mexico
    kDayMonthYear,             // Portuguese
    kDayMonthYear,             // Portuguese_brazil
    "dd-MM-yyyy HH:mm:ss",     // Dutch
    "d/M/yyyy HH:mm:ss",       // Greek
    "dd.MM.yyyy H:mm:ss",      // Russian
    "yyyy-MM-dd HH:mm:ss",     // Swedish
    "dd.MM.yyyy HH:mm:ss",     // Turkish
    kDayMonthYear,             // Arabic: day, month, year, as its calendars are read
    "yyyy년 M월 d일 H:mm:ss",  // Korean
    "yyyy年M月d日 H:mm:ss",    // Chinese_simple
    "yyyy年M月d日 H:mm:ss",    // Chinese
    "dd/MM/yyyy H:mm:ss",      // Indonesian
};

std::string_view PatternOf(int32_t language) {
    if (language < 0 || language >= static_cast<int32_t>(kPatterns.size())) return kIsoLike;
    return kPatterns[static_cast<size_t>(language)];
}

// The value of the token at the start of rest, and how many characters it took; nothing when rest
// starts with no token.
std::optional<std::pair<std::string, size_t>> Token(std::string_view rest, const engine::DateTime& t) {
    auto starts = [&](std::string_view token) { return rest.substr(0, token.size()) == token; };
    const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    if (starts("yyyy")) return std::pair{fmt::format("{:04}", t.year), size_t{4}};
    if (starts("MM")) return std::pair{fmt::format("{:02}", t.month), size_t{2}};
    if (starts("M")) return std::pair{fmt::format("{}", t.month), size_t{1}};
    if (starts("dd")) return std::pair{fmt::format("{:02}", t.day), size_t{2}};
    if (starts("d")) return std::pair{fmt::format("{}", t.day), size_t{1}};
    if (starts("HH")) return std::pair{fmt::format("{:02}", t.hour), size_t{2}};
    if (starts("H")) return std::pair{fmt::format("{}", t.hour), size_t{1}};
    if (starts("h")) return std::pair{fmt::format("{}", hour12), size_t{1}};
    if (starts("mm")) return std::pair{fmt::format("{:02}", t.minute), size_t{2}};
    if (starts("ss")) return std::pair{fmt::format("{:02}", t.second), size_t{2}};
    if (starts("tt")) return std::pair{std::string(t.hour < 12 ? "AM" : "PM"), size_t{2}};
    return std::nullopt;
}

}  // namespace

std::string FormatDateTime(const engine::DateTime& dateTime, int32_t language) {
    std::string text;
    std::string_view rest = PatternOf(language);
    while (!rest.empty()) {
        if (auto token = Token(rest, dateTime)) {
            text += token->first;
            rest.remove_prefix(token->second);
        } else {
            text += rest.front();
            rest.remove_prefix(1);
        }
    }
    return text;
}

std::string AgreementDateText(std::string_view tickText, int32_t language, const engine::Clock& clock) {
    const std::optional<int64_t> value = engine::ParseTickText(tickText);
    if (!value) return "-";
    const std::optional<engine::LocalDateTime> local = clock.DecodeToLocal(*value);
    if (!local) return "-";
    return FormatDateTime(local->dateTime, language);
}

}  // namespace Tollvane
