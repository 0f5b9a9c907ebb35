#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/game/stage/StageFixture.h"

namespace stagetest {
namespace {

using testing::Contains;
using testing::HasSubstr;
using Zephra::MainGameStageDefine;

const std::filesystem::path kGameAssets = ZEPHRA_SOURCE_DIR "/assets";
constexpr char kFlat[] = "MainGame/Stages/StageFlat";
constexpr char kDesigned[] = "MainGame/Stages/Stage001";

std::vector<std::string> Messages(const std::vector<engine::AssetError>& errors) {
    std::vector<std::string> messages;
    for (const engine::AssetError& error : errors) messages.push_back(error.Message());
    return messages;
}

class StageLayoutTest : public StageFixture {
protected:
    // The launch-time check of the stage content, as the launcher runs it.
    std::vector<engine::AssetError> RegisterAndCheck() {
        content::RegisterStageContent(engine());
        return engine::Resources::CheckRequiredAssets();
    }
};

TEST_F(StageLayoutTest, TheGamesCatalogueTuningAndBothStagesPassTheLaunchCheck) {
    engine::Resources::SetRoot(kGameAssets);
    const std::vector<engine::AssetError> errors = RegisterAndCheck();
    EXPECT_THAT(Messages(errors), testing::IsEmpty());
    const std::vector<std::string> required = engine::Resources::RequiredPaths();
    EXPECT_THAT(required, Contains("MainGame/MainGameStageDefine"));
    EXPECT_THAT(required, Contains("MainGame/MainGameDefine"));
    EXPECT_THAT(required, Contains(kFlat));
    EXPECT_THAT(required, Contains(kDesigned));
    EXPECT_TRUE(engine().templates().Contains(kFlat));
    EXPECT_TRUE(engine().templates().Contains(kDesigned));

    const auto designed = engine::Resources::Load<content::StageLayout>(kDesigned);
    ASSERT_TRUE(designed);
    EXPECT_EQ(designed->gates.size(), 2u);
    EXPECT_EQ(designed->obstacles.size(), 2u);
    EXPECT_GE(designed->enemies.size(), 3u);
    EXPECT_GE(designed->goal.position.z, 200.0f);
    EXPECT_EQ(designed->cameras.size(), 1u);
    EXPECT_FLOAT_EQ(designed->cameras[0].blendTime, 1.0f);
    const auto flat = engine::Resources::Load<content::StageLayout>(kFlat);
    ASSERT_TRUE(flat);
    EXPECT_TRUE(flat->obstacles.empty());
}

// A layout the object manager places from the catalogue, played with nobody catching anyone:
// every person is overtaken and falls, the enemies get past the start gate and attack the fallen.
TEST_F(StageLayoutTest, DesignedStagePlaysThroughFromTheCatalogue) {
    engine::Resources::SetRoot(kGameAssets);
    ASSERT_THAT(Messages(RegisterAndCheck()), testing::IsEmpty());
    Zephra::WorkZephra::stageNo(static_cast<int>(MainGameStageDefine::instance().stageInfos().size()) +
                                2);  // wraps to the third entry
    const MainGameStageDefine::StageInfo* info = MainGameStageDefine::instance().GetStageInfo();
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->stage, kDesigned);
    engine::GameObject& parent = Spawn("StageParent");
    auto* stage = scene().Instantiate(info->stage, &parent.transform()).GetComponent<MainGameStageInfo>();
    ASSERT_NE(stage, nullptr);
    engine::LogCapture log;
    stage->Init();
    const auto layout = engine::Resources::Load<content::StageLayout>(kDesigned);
    EXPECT_EQ(stage->escapePeoples().size(), layout->people.size());
    EXPECT_EQ(stage->enemys().size(), layout->enemies.size());
    ASSERT_NE(stage->startGate(), nullptr);
    EXPECT_EQ(navigation().dataCount(), 1u);
    std::vector<People*> people;
    for (const auto& person : stage->escapePeoples()) people.push_back(person.get());

