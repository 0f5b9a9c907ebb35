/*
 * Checks the settings, glossary and country tables: their size and content, the text lookup by
 * stored language, and the launch check's messages when a table is damaged or absent. Tests that
 * break something read a table as JSON, edit it and write it back with WriteTable, which also
 * drops what was loaded. Errors then runs the launch check and keeps the messages about these
 * three tables. Lookups go through the shared Define instance and the static stored language.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "framework/initial_settings/UserInitialSettingsSelectGlossaryText.h"
#include "tests/framework/initial_settings/WizardTestSupport.h"

namespace wizardtest {
namespace {

using Glossary = Define::Glossary;
using engine::Resources;

class DefinitionsTest : public WizardFixture {
protected:
    std::filesystem::path TableFile(const char* name) { return resources().Root() / "Tollvane" / name; }
    nlohmann::json ReadTable(const char* name) {
        return nlohmann::json::parse(std::ifstream(TableFile(name)));
    }
    void WriteTable(const char* name, const nlohmann::json& table) {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before anything reloads it.
        std::ofstream(TableFile(name)) << table.dump();
        // Both the loaded resources and the state held by Define are dropped, so that the next
        // read sees the changed file.
        resources().UnloadAll();
        Define::Reset();
    }
    // The launch check's findings on the three settings tables (the other assets have their own
    // tests).
    std::vector<std::string> Errors() {
        std::vector<std::string> messages;
        for (const auto& error : resources().CheckRequiredAssets()) {
            for (const char* table : {"UserInitialSettingsDefine", "GlossaryDefine", "CountryDefine"}) {
                // Matches part of the file name, so the folder and extension do not matter and
                // errors from other assets are left out.
                if (error.file.find(table) != std::string::npos) messages.push_back(error.Message());
            }
        }
        return messages;
    }
};

TEST_F(DefinitionsTest, TheGameTablesPassTheLaunchCheck) {
    EXPECT_THAT(Errors(), testing::IsEmpty());
    EXPECT_THAT(resources().RequiredPaths(),
                testing::IsSupersetOf({"Tollvane/UserInitialSettingsDefine", "Tollvane/GlossaryDefine",
                                       "Tollvane/CountryDefine"}));
    const Define& define = Define::instance();
    // Fatal, as are the row count and null checks below, so that a failed load does not lead on to
    // reading rows that are absent.
    ASSERT_TRUE(Define::loaded());
    EXPECT_EQ(define.glossaryInfo().GlossarySheet().size(), 74u);
    EXPECT_EQ(define.usStateNames().size(), 58u);
    EXPECT_EQ(define.usStateNames()[5], "California");
    EXPECT_EQ(define.languagesDraw().size(), 20u);
    const auto& countries = define.countryInfo().CountryInfos();
    ASSERT_EQ(countries.size(), 222u);
    // The rows line up with the enumeration, the two names with letters beyond ASCII included.
    EXPECT_EQ(countries[static_cast<size_t>(Define::Country::UnitedStates)].english, "United States");
    EXPECT_EQ(countries[static_cast<size_t>(Define::Country::Curaçao)].english, "Curaçao");
    EXPECT_EQ(countries[static_cast<size_t>(Define::Country::CôtedIvoire)].english, "Côte d'Ivoire");
    EXPECT_EQ(countries[static_cast<size_t>(Define::Country::Othercountriesandregions)].english,
              "Other countries and regions");
    // Row 42 is the United States, reached here by position instead of by enumerator. A changed
    // row order would show up in this line.
    EXPECT_EQ(countries[42].NameIn(static_cast<int32_t>(Define::SaveLanguage::German)), "Vereinigte Staaten");
    EXPECT_EQ(define.languageChange().front().systemLanguage, "Japanese");
    EXPECT_EQ(define.languageChange().front().brevilLanguage, Define::SaveLanguage::Japan);
}

// A text on an object of a page, filled by Set in the stored language.
TEST_F(DefinitionsTest, GlossaryTextPicksTheStoredLanguagesColumn) {
    const auto& row =
        Define::instance().glossaryInfo().GlossarySheet()[static_cast<size_t>(Glossary::Terms_of_Use)];
    struct Case {
        int32_t language;
        std::string expected;
    };
    // Covers the first column (0), the last of the twenty (19) and one between. Both 20 and -1 lie
    // outside the range and fall back to US English, the column that stored number 1 selects
    // directly.
    for (const Case& c : {Case{0, row.japan}, Case{2, row.english_gb}, Case{19, row.indonesian},
                          Case{20, row.english_us}, Case{-1, row.english_us}, Case{1, row.english_us}}) {
        // Must be set before Set() runs, since that call reads the stored language to choose the
        // column.
        Save::s_language = c.language;
        engine::GameObject& object = Spawn("label");
        auto& text = object.AddComponent<engine::Text>();
        // A starting text that no column is expected to hold, so a Set() that wrote nothing would
        // be noticed.
        text.SetText("designed");
        object
            .AddComponent<Tollvane::UserInitialSettingsSelectGlossaryText>(
                Tollvane::UserInitialSettingsSelectGlossaryText::Settings{Glossary::Terms_of_Use})
            .Set();
        EXPECT_EQ(text.text(), c.expected) << "language " << c.language;
    }
    // The loop compares the table with itself and would not notice two swapped columns; these
    // literals pin the actual text.
    EXPECT_EQ(row.japan, "利用規約");
    EXPECT_EQ(row.english_us, "Terms of Use");
}

TEST_F(DefinitionsTest, AFreshInstallShowsEnglishAndRow73IsTheLastRow) {
    // Resets the stored language to its default, which the lookup below must turn into the US
    // English column.
    Save::LoadSaveData();  // nothing stored
    const std::string* last = Define::instance().GlossaryText(
        Glossary::Do_not_sell_my_personal_information_for_in_game_video_advertising, Save::s_language);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(*last, Define::instance().glossaryInfo().GlossarySheet()[73].english_us);
    EXPECT_EQ(*last, "Do not sell my personal information for in-game video advertising");
    // The rows run from 0 to 73, so 74 is the first number past the end. The lookup answers with
    // null, which callers must test before use.
    EXPECT_EQ(Define::instance().GlossaryText(static_cast<Glossary>(74), 1), nullptr);
}

TEST_F(DefinitionsTest, AnEntryWithoutARowLeavesTheTextAsDesigned) {
    engine::LogCapture log;
    engine::GameObject& object = Spawn("label");
    auto& text = object.AddComponent<engine::Text>();
    text.SetText("designed");
    object
        .AddComponent<Tollvane::UserInitialSettingsSelectGlossaryText>(
            Tollvane::UserInitialSettingsSelectGlossaryText::Settings{static_cast<Glossary>(80)})
        .Set();
    EXPECT_EQ(text.text(), "designed");
    EXPECT_TRUE(log.Contains("no row 80"));
}

TEST_F(DefinitionsTest, TheLaunchCheckNamesEveryBrokenTableField) {
    nlohmann::json glossary = ReadTable("GlossaryDefine.json");
    glossary["GlossarySheet"][12]["greek"] = "";
    // Removes the last row, so the indices of the others stay as they were and the error for row
    // 12 still names 12.
    glossary["GlossarySheet"].erase(73);
    WriteTable("GlossaryDefine.json", glossary);
    nlohmann::json countries = ReadTable("CountryDefine.json");
    countries["CountryInfos"].erase(221);
    countries["CountryInfos"][3]["eea"] = "yes";
    WriteTable("CountryDefine.json", countries);
    nlohmann::json define = ReadTable("UserInitialSettingsDefine.json");
    define["m_usStateNames"].erase(57);
    define["m_usStateNames"][1] = "";
    WriteTable("UserInitialSettingsDefine.json", define);

    // Exactly six messages, two per table, in whichever order the tables are checked. A wrong row
    // count must therefore not stop the check of the remaining rows, and no break may cause a
    // second message.
    EXPECT_THAT(Errors(),
                testing::UnorderedElementsAre(
                    testing::HasSubstr("GlossarySheet: expected 74 rows, found 73"),
                    testing::HasSubstr("GlossarySheet[12].greek: must not be empty"),
                    testing::HasSubstr("CountryInfos: expected 222 rows, found 221"),
                    testing::HasSubstr("CountryInfos[3].eea: expected \"0\" or \"1\", found \"yes\""),
                    testing::HasSubstr("m_usStateNames: expected 58 entries, found 57"),
                    testing::HasSubstr("m_usStateNames[1]: must not be empty")));
}

TEST_F(DefinitionsTest, AMissingReferencedTableFailsTheSettingsAsset) {
    std::filesystem::remove(TableFile("GlossaryDefine.json"));
    // The file was removed without WriteTable, so loaded copies have to be dropped here, or the
    // check could still find the glossary in memory.
    resources().UnloadAll();
    const std::vector<std::string> errors = Errors();
    // All three parts must be in one message: the asset that holds the reference, the field, and
    // the path that could not be loaded.
    EXPECT_THAT(errors, testing::Contains(testing::AllOf(testing::HasSubstr("UserInitialSettingsDefine.json"),
                                                         testing::HasSubstr("m_glossaryInfo"),
                                                         testing::HasSubstr("Tollvane/GlossaryDefine"))));
    // The wizard runs on the empty stand-in instead of crashing.
    engine::LogCapture log;
    EXPECT_TRUE(Define::instance().glossaryInfo().GlossarySheet().empty());
    // One absent table is enough to make loaded() false, although the settings file itself was
    // read, as its 58 state names on the next line show.
    EXPECT_FALSE(Define::loaded());
    EXPECT_EQ(Define::instance().usStateNames().size(), 58u);
}

TEST_F(DefinitionsTest, AMisspeltColumnIsRejected) {
    nlohmann::json glossary = ReadTable("GlossaryDefine.json");
    // Adds the misspelt column beside the correct one, so nothing is missing and the error can
    // only come from the unknown name.
    glossary["GlossarySheet"][0]["englsh_us"] = "x";
    WriteTable("GlossaryDefine.json", glossary);
    EXPECT_THAT(Errors(), testing::Contains(testing::HasSubstr("GlossarySheet[0].englsh_us")));
}

}  // namespace
}  // namespace wizardtest
