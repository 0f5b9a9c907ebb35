// The Language list's suggestion: the user's locale from the environment's variables, mapped
// through the asset's table of system languages and the regions it cannot tell apart.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/initial_settings/SystemLanguage.h"

namespace {

using Tollvane::LocaleVariables;
using Change = Tollvane::UserInitialSettingsDefine::LanguageChange;
using Language = Tollvane::UserInitialSettingsDefine::SaveLanguage;

// The shipped asset's rows.
std::vector<Change> Table() {
    // The names say nothing about regions, so British English, Mexican Spanish and Brazilian
    // Portuguese have no row here. LanguageOfLocale has to tell those apart from the locale
    // itself. Plain "Chinese" leads to the simplified form, as "ChineseSimplified" does.
    return {{"Japanese", Language::Japan},
            {"English", Language::English_us},
            {"French", Language::French},
            {"German", Language::German},
            {"Italian", Language::Italian},
            {"Spanish", Language::Spanish},
            {"Portuguese", Language::Portuguese},
            {"Dutch", Language::Dutch},
            {"Greek", Language::Greek},
            {"Russian", Language::Russian},
            {"Swedish", Language::Swedish},
            {"Turkish", Language::Turkish},
            {"Arabic", Language::Arabic},
            {"Korean", Language::Korean},
            {"ChineseSimplified", Language::Chinese_simple},
            {"Chinese", Language::Chinese_simple},
            {"ChineseTraditional", Language::Chinese},
            {"Indonesian", Language::Indonesian}};
}

struct LocaleCase {
    const char* locale;
    std::optional<Language> language;
};

TEST(SystemLanguageTest, EachLocaleMapsToItsLanguage) {
    // The encoding and the "@euro" modifier are ignored, and both "_" and "-" separate the region.
    // Only some regions matter: en_GB gets its own language while en_AU falls back to the US one,
    // and Mexico, Argentina and 419 share Mexican Spanish. For Chinese, Taiwan, Hong Kong and the
    // script Hant give the traditional form; a bare "zh" gives the simplified one.
    const std::vector<LocaleCase> cases = {
        {"ja_JP.UTF-8", Language::Japan},
        {"en_US.UTF-8", Language::English_us},
        {"en_GB.UTF-8", Language::English_gb},
        {"en_AU", Language::English_us},
        {"fr_CA.UTF-8", Language::French},
        {"de_DE.UTF-8@euro", Language::German},
        {"es_ES.UTF-8", Language::Spanish},
        {"es_MX.UTF-8", Language::Spanish_mexico},
        {"es_AR", Language::Spanish_mexico},
        {"es-419", Language::Spanish_mexico},
        {"pt_PT.UTF-8", Language::Portuguese},
        {"pt_BR.UTF-8", Language::Portuguese_brazil},
        {"zh_CN.UTF-8", Language::Chinese_simple},
        {"zh_SG", Language::Chinese_simple},
        {"zh_TW.UTF-8", Language::Chinese},
        {"zh_HK.UTF-8", Language::Chinese},
        {"zh-Hant", Language::Chinese},
        {"zh", Language::Chinese_simple},
        {"ko_KR.UTF-8", Language::Korean},
        {"ar_EG.UTF-8", Language::Arabic},
        {"tr_TR", Language::Turkish},
        {"el_GR", Language::Greek},
        {"id_ID", Language::Indonesian},
        {"sv_SE", Language::Swedish},
        {"nl_BE", Language::Dutch},
        {"pl_PL.UTF-8", std::nullopt},  // no language of the game
        {"", std::nullopt},
    };
    for (const LocaleCase& c : cases) {
        const std::optional<int32_t> found = Tollvane::LanguageOfLocale(c.locale, Table());
        if (c.language) {
            EXPECT_EQ(found, static_cast<int32_t>(*c.language)) << c.locale;
        } else {
            EXPECT_EQ(found, std::nullopt) << c.locale;
        }
    }
}

TEST(SystemLanguageTest, TheFirstVariableThatNamesALanguageCounts) {
    struct Case {
        LocaleVariables variables;
        std::optional<std::string> locale;
    };
    // The fields are tried in order. The first may hold a list separated by colons, of which the
    // first entry counts: "de_AT:en_US" gives "de_AT". In ":ko_KR" that entry is empty, so the
    // whole variable is passed over. "C", "POSIX" and "C.UTF-8" name no language and are skipped
    // too, which leaves "pt_BR.UTF-8".
    const std::vector<Case> cases = {
        {{"de_AT:en_US", "fr_FR.UTF-8", "it_IT", "ja_JP"}, "de_AT"},
        {{"", "fr_FR.UTF-8", "it_IT", "ja_JP"}, "fr_FR.UTF-8"},
        {{"", "C", "it_IT", "ja_JP"}, "it_IT"},
        {{":ko_KR", "POSIX", "C.UTF-8", "pt_BR.UTF-8"}, "pt_BR.UTF-8"},
        {{"", "", "", "C"}, std::nullopt},
        {{"", "", "", ""}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tollvane::UserLocale(c.variables), c.locale) << c.variables.language;
}

TEST(SystemLanguageTest, TheSuggestionCombinesBoth) {
    EXPECT_EQ(Tollvane::SuggestedLanguage({"", "", "", "zh_TW.UTF-8"}, Table()),
              static_cast<int32_t>(Language::Chinese));
    // "C" is skipped and the rest is empty, so there is no locale to map and no suggestion.
    EXPECT_EQ(Tollvane::SuggestedLanguage({"", "C", "", ""}, Table()), std::nullopt);
    // The region rule for en_GB does not work by itself: without a row for English in the table
    // there is no suggestion either.
    EXPECT_EQ(Tollvane::SuggestedLanguage({"", "", "", "en_GB.UTF-8"}, {}), std::nullopt)
        << "no row in the table";
}

}  // namespace
