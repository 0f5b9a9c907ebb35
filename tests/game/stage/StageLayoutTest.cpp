/*
 * Checks which stage layouts the launch check lets through and what it says about the others. Each
 * broken or good layout is a short JSON text that a parameterised test writes as an asset next to
 * a one-entry catalogue; registering the content and running the check then yields a list of
 * errors to compare by file, field and reason. Other tests run the check on the game's own assets,
 * play a designed stage to its goal and look at the shadows of the ground. The final ones cover
 * faulty catalogues and a stage whose layout cannot be read.
 */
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

const std::filesystem::path kLayoutAssets = ZEPHRA_SOURCE_DIR "/assets";
// Both names serve as the asset path of the layout and as the name of the template that builds the
// stage.
constexpr char kFlat[] = "MainGame/Stages/StageFlat";
constexpr char kDesigned[] = "MainGame/Stages/Stage001";

// Compared as text so that a failing expectation prints readable messages.
std::vector<std::string> Messages(const std::vector<engine::AssetError>& errors) {
    std::vector<std::string> messages;
    for (const engine::AssetError& error : errors) messages.push_back(error.Message());
    return messages;
}

class StageLayoutTest : public StageFixture {
protected:
    // The launch-time check of the stage content, as the launcher runs it.
    std::vector<engine::AssetError> RegisterAndCheck() {
        // Registering comes first: it decides which assets are required and adds a template per
        // catalogue entry. The asset root and any files a test writes must therefore be in place
        // before this is called.
        content::RegisterStageContent(engine());
        return resources().CheckRequiredAssets();
    }
};

TEST_F(StageLayoutTest, TheGamesCatalogueTuningAndBothStagesPassTheLaunchCheck) {
    resources().SetRoot(kLayoutAssets);
    const std::vector<engine::AssetError> errors = RegisterAndCheck();
    EXPECT_THAT(Messages(errors), testing::IsEmpty());
    const std::vector<std::string> required = resources().RequiredPaths();
    EXPECT_THAT(required, Contains("MainGame/MainGameStageDefine"));
    EXPECT_THAT(required, Contains("MainGame/MainGameDefine"));
    EXPECT_THAT(required, Contains(kFlat));
    EXPECT_THAT(required, Contains(kDesigned));
    EXPECT_TRUE(engine().templates().Contains(kFlat));
    EXPECT_TRUE(engine().templates().Contains(kDesigned));

    const auto designed = resources().Load<content::StageLayout>(kDesigned);
    // Fatal, because the lines below read through the pointer.
    ASSERT_TRUE(designed);
    EXPECT_EQ(designed->gates.size(), 2u);
    EXPECT_EQ(designed->obstacles.size(), 2u);
    EXPECT_GE(designed->enemies.size(), 3u);
    EXPECT_GE(designed->goal.position.z, 200.0f);
    EXPECT_EQ(designed->cameras.size(), 1u);
    EXPECT_FLOAT_EQ(designed->cameras[0].blendTime, 1.0f);
    const auto flat = resources().Load<content::StageLayout>(kFlat);
    ASSERT_TRUE(flat);
    EXPECT_TRUE(flat->obstacles.empty());
}

