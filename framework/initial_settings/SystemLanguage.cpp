/*
 * Works out a suggested game language from the locale variables of the environment. UserLocale
 * picks the first usable variable, Split cuts it into a language code and the rest, and the code
 * leads through a system language name to a row of the given table. The region can then replace
 * that row's language with a more exact one. Reading the environment is kept apart from the
 * mapping, which depends only on its arguments.
 */
#include "framework/initial_settings/SystemLanguage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace Tollvane {
namespace {

using SaveLanguage = UserInitialSettingsDefine::SaveLanguage;

// getenv gives null for an unset variable, which becomes an empty string here, so unset and empty
// are treated alike.
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    // Taken as unsigned char because std::tolower is undefined for negative values, which a plain
    // char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// "de_DE.UTF-8@euro" -> "de_DE"; "zh-Hant-TW" stays.
std::string_view WithoutCodeset(std::string_view locale) {
    // With neither sign present, find_first_of gives npos and substr keeps the whole text.
    return locale.substr(0, locale.find_first_of(".@"));
}

// Tests the name without its codeset, so "C.UTF-8" is skipped just like "C".
bool Usable(std::string_view locale) {
    const std::string_view name = WithoutCodeset(locale);
    return !name.empty() && name != "C" && name != "POSIX";
}

// The language code and the rest (region, script) of a locale, lower case.
std::pair<std::string, std::string> Split(std::string_view locale) {
    // Lower case lets the later comparisons be exact: "pt_BR.UTF-8" becomes "pt" and "br",
    // "zh-Hant-TW" becomes "zh" and "hant-tw", and "de" has an empty rest.
    const std::string name = Lower(WithoutCodeset(locale));
    const size_t cut = name.find_first_of("_-");
    if (cut == std::string::npos) return {name, {}};
    return {name.substr(0, cut), name.substr(cut + 1)};
}

// Compares whole parts between separators, not substrings. In "hant-tw" it looks at "hant" from 0
// to 4, then at "tw" from 5 to 7, and ends as start reaches 8.
bool HasPart(const std::string& rest, std::string_view part) {
    size_t start = 0;
    while (start <= rest.size()) {
        // The last part has no separator after it, so npos is brought down to the end of the text.
        const size_t end = std::min(rest.find_first_of("_-", start), rest.size());
        if (std::string_view(rest).substr(start, end - start) == part) return true;
        start = end + 1;
    }
    return false;
}

bool Traditional(const std::string& rest) {
    return HasPart(rest, "hant") || HasPart(rest, "tw") || HasPart(rest, "hk") || HasPart(rest, "mo");
}

// The platform's name of a language code, as the asset's table spells it.
std::string_view SystemLanguageName(const std::string& code, const std::string& rest) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 17> kNames = {{
        {"ja", "Japanese"},
        {"en", "English"},
        {"fr", "French"},
        {"de", "German"},
        {"it", "Italian"},
        {"es", "Spanish"},
        {"pt", "Portuguese"},
        {"nl", "Dutch"},
        {"el", "Greek"},
        {"ru", "Russian"},
        {"sv", "Swedish"},
        {"tr", "Turkish"},
        {"ar", "Arabic"},
        {"ko", "Korean"},
        {"id", "Indonesian"},
        {"in", "Indonesian"},
        {"zh", "Chinese"},
    }};
    // Chinese is decided by script or region, not by the code alone. A plain "zh" or "zh_CN"
    // counts as simplified.
    if (code == "zh") return Traditional(rest) ? "ChineseTraditional" : "ChineseSimplified";
    for (const auto& [known, name] : kNames) {
        if (known == code) return name;
    }
    // An empty name tells LanguageOfLocale that the code is not known.
    return {};
}

bool LatinAmericanSpanish(const std::string& rest) {
    // Compared with the region parts only, so "sv" and "ar" here are El Salvador and Argentina,
    // not the Swedish and Arabic codes in kNames. "419" is the numeric area code for Latin
    // America.
    static constexpr std::array<std::string_view, 20> kRegions = {
        "mx", "419", "ar", "bo", "cl", "co", "cr", "cu", "do", "ec",
        "gt", "hn",  "ni", "pa", "pe", "pr", "py", "sv", "uy", "ve",
    };
    return std::any_of(kRegions.begin(), kRegions.end(),
                       [&](std::string_view r) { return HasPart(rest, r); });
}

// What the region says beyond the language, where the game has a language of its own for it.
std::optional<int32_t> RegionalLanguage(const std::string& code, const std::string& rest) {
    if (code == "en" && HasPart(rest, "gb")) return static_cast<int32_t>(SaveLanguage::English_gb);
    if (code == "pt" && HasPart(rest, "br")) return static_cast<int32_t>(SaveLanguage::Portuguese_brazil);
    if (code == "es" && LatinAmericanSpanish(rest)) return static_cast<int32_t>(SaveLanguage::Spanish_mexico);
    // Any other region, such as "en_AU", leaves the language from the table as it is.
    return std::nullopt;
}

}  // namespace

LocaleVariables ReadLocaleVariables() {
    return {Variable("LANGUAGE"), Variable("LC_ALL"), Variable("LC_MESSAGES"), Variable("LANG")};
}

std::optional<std::string> UserLocale(const LocaleVariables& variables) {
    // LANGUAGE may hold a list: "de:en" gives "de". Without a colon the whole value is taken.
    const std::string firstOfList = variables.language.substr(0, variables.language.find(':'));
    // The order of this list is the order of preference. The locale is returned as it was written,
    // codeset included, since Split removes that later.
    for (const std::string* candidate :
         {&firstOfList, &variables.lcAll, &variables.lcMessages, &variables.lang}) {
        if (Usable(*candidate)) return *candidate;
    }
    return std::nullopt;
}

std::optional<int32_t> LanguageOfLocale(std::string_view locale,
                                        const std::vector<UserInitialSettingsDefine::LanguageChange>& table) {
    const auto [code, rest] = Split(locale);
    const std::string_view name = SystemLanguageName(code, rest);
    if (name.empty()) return std::nullopt;
    const auto row =
        std::find_if(table.begin(), table.end(), [&](const auto& r) { return r.systemLanguage == name; });
    // The table row is required even where the region would decide: without a "Portuguese" row,
    // "pt_BR" gives nothing.
    if (row == table.end()) return std::nullopt;
    // The region wins over the row: "es_AR" finds the "Spanish" row but returns Spanish_mexico.
    if (auto regional = RegionalLanguage(code, rest)) return regional;
    return static_cast<int32_t>(row->brevilLanguage);
}

std::optional<int32_t> SuggestedLanguage(
    const LocaleVariables& variables, const std::vector<UserInitialSettingsDefine::LanguageChange>& table) {
    const std::optional<std::string> locale = UserLocale(variables);
    if (!locale) return std::nullopt;
    return LanguageOfLocale(*locale, table);
}

}  // namespace Tollvane
