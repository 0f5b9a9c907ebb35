#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/initial_settings/UserInitialSettingsDefine.h"

namespace Tollvane {

// The locale variables of the environment that name the user's language, as read at one moment.
struct LocaleVariables {
    std::string language;    // LANGUAGE: a colon list, the first entry counts
    std::string lcAll;       // LC_ALL
    std::string lcMessages;  // LC_MESSAGES
    std::string lang;        // LANG
};

// The environment's locale variables (the only place that reads them).
LocaleVariables ReadLocaleVariables();

// The locale that names the user's language: LANGUAGE's first entry, else LC_ALL, LC_MESSAGES,
// LANG, skipping empty ones and "C" / "POSIX" (with or without a codeset). None when all are such.
std::optional<std::string> UserLocale(const LocaleVariables& variables);

// The game's language for a locale such as "pt_BR.UTF-8" or "zh_TW": its language found through
// the asset's table of system languages, then the regions the table cannot tell apart (British
// English, Brazilian Portuguese, Latin-American Spanish, traditional Chinese in Taiwan, Hong Kong
// and Macau). None when the table has no row for the language.
std::optional<int32_t> LanguageOfLocale(std::string_view locale,
                                        const std::vector<UserInitialSettingsDefine::LanguageChange>& table);

// The suggestion the Language list marks: the user's locale mapped as above.
std::optional<int32_t> SuggestedLanguage(const LocaleVariables& variables,
                                         const std::vector<UserInitialSettingsDefine::LanguageChange>& table);

}  // namespace Tollvane