// A layout the object manager places from the catalogue, played with nobody catching anyone:
// every person is overtaken and falls, the enemies get past the start gate and attack the fallen.
TEST_F(StageLayoutTest, DesignedStagePlaysThroughFromTheCatalogue) {
    resources().SetRoot(kLayoutAssets);
    ASSERT_THAT(Messages(RegisterAndCheck()), testing::IsEmpty());
    // With n entries, n + 2 leaves remainder 2, the third entry when counted from 0. The test
    // covers the wrapping of the stage number along the way.
    Zephra::WorkZephra::stageNo(static_cast<int>(MainGameStageDefine::instance().stageInfos().size()) +
                                2);  // wraps to the third entry
    const MainGameStageDefine::StageInfo* info = MainGameStageDefine::instance().GetStageInfo();
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->stage, kDesigned);
    engine::GameObject& parent = Spawn("StageParent");
    auto* stage = scene().Instantiate(info->stage, &parent.transform()).GetComponent<MainGameStageInfo>();
    ASSERT_NE(stage, nullptr);
    // Starts before Init and is read at the very end, so any line logged during the whole run
    // fails the test.
    engine::LogCapture log;
    stage->Init();
    const auto layout = resources().Load<content::StageLayout>(kDesigned);
    EXPECT_EQ(stage->escapePeoples().size(), layout->people.size());
    EXPECT_EQ(stage->enemys().size(), layout->enemies.size());
    ASSERT_NE(stage->startGate(), nullptr);
    EXPECT_EQ(navigation().dataCount(), 1u);
    // Collected now, because the stage's list is empty by the end and the states of the fallen are
    // still to be checked.
    std::vector<People*> people;
    for (const auto& person : stage->escapePeoples()) people.push_back(person.get());

    Simulate(1.0f);
    stage->StartPlay();
    const float goalZ = layout->goal.position.z;
    const float craftSpeed = Zephra::MainGameDefine::instance().playerSpeed() * 0.02f;  // the game's own
    // The craft is carried to the goal by hand at the tuned speed, passing everyone on the way
    // without catching them.
    while (craft().position().z < goalZ) {
        MoveCraftTo(craft().position().z + craftSpeed * kFrame);
        Step();
    }
    // Leaves the enemies time to reach people who fell near the end.
    Simulate(2.0f);
    EXPECT_TRUE(stage->escapePeoples().empty());
    int attacked = 0;
    for (People* person : people) {
        EXPECT_EQ(person->state(), PeopleState::Falled);
        // Adds 1 for a person attacked at least once, however often. The test asks for one such
        // person, not for all of them.
        attacked += person->eatenMeNum() > 0;
    }
    EXPECT_GT(attacked, 0) << "the enemies caught up with the fallen";
    for (const auto& enemy : stage->enemys()) EXPECT_GT(enemy->transform().position().z, 100.0f);
    EXPECT_THAT(log.lines(), testing::IsEmpty());
}

TEST_F(StageLayoutTest, TheGroundIsShadedButCastsNoShadow) {
    resources().SetRoot(kGameAssets);
    ASSERT_THAT(Messages(RegisterAndCheck()), testing::IsEmpty());
    engine::GameObject& parent = Spawn("StageParent");
    // Init is not called: the ground and its renderers already exist once the template has been
    // instantiated.
    scene().Instantiate(kDesigned, &parent.transform());
    const std::vector<engine::GameObject*> ground = scene().FindAllWithTag("Ground");
    ASSERT_FALSE(ground.empty());
    for (const engine::GameObject* box : ground) {
        const auto surfaces = box->GetComponentsInChildren<engine::MeshRenderer>();
        // Without this a ground box that has no renderer would pass, since the loop below would
        // have nothing to check.
        ASSERT_FALSE(surfaces.empty()) << box->name();
        for (const engine::MeshRenderer* surface : surfaces) {
            EXPECT_FALSE(surface->shadowCasting()) << box->name();
            EXPECT_TRUE(surface->receiveShadows()) << box->name();
        }
    }
}

// The layout is a pointer into one of the strings at file scope below, which live as long as the
// program; a temporary would leave it dangling. The field must match exactly, the reason only has
// to occur in the error's text.
struct BrokenLayout {
    const char* name;
    const char* layout;
    const char* field;
    const char* reason;
};

// Covers x -5 to 5 and z -15 to 135. The edge and width cases below are worked out from these
// numbers.
constexpr char kFloor[] = R"("floor": [{"centre": [0, -0.5, 60], "size": [10, 1, 150]}])";
// At z 120, inside the floor's end at 135 and the usual length of 130.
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
    const std::string file = resources().FileName("MainGame/Stages/Broken");
    // Looks for the field rather than taking the first error, because one layout can break several
    // rules at once.
    const auto match = std::find_if(errors.begin(), errors.end(), [&](const engine::AssetError& error) {
        return error.field == broken.field;
    });
    ASSERT_NE(match, errors.end()) << testing::PrintToString(Messages(errors));
    // The fault has to be reported against the layout's own file, not against the catalogue that
    // names it.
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
// The first person is fine and the second, at x 7, is outside the edge at 5, so the error has to
// carry index 1.
const std::string kOffTheFloor =
    Layout(std::string(R"("length": 130, "people": [{"position": [0, 0, 20]}, {"position": [7, 0, 30]}], )") +
           kFloor + ", " + kGoal);
