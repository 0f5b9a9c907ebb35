/*
 * Checks how the stage catalogue and the game's tuning are read from JSON, cached and validated.
 * Some tests parse documents in memory through FromJson; others write files to the fixture's
 * temporary folder and go through instance(), which keeps its result until it is unloaded or
 * reset. The stage picked from a catalogue depends on the number held in WorkZephra, which the
 * whole process shares. Both that number and the cached data must therefore be reset between
 * tests.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/resources/JsonReader.h"
#include "tests/game/stage/StageFixture.h"

namespace stagetest {
namespace {

using testing::HasSubstr;
using Zephra::MainGameDefine;
using Zephra::MainGameStageDefine;
using Zephra::WorkZephra;

MainGameStageDefine CatalogueOf(int stages) {
    // Made an array explicitly, since a default json value is null and a catalogue of 0 stages
    // would then have no list at all.
    nlohmann::json entries = nlohmann::json::array();
    for (int i = 0; i < stages; ++i) {
        entries.push_back(
            {{"debugName", "stage " + std::to_string(i)}, {"stage", "Stage" + std::to_string(i)}});
    }
    const nlohmann::json document = {{"m_stageInfos", entries}};
    return MainGameStageDefine::FromJson(engine::JsonReader(document, "catalogue.json"));
}

// A stage number is taken modulo the number of stages: with 5 stages, number 12 gives 12 - 2 * 5 =
// entry 2. A negative number or an empty catalogue gives none.
struct WrapCase {
    int stages;
    int32_t stageNo;
    int expectedEntry;  // -1: none
};

class StageIndexTest : public testing::TestWithParam<WrapCase> {
protected:
    // This suite does not use StageFixture, so it has to clear the process-wide stage number
    // itself.
    ~StageIndexTest() override { WorkZephra::Reset(); }
};

TEST_P(StageIndexTest, StageNumbersPastTheEndWrapAround) {
    const WrapCase& c = GetParam();
    const MainGameStageDefine catalogue = CatalogueOf(c.stages);
    WorkZephra::stageNo(c.stageNo);
    const MainGameStageDefine::StageInfo* info = catalogue.GetStageInfo();
    if (c.expectedEntry < 0) {
        EXPECT_EQ(info, nullptr);
    } else {
        ASSERT_NE(info, nullptr);
        // Compares addresses: the result points into the catalogue's own list, so it must not be
        // used after the catalogue is gone.
        EXPECT_EQ(info, &catalogue.stageInfos()[static_cast<size_t>(c.expectedEntry)]);
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogues, StageIndexTest,
                         testing::Values(WrapCase{3, 0, 0}, WrapCase{3, 2, 2}, WrapCase{3, 3, 0},
                                         WrapCase{3, 7, 1}, WrapCase{5, 12, 2}, WrapCase{1, 0, 0},
                                         WrapCase{1, 1, 0}, WrapCase{1, 2147483647, 0}, WrapCase{3, -1, -1},
                                         WrapCase{0, 0, -1}));

class StageDefineTest : public StageFixture {};

TEST_F(StageDefineTest, CatalogueIsLoadedOnceAndAgainOnlyAfterItsCopyWasDestroyed) {
    WriteAsset("MainGame/MainGameStageDefine", R"({"m_stageInfos": [{"stage": "MainGame/Stages/A"}]})");
    const MainGameStageDefine& first = MainGameStageDefine::instance();
    ASSERT_EQ(first.stageInfos().size(), 1u);
    WriteAsset("MainGame/MainGameStageDefine",
               R"({"m_stageInfos": [{"stage": "MainGame/Stages/A"}, {"stage": "MainGame/Stages/B"}]})");
    const MainGameStageDefine& second = MainGameStageDefine::instance();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.stageInfos().size(), 1u) << "not read again";

    // Destroys the object that first and second refer to; neither may be used from here on.
    resources().Unload(MainGameStageDefine::kResourcePath);
    EXPECT_EQ(MainGameStageDefine::instance().stageInfos().size(), 2u) << "read again once destroyed";
}

TEST_F(StageDefineTest, MissingCataloguePlacesNothing) {
    // Must exist before the first instance() call, as that is when the missing file is logged.
    engine::LogCapture log;
    EXPECT_TRUE(MainGameStageDefine::instance().stageInfos().empty());
    EXPECT_EQ(MainGameStageDefine::instance().GetStageInfo(), nullptr);
    EXPECT_TRUE(log.Contains("MainGameStageDefine.json"));
}

TEST_F(StageDefineTest, TuningDefaultsAreThoseOfAnUnfilledAsset) {
    WriteAsset("MainGame/MainGameDefine", "{}");
    const MainGameDefine& define = MainGameDefine::instance();
    EXPECT_EQ(define.playerXsensitivity(), 300);
    EXPECT_EQ(define.playerSpeed(), 250.0f);
    EXPECT_EQ(define.escapeSpeed(), 100.0f);
    EXPECT_EQ(define.bgInfo().size(), 2u);
    EXPECT_EQ(&MainGameDefine::instance(), &define);
}

TEST_F(StageDefineTest, TuningReadsEveryField) {
    WriteAsset("MainGame/MainGameDefine",
               R"({"m_playerXsensitivity": 5, "m_playerSpeed": 500, "m_escapeSpeed": 80,
        "m_bgInfo": [{"color": {"r": 0.1, "g": 0.2, "b": 0.3, "a": 1}, "cloudMaterial": "CloudBlue"},
                     {"color": {"r": 0.9, "g": 0.8, "b": 0.7, "a": 0.5}, "cloudMaterial": "CloudRed"}]})");
    const MainGameDefine& define = MainGameDefine::instance();
    EXPECT_EQ(define.playerXsensitivity(), 5);
    EXPECT_EQ(define.playerSpeed(), 500.0f);
    EXPECT_EQ(define.escapeSpeed(), 80.0f);
    const auto& red = define.bgInfo()[static_cast<size_t>(MainGameDefine::BackGround::Red)];
    EXPECT_EQ(red.color, (engine::Color{0.9f, 0.8f, 0.7f, 0.5f}));
    EXPECT_EQ(red.FindCloudMaterial(engine())->name(), "CloudRed");
    EXPECT_TRUE(MainGameDefine::Validate(define).empty());
}

TEST_F(StageDefineTest, MissingTuningLeavesTheDefaultsInPlace) {
    // Both the loaded copy and the file have to go, and Reset drops what instance() holds, so the
    // next call must do without a tuning file.
    resources().Unload(MainGameDefine::kResourcePath);
    std::filesystem::remove(assets() / "MainGame/MainGameDefine.json");
    MainGameDefine::Reset();
    EXPECT_EQ(MainGameDefine::instance().playerSpeed(), 250.0f);
}

struct TuningRule {
    // Becomes the suffix of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    const char* json;
    const char* field;
};

// TestWithParam would bring in a second testing::Test base, so only the parameter interface is
// added to the fixture.
class TuningRuleTest : public StageDefineTest, public testing::WithParamInterface<TuningRule> {};

TEST_P(TuningRuleTest, LaunchCheckRejectsTuningTheGameCannotRunWith) {
    const TuningRule& rule = GetParam();
    const nlohmann::json document = nlohmann::json::parse(rule.json);
    const MainGameDefine define =
        MainGameDefine::FromJson(engine::JsonReader(document, "MainGameDefine.json"));
    const std::vector<engine::AssetError> errors = MainGameDefine::Validate(define);
    // Exactly one error, so a document in the table must break one rule and satisfy the others.
    // The assertion also guards the access to errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].field, rule.field);
}

// Tuning with both looks and the given numbers ("\"m_playerSpeed\": 1e30").
std::string TuningWith(const std::string& numbers) {
    // A comma follows the numbers, so they must be one or more complete members without a trailing
    // comma.
    return "{" + numbers +
           R"(, "m_bgInfo": [{"color": {"r":0,"g":0,"b":0,"a":1}, "cloudMaterial": "CloudBlue"},
        {"color": {"r":0,"g":0,"b":0,"a":1}, "cloudMaterial": "CloudRed"}]})";
}

// TuningRule keeps only a char pointer, so these strings live at namespace scope, where the
// pointers from c_str() stay valid for the whole run.
const std::string kFastCraft = TuningWith(R"("m_playerSpeed": 1e30)");
const std::string kCrawlingCraft = TuningWith(R"("m_playerSpeed": 1e-30)");
// A speed of 100 passes, so 99.5 is just outside; -1001 and 1000.5 below likewise stand just past
// -1000 and 1000.
const std::string kJustTooSlowCraft = TuningWith(R"("m_playerSpeed": 99.5)");
const std::string kNumbSteering = TuningWith(R"("m_playerXsensitivity": -1001)");
const std::string kFastPeople = TuningWith(R"("m_escapeSpeed": 1000.5)");
const std::string kBackwardsPeople = TuningWith(R"("m_escapeSpeed": -1)");

TEST_F(StageDefineTest, TuningAtTheEndsOfItsRangesPasses) {
    // The two speeds appear at both ends of their ranges. Sensitivity may be negative but not
    // zero, so 1 is the end next to the excluded value.
    for (const char* numbers :
         {R"("m_playerSpeed": 100, "m_escapeSpeed": 0, "m_playerXsensitivity": -1000)",
          R"("m_playerSpeed": 1000, "m_escapeSpeed": 1000, "m_playerXsensitivity": 1)"}) {
        const nlohmann::json document = nlohmann::json::parse(TuningWith(numbers));
        const MainGameDefine define =
            MainGameDefine::FromJson(engine::JsonReader(document, "MainGameDefine.json"));
        EXPECT_THAT(MainGameDefine::Validate(define), testing::IsEmpty()) << numbers;
    }
}

// Each row pairs a document with the field its error must name. For a list element the name
// carries the index, so the second look's material is reported as m_bgInfo[1].cloudMaterial.
INSTANTIATE_TEST_SUITE_P(
    Rules, TuningRuleTest,
    testing::Values(
        TuningRule{"StillCraft", R"({"m_playerSpeed": 0, "m_bgInfo": [{"color": {"r":0,"g":0,"b":0,"a":1},
            "cloudMaterial": "CloudBlue"}, {"color": {"r":0,"g":0,"b":0,"a":1}, "cloudMaterial": "CloudRed"}]})",
                   "m_playerSpeed"},
        TuningRule{"ZeroSensitivity",
                   R"({"m_playerXsensitivity": 0, "m_bgInfo": [{"color": {"r":0,"g":0,"b":0,"a":1},
            "cloudMaterial": "CloudBlue"}, {"color": {"r":0,"g":0,"b":0,"a":1}, "cloudMaterial": "CloudRed"}]})",
                   "m_playerXsensitivity"},
        TuningRule{"OneLook",
                   R"({"m_bgInfo": [{"color": {"r":0,"g":0,"b":0,"a":1}, "cloudMaterial": "CloudBlue"}]})",
                   "m_bgInfo"},
        TuningRule{"CraftTooFastForTheGates", kFastCraft.c_str(), "m_playerSpeed"},
        TuningRule{"CraftTooSlowToEverArrive", kCrawlingCraft.c_str(), "m_playerSpeed"},
        TuningRule{"CraftJustUnderTheSlowest", kJustTooSlowCraft.c_str(), "m_playerSpeed"},
        TuningRule{"SensitivityBeyondTheLargest", kNumbSteering.c_str(), "m_playerXsensitivity"},
        TuningRule{"PeopleTooFast", kFastPeople.c_str(), "m_escapeSpeed"},
        TuningRule{"PeopleRunningBackwards", kBackwardsPeople.c_str(), "m_escapeSpeed"},
        TuningRule{"UnknownMaterial", R"({"m_bgInfo": [{"color": {"r":0,"g":0,"b":0,"a":1},
            "cloudMaterial": "CloudBlue"}, {"color": {"r":0,"g":0,"b":0,"a":1}, "cloudMaterial": "Fog"}]})",
                   "m_bgInfo[1].cloudMaterial"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace stagetest