    Simulate(1.0f);
    stage->StartPlay();
    const float goalZ = layout->goal.position.z;
    const float craftSpeed = Zephra::MainGameDefine::instance().playerSpeed() * 0.02f;  // the game's own
    while (craft().position().z < goalZ) {
        MoveCraftTo(craft().position().z + craftSpeed * kFrame);
        Step();
    }
    Simulate(2.0f);
    EXPECT_TRUE(stage->escapePeoples().empty());
    int attacked = 0;
    for (People* person : people) {
        EXPECT_EQ(person->state(), PeopleState::Falled);
        attacked += person->eatenMeNum() > 0;
    }
    EXPECT_GT(attacked, 0) << "the enemies caught up with the fallen";
    for (const auto& enemy : stage->enemys()) EXPECT_GT(enemy->transform().position().z, 100.0f);
    EXPECT_THAT(log.lines(), testing::IsEmpty());
}

struct BrokenLayout {
    const char* name;
    const char* layout;
    const char* field;
    const char* reason;
};

constexpr char kFloor[] = R"("floor": [{"centre": [0, -0.5, 60], "size": [10, 1, 150]}])";
constexpr char kGoal[] = R"("goal": {"position": [0, 0, 120]})";

std::string Layout(const std::string& body) {
    return "{" + body + "}";
}

class BrokenLayoutTest : public StageLayoutTest, public testing::WithParamInterface<BrokenLayout> {};

TEST_P(BrokenLayoutTest, LaunchCheckRejectsItNamingFileAndField) {
    const BrokenLayout& broken = GetParam();
    WriteAsset("MainGame/MainGameStageDefine",
               R"({"m_stageInfos": [{"debugName": "broken", "stage": "MainGame/Stages/Broken"}]})");
    WriteAsset("MainGame/Stages/Broken", broken.layout);
    const std::vector<engine::AssetError> errors = RegisterAndCheck();
    const std::string file = engine::Resources::FileName("MainGame/Stages/Broken");
    const auto match = std::find_if(errors.begin(), errors.end(), [&](const engine::AssetError& error) {
        return error.field == broken.field;
    });
    ASSERT_NE(match, errors.end()) << testing::PrintToString(Messages(errors));
    EXPECT_EQ(match->file, file);
    EXPECT_THAT(match->reason, HasSubstr(broken.reason));
    EXPECT_THAT(match->Message(), HasSubstr("Broken.json"));
}

const std::string kMissingFloor = Layout(std::string(R"("length": 130, "people": [], )") + kGoal);
const std::string kWrongType =
    Layout(std::string(R"("length": "long", "people": [], )") + kFloor + ", " + kGoal);
const std::string kUnknownTemplate =
    Layout(std::string(R"("length": 130, "people": [{"position": [0, 0, 20], "template": "Nobody"}], )") +
           kFloor + ", " + kGoal);
const std::string kOffTheFloor =
    Layout(std::string(R"("length": 130, "people": [{"position": [0, 0, 20]}, {"position": [7, 0, 30]}], )") +
           kFloor + ", " + kGoal);
const std::string kGateBeyondGoal =
    Layout(std::string(R"("length": 130, "people": [], "gates": [{"position": [0, 0, 125]}], )") + kFloor +
           ", " + kGoal);
const std::string kGoalBeyondLength =
    Layout(std::string(R"("length": 100, "people": [], )") + kFloor + ", " + kGoal);
const std::string kShortVector =
    Layout(std::string(R"("length": 130, "people": [{"position": [0, 20]}], )") + kFloor + ", " + kGoal);
const std::string kMisspelt =
    Layout(std::string(R"("length": 130, "people": [], "enemys": [], )") + kFloor + ", " + kGoal);
const std::string kFlatFloor = Layout(
    std::string(R"("length": 130, "people": [], "floor": [{"centre": [0, 0, 60], "size": [10, 0, 150]}], )") +
    kGoal);
const std::string kHugeNumber =
    Layout(std::string(R"("length": 130, "people": [{"position": [0, 0, 1e39]}], )") + kFloor + ", " + kGoal);

INSTANTIATE_TEST_SUITE_P(
    Layouts, BrokenLayoutTest,
    testing::Values(
        BrokenLayout{"MissingField", kMissingFloor.c_str(), "floor", "missing"},
        BrokenLayout{"WrongType", kWrongType.c_str(), "length", "expected a number"},
        BrokenLayout{"UnknownTemplate", kUnknownTemplate.c_str(), "people[0].template",
                     "no template named \"Nobody\""},
        BrokenLayout{"PersonOffTheFloor", kOffTheFloor.c_str(), "people[1].position", "off the floor"},
        BrokenLayout{"GateBeyondTheGoal", kGateBeyondGoal.c_str(), "gates[0].position", "beyond the goal"},
        BrokenLayout{"GoalBeyondTheLength", kGoalBeyondLength.c_str(), "goal.position", "length"},
        BrokenLayout{"ShortVector", kShortVector.c_str(), "people[0].position", "expected 3 elements"},
        BrokenLayout{"MisspeltField", kMisspelt.c_str(), "enemys", "misspelt"},
        BrokenLayout{"FlatFloorBox", kFlatFloor.c_str(), "floor[0].size", "greater than 0"},
        BrokenLayout{"NumberOutOfRange", kHugeNumber.c_str(), "people[0].position[2]", "out of range"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StageLayoutTest, CatalogueEntriesMustBeStageLayouts) {
    WriteAsset("MainGame/MainGameStageDefine",
               R"({"m_stageInfos": [{"stage": "EscapePeople"}, {"stage": "MainGame/Stages/Missing"}]})");
    const std::vector<engine::AssetError> errors = RegisterAndCheck();
    const std::string catalogue = engine::Resources::FileName("MainGame/MainGameStageDefine");
    const std::string missing = engine::Resources::FileName("MainGame/Stages/Missing");
    EXPECT_THAT(errors, Contains(testing::AllOf(
                            testing::Field(&engine::AssetError::file, catalogue),
                            testing::Field(&engine::AssetError::field, "m_stageInfos[0].stage"))));
    EXPECT_THAT(errors,
                Contains(testing::AllOf(testing::Field(&engine::AssetError::file, missing),
                                        testing::Field(&engine::AssetError::reason, HasSubstr("missing")))));
    EXPECT_TRUE(engine().templates().Contains("MainGame/Stages/Missing"));
    EXPECT_NE(scene().Instantiate(content::kPeopleTemplate).GetComponent<People>(), nullptr)
        << "a catalogue entry naming a part never replaces it with a stage";
}

TEST_F(StageLayoutTest, EmptyCatalogueIsRejected) {
    WriteAsset("MainGame/MainGameStageDefine", R"({"m_stageInfos": []})");
    const std::vector<engine::AssetError> errors = RegisterAndCheck();
    EXPECT_THAT(errors, Contains(testing::Field(&engine::AssetError::field, "m_stageInfos")));
}

TEST_F(StageLayoutTest, UnreadableLayoutBuildsAnEmptyStageInsteadOfEndingTheGame) {
    content::RegisterStagePartTemplates(engine());
    content::RegisterStageTemplate(engine(), "MainGame/Stages/Gone");
    engine::GameObject& stage = scene().Instantiate("MainGame/Stages/Gone");
    auto* info = stage.GetComponent<MainGameStageInfo>();
    ASSERT_NE(info, nullptr);
    info->Init();
    info->StartPlay();
    Step(3);
    EXPECT_TRUE(info->escapePeoples().empty());
}

}  // namespace
}  // namespace stagetest