// 125 lies past the goal at 120 but within the length of 130, so only the rule about the goal is
// broken.
const std::string kGateBeyondGoal =
    Layout(std::string(R"("length": 130, "people": [], "gates": [{"position": [0, 0, 125]}], )") + kFloor +
           ", " + kGoal);
// The goal at 120 lies past the length of 100.
const std::string kGoalBeyondLength =
    Layout(std::string(R"("length": 100, "people": [], )") + kFloor + ", " + kGoal);
const std::string kShortVector =
    Layout(std::string(R"("length": 130, "people": [{"position": [0, 20]}], )") + kFloor + ", " + kGoal);
const std::string kMisspelt =
    Layout(std::string(R"("length": 130, "people": [], "enemys": [], )") + kFloor + ", " + kGoal);
// The middle number is the height; 0 there makes a box without thickness.
const std::string kFlatFloor = Layout(
    std::string(R"("length": 130, "people": [], "floor": [{"centre": [0, 0, 60], "size": [10, 0, 150]}], )") +
    kGoal);
// 1e39 is a valid JSON number and fits a double, but is above the largest float, about 3.4e38.
const std::string kHugeNumber =
    Layout(std::string(R"("length": 130, "people": [{"position": [0, 0, 1e39]}], )") + kFloor + ", " + kGoal);

// A layout on kFloor with kGoal and the given extra fields.
std::string LayoutWith(const std::string& fields) {
    // The fields come last and must hold at least one entry, since a comma is always written
    // before them. Most callers pass an empty people list because the field is expected even when
    // nobody runs.
    return Layout(std::string(R"("length": 130, )") + kFloor + ", " + kGoal + ", " + fields);
}

// "[{...}, {...}, ...]" of count copies of the entry.
std::string Copies(size_t count, const std::string& entry) {
    std::string list = "[";
    // The separator goes before every entry but the first: two copies give "[e, e]", none gives
    // "[]".
    for (size_t i = 0; i < count; ++i) list += (i ? ", " : "") + entry;
    return list + "]";
}

constexpr char kStart[] = R"("startGate": {"position": [0, 0, -3]})";
// At the default width of 3 the rollers cover -5 to -2, -1.5 to 1.5 and 2 to 5, which leaves gaps
// of only 0.5.
const std::string kRowAcross = LayoutWith(
    R"("people": [], "obstacles": [{"position": [-3.5, 0, 60]}, {"position": [0, 0, 60]}, {"position": [3.5, 0, 60]}])");
// Sorted by z they stand at 60, 64 and 69. Each is within 6 of the one before, so all three form
// one row, leaving 0.5 at either side. The error names obstacles[1], the rearmost at z 60,
// although it is listed second.
const std::string kStaggeredRowAcross = LayoutWith(
    R"("people": [], "obstacles": [{"position": [3, 0, 64]}, {"position": [-3, 0, 60]}, {"position": [0, 0, 69]}])");
// 8 of 10 are covered, which leaves 1 on either side and explains the 1 in the expected message.
const std::string kWideObstacle =
    LayoutWith(R"("people": [], "obstacles": [{"position": [0, 0, 60], "width": 8}])");
const std::string kFlatObstacle =
    LayoutWith(R"("people": [], "obstacles": [{"position": [0, 0, 60], "width": 0}])");
// Just above the floor's width of 10, so the range check on the width itself reports it.
const std::string kObstacleWiderThanTheCourse =
    LayoutWith(R"("people": [], "obstacles": [{"position": [0, 0, 60], "width": 10.5}])");
// Width is a field of obstacles only, so on a gate it counts as an unknown name.
const std::string kWidthOnAGate =
    LayoutWith(R"("people": [], "gates": [{"position": [0, 0, 60], "width": 3}])");
