// The table of the game's own labels: the shipped file passes the launch check, and a malformed
// one fails it naming the file and the field.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

#include "engine/platform/TemporaryFolder.h"
#include "engine/resources/Resources.h"
#include "framework/initial_settings/GameLabelDefine.h"
#include "tests/kit/SceneFixture.h"

namespace {

using testing::HasSubstr;
using Tollvane::GameLabelDefine;
using Tollvane::Label;

// Each call parses the file afresh, so a test can damage its copy without affecting the others. A
// missing file makes the parser throw.
nlohmann::json ShippedTable() {
    std::ifstream file(ZEPHRA_SOURCE_DIR "/assets/Tollvane/GameLabelDefine.json");
    return nlohmann::json::parse(file);
}

class GameLabelDefineTest : public testkit::SceneFixture {
protected:
    // The launch check's messages for a table file with these contents.
    std::string CheckOf(const nlohmann::json& table) {
        std::filesystem::create_directories(m_assets.path() / "Tollvane");
        std::ofstream(m_assets.path() / "Tollvane" / "GameLabelDefine.json") << table.dump(2);
        // The root has to point at the temporary folder before the table is required and checked,
        // or the shipped file would be read instead of the one just written.
        resources().SetRoot(m_assets.path());
        resources().Require<GameLabelDefine>(std::string(GameLabelDefine::kResourcePath),
                                             &GameLabelDefine::Validate);
        std::string messages;
        // Messages are joined one per line; an empty result means that the table passed.
        for (const engine::AssetError& error : resources().CheckRequiredAssets())
            messages += error.Message() + "\n";
        return messages;
    }
    engine::TemporaryFolder m_assets{"zephra-labels"};
};

TEST_F(GameLabelDefineTest, TheShippedTablePassesAndPutsTheNumberWhereEachLanguageWantsIt) {
    ASSERT_EQ(CheckOf(ShippedTable()), "");
    // Fetched after CheckOf, which has written the table and set the folder it is loaded from.
    const GameLabelDefine& table = GameLabelDefine::instance();
    // The arguments are label, language and number: language 1 is English and 12 is Russian. The
    // number replaces the {0} in the text.
    EXPECT_EQ(table.Format(Label::Rescued, 1, 3), "Rescued 3");
    EXPECT_EQ(table.Format(Label::Caught, 12, 5), "/ поймано 5");
    EXPECT_EQ(table.Text(Label::Copied, 20), "Copied") << "a value outside 0..19 reads english_us";
}

TEST_F(GameLabelDefineTest, AMalformedTableNamesTheFileAndTheField) {
    nlohmann::json emptyCell = ShippedTable();
    emptyCell["LabelSheet"][0]["german"] = "";
    EXPECT_THAT(CheckOf(emptyCell),
                HasSubstr("GameLabelDefine.json: field LabelSheet[0].german: must not be empty"));

    // Clears the previous table and its registration, so the next CheckOf judges only its own
    // file.
    resources().Reset();
    nlohmann::json missingRow = ShippedTable();
    missingRow["LabelSheet"].erase(missingRow["LabelSheet"].begin() + 2);  // "Language"
    EXPECT_THAT(CheckOf(missingRow),
                HasSubstr("GameLabelDefine.json: field LabelSheet: no row for the label \"Language\""));

    resources().Reset();
    nlohmann::json noPlaceholder = ShippedTable();
    // The row is found by its key, but the expected message names it by position, so moving "Best"
    // in the shipped table means changing the 26 below.
    for (auto& row : noPlaceholder["LabelSheet"]) {
        if (row["key"] == "Best") row["turkish"] = "En iyi";
    }
    EXPECT_THAT(CheckOf(noPlaceholder),
                HasSubstr("GameLabelDefine.json: field LabelSheet[26].turkish: must hold {0}"));

    resources().Reset();
    // The cell is removed, not emptied, so this is a different failure from the first case; only
    // the file and the field are compared.
    nlohmann::json missingCell = ShippedTable();
    missingCell["LabelSheet"][5].erase("arabic");
    EXPECT_THAT(CheckOf(missingCell), HasSubstr("GameLabelDefine.json: field LabelSheet[5].arabic"));
}

}  // namespace