// The floor begins at z -15, so the second person does stand on it; being behind the start is the
// only fault.
const std::string kPersonBehindTheStart =
    LayoutWith(R"("people": [{"position": [0, 0, 20]}, {"position": [0, 0, -2]}])");
// 4.5 is on the floor but just 0.5 from its edge at 5.
const std::string kPersonAtTheEdge = LayoutWith(R"("people": [{"position": [4.5, 0, 20]}])");
// On a floor 6 wide a drum in the middle leaves 1.5 on either side: too narrow to pass, although
// it would leave room on a wider course.
const std::string kRollerOnANarrowFloor = Layout(
    R"("length": 130, "floor": [{"centre": [0, -0.5, 60], "size": [6, 1, 150]}], )" + std::string(kGoal) +
    R"(, "people": [{"position": [2.5, 0, 20]}], "obstacles": [{"position": [0, 0, 60]}])");
// The start gate is there and the first enemy waits behind it, so only the second enemy, at z 10,
// is at fault.
const std::string kEnemyOnTheCourse = LayoutWith(
    std::string(R"("people": [], "enemies": [{"position": [0, 0, -8]}, {"position": [0, 0, 10]}], )") +
    kStart);
const std::string kEnemiesWithoutAStartGate =
    LayoutWith(R"("people": [], "enemies": [{"position": [0, 0, -8]}])");
// One above the limit of 300; a layout with exactly 300 is among the good ones.
const std::string kTooManyPeople = LayoutWith(R"("people": )" + Copies(301, R"({"position": [0, 0, 20]})"));
// With enemiesOnCourse set, neither the missing start gate nor the place at z 20 is a fault, which
// leaves the count.
const std::string kTooManyEnemies = LayoutWith(R"("people": [], "enemiesOnCourse": true, "enemies": )" +
                                               Copies(101, R"({"position": [0, 0, 20]})"));
const std::string kTooManyFloorBoxes =
    Layout(std::string(R"("length": 130, "people": [], )") + kGoal + R"(, "floor": )" +
           Copies(51, R"({"centre": [0, -0.5, 60], "size": [10, 1, 150]})"));
const std::string kTooLong = Layout(std::string(R"("length": 2001, "people": [], )") + kFloor + ", " + kGoal);
const std::string kFarCloud = LayoutWith(R"("people": [], "clouds": [{"position": [3000, 6, 20]}])");
const std::string kHugeCloud =
    LayoutWith(R"("people": [], "clouds": [{"position": [0, 6, 20], "scale": [1, 101, 1]}])");
const std::string kWideFloor = Layout(std::string(R"("length": 130, "people": [], )") + kGoal +
                                      R"(, "floor": [{"centre": [0, -0.5, 60], "size": [60, 1, 150]}])");
// Only the first rotation angle is out of range, at 400 against a limit of 360, so the error has
// to name element 0.
const std::string kTurnedCamera = LayoutWith(
    R"("people": [], "cameras": [{"switchPosition": [0, 20, 60], "cameraPosition": [0, 7, -12], "cameraRotation": [400, 0, 0]}])");

// Rules about how the pieces stand to one another. The three suites for this fixture need
// different prefixes, and the names within one must be unique.
INSTANTIATE_TEST_SUITE_P(
    Rules, BrokenLayoutTest,
    testing::Values(
        BrokenLayout{"RowOfRollersAcrossTheCourse", kRowAcross.c_str(), "obstacles[0]", "no free span of 3"},
        BrokenLayout{"StaggeredRowAcrossTheCourse", kStaggeredRowAcross.c_str(), "obstacles[1]",
                     "its row of 3"},
        BrokenLayout{"ObstacleTooWideToPass", kWideObstacle.c_str(), "obstacles[0]", "the widest is 1"},
        BrokenLayout{"ObstacleOfNoWidth", kFlatObstacle.c_str(), "obstacles[0].width", "greater than 0"},
        BrokenLayout{"ObstacleWiderThanTheCourse", kObstacleWiderThanTheCourse.c_str(), "obstacles[0].width",
                     "from 0 to 10"},
        BrokenLayout{"WidthOnAGate", kWidthOnAGate.c_str(), "gates[0].width", "misspelt"},
        BrokenLayout{"PersonBehindTheStart", kPersonBehindTheStart.c_str(), "people[1].position",
                     "behind the start"},
        BrokenLayout{"PersonAtTheEdge", kPersonAtTheEdge.c_str(), "people[0].position",
                     "within 1 of the floor's edge"},
        BrokenLayout{"RollerOnANarrowFloor", kRollerOnANarrowFloor.c_str(), "obstacles[0]",
                     "no free span of 3"},
        BrokenLayout{"PersonAtTheEdgeOfANarrowFloor", kRollerOnANarrowFloor.c_str(), "people[0].position",
                     "within 1 of the floor's edge"},
        BrokenLayout{"EnemyOnTheCourse", kEnemyOnTheCourse.c_str(), "enemies[1].position", "enemiesOnCourse"},
        BrokenLayout{"EnemiesWithoutAStartGate", kEnemiesWithoutAStartGate.c_str(), "enemies", "start gate"}),
    [](const auto& info) { return std::string(info.param.name); });

// Limits on counts and sizes. Most values lie just above their limit, such as 301 against 300, 51
// against 50 and 2001 against 2000, so moving a limit shows up here.
INSTANTIATE_TEST_SUITE_P(
    Ranges, BrokenLayoutTest,
    testing::Values(
        BrokenLayout{"TooManyPeople", kTooManyPeople.c_str(), "people", "at most 300 entries, found 301"},
        BrokenLayout{"TooManyEnemies", kTooManyEnemies.c_str(), "enemies", "at most 100 entries"},
        BrokenLayout{"TooManyFloorBoxes", kTooManyFloorBoxes.c_str(), "floor", "at most 50 entries"},
        BrokenLayout{"TooLong", kTooLong.c_str(), "length", "at most 2000"},
        BrokenLayout{"FarCloud", kFarCloud.c_str(), "clouds[0].position[0]", "from -2500 to 2500"},
        BrokenLayout{"HugeCloud", kHugeCloud.c_str(), "clouds[0].scale[1]", "at most 100"},
        BrokenLayout{"WideFloor", kWideFloor.c_str(), "floor[0].size[0]", "at most 50"},
        BrokenLayout{"TurnedCamera", kTurnedCamera.c_str(), "cameras[0].cameraRotation[0]",
                     "from -360 to 360"}),
    [](const auto& info) { return std::string(info.param.name); });

// Owns its text, unlike BrokenLayout, because the layouts are put together inside the list of
// values.
struct GoodLayout {
    const char* name;
    std::string layout;
};

// GoogleTest finds this by argument lookup and prints the name instead of the object's raw bytes.
void PrintTo(const GoodLayout& layout, std::ostream* out) {
    *out << layout.name;
}

class GoodLayoutTest : public StageLayoutTest, public testing::WithParamInterface<GoodLayout> {};

TEST_P(GoodLayoutTest, LaunchCheckPassesIt) {
    WriteAsset("MainGame/MainGameStageDefine",
               R"({"m_stageInfos": [{"debugName": "good", "stage": "MainGame/Stages/Good"}]})");
    WriteAsset("MainGame/Stages/Good", GetParam().layout);
    // Any error at all fails the test, including one about the catalogue or the other required
    // assets.
    EXPECT_THAT(Messages(RegisterAndCheck()), testing::IsEmpty());
}

// Several layouts sit right on a limit. Rollers 0.5 wide at -3.5 and 0 leave -3.25 to -0.25,
// exactly the 3 that is needed, and a person at x 4 is exactly 1 from the edge. Rows 16 apart
// count separately because that is more than the row depth of 6.
INSTANTIATE_TEST_SUITE_P(
    Layouts, GoodLayoutTest,
    testing::Values(
        GoodLayout{
            "RowsSixteenApart",
            LayoutWith(R"("people": [], "obstacles": [{"position": [-3, 0, 40]}, {"position": [0, 0, 56]},
                       {"position": [3, 0, 72]}])")},
        GoodLayout{"NarrowRollersInARow",
                   LayoutWith(R"("people": [], "obstacles": [{"position": [-3.5, 0, 60], "width": 0.5},
                       {"position": [0, 0, 60], "width": 0.5}, {"position": [3.5, 0, 60], "width": 0.5}])")},
        GoodLayout{
            "EnemiesPlacedOnTheCourse",
            LayoutWith(R"("people": [], "enemiesOnCourse": true, "enemies": [{"position": [0, 0, 40]}])")},
        GoodLayout{
            "EnemiesBehindTheStartGate",
            LayoutWith(std::string(R"("people": [], "enemies": [{"position": [0, 0, -8]}], )") + kStart)},
        GoodLayout{"EveryCountAtItsLimit",
                   LayoutWith(R"("people": )" + Copies(300, R"({"position": [4, 0, 20]})") +
                              R"(, "enemiesOnCourse": true, "enemies": )" +
                              Copies(100, R"({"position": [0, 0, 20]})"))}),
    [](const auto& info) { return std::string(info.param.name); });

// Faults in the text itself, such as missing, misspelt or wrongly typed fields, along with pieces
// placed outside the floor, the goal or the length.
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
    // The first entry names a stage part instead of a layout; the second has a proper path, but no
    // such file has been written.
    WriteAsset("MainGame/MainGameStageDefine",
               R"({"m_stageInfos": [{"stage": "EscapePeople"}, {"stage": "MainGame/Stages/Missing"}]})");
    const std::vector<engine::AssetError> errors = RegisterAndCheck();
    const std::string catalogue = resources().FileName("MainGame/MainGameStageDefine");
    const std::string missing = resources().FileName("MainGame/Stages/Missing");
    // The wrong entry is a fault of the catalogue, so it is reported against that file, with its
    // index. The missing layout below is reported against its own path.
    EXPECT_THAT(errors, Contains(testing::AllOf(
                            testing::Field(&engine::AssetError::file, catalogue),
                            testing::Field(&engine::AssetError::field, "m_stageInfos[0].stage"))));
    EXPECT_THAT(errors,
                Contains(testing::AllOf(testing::Field(&engine::AssetError::file, missing),
                                        testing::Field(&engine::AssetError::reason, HasSubstr("missing")))));
    // A stage whose file is missing still gets its template, so instantiating it by name finds
    // something to build.
    EXPECT_TRUE(engine().templates().Contains("MainGame/Stages/Missing"));
    EXPECT_NE(scene().Instantiate(content::kPeopleTemplate).GetComponent<People>(), nullptr)
        << "a catalogue entry naming a part never replaces it with a stage";
}

TEST_F(StageLayoutTest, EmptyCatalogueIsRejected) {
    // The field is present and well formed but empty, so what is rejected is a catalogue without a
    // single stage.
    WriteAsset("MainGame/MainGameStageDefine", R"({"m_stageInfos": []})");
    const std::vector<engine::AssetError> errors = RegisterAndCheck();
    EXPECT_THAT(errors, Contains(testing::Field(&engine::AssetError::field, "m_stageInfos")));
}

TEST_F(StageLayoutTest, UnreadableLayoutBuildsAnEmptyStageInsteadOfEndingTheGame) {
    // Registers the parts and one stage directly and skips the launch check, which would have
    // reported the missing file.
    content::RegisterStagePartTemplates(engine());
    content::RegisterStageTemplate(engine(), "MainGame/Stages/Gone");
    engine::GameObject& stage = scene().Instantiate("MainGame/Stages/Gone");
    auto* info = stage.GetComponent<MainGameStageInfo>();
    ASSERT_NE(info, nullptr);
    // The whole sequence has to run on a stage without content: gathering, starting and several
    // frames, ending with an empty list.
    info->Init();
    info->StartPlay();
    Step(3);
    EXPECT_TRUE(info->escapePeoples().empty());
}

}  // namespace
}  // namespace stagetest
