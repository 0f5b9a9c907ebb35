/*
 * Plays small hand-made stages through their life: placing, Init, StartPlay, people leaving the
 * run, failure and destruction. A test fills a flat layout, has the fixture place it, and calls
 * Init, which gathers the people and enemies, before StartPlay opens the run. The craft stands
 * still unless a test moves it, and most effects show up only after frames have been stepped.
 * Enemy lanes depend on the engine's random numbers, so tests that check them read the coming
 * draws from a copy first. The last tests cover the floor width and the triggers sized from it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Random.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "game/stage/MainGameStageGimmick_Obstacle.h"
#include "tests/game/stage/StageFixture.h"

namespace stagetest {
namespace {

using Enemy = Zephra::MainGameStageGimmick_Enemy;
using engine::Vec2;

class StageInfoTest : public StageFixture {
protected:
    // Flies the stand-in craft forward at the default speed (250 × 0.02 = 5 units per second).
    void FlyCraft(float seconds, float speed = 5.0f) {
        // Adding a half rounds to the nearest whole frame, so a quotient that lands just under a
        // whole number does not lose one.
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) {
            // The craft moves before the step, so the frame already sees the new position.
            MoveCraftTo(craft().position().z + speed * kFrame);
            Step();
        }
    }

    // Keeps the order of the stage's list, so comparing the result checks the sorting as well.
    static std::vector<float> ZOf(const MainGameStageInfo& stage) {
        std::vector<float> z;
        for (const auto& person : stage.escapePeoples()) z.push_back(person->transform().position().z);
        return z;
    }
    static std::vector<engine::Transform*> TargetsOf(const MainGameStageInfo& stage) {
        std::vector<engine::Transform*> targets;
        for (const auto& enemy : stage.enemys()) targets.push_back(enemy->targetTransform());
        return targets;
    }
    static std::vector<float> OffsetsOf(const MainGameStageInfo& stage) {
        std::vector<float> offsets;
        for (const auto& enemy : stage.enemys()) offsets.push_back(enemy->randomOffsetX());
        return offsets;
    }
    // The offsets the next re-aim of every enemy draws, read from a copy of the engine's numbers.
    std::vector<float> NextOffsets(size_t enemies) {
        // Drawing from a copy leaves the engine's own sequence where it is. Call this right before
        // the frame that re-aims: a draw made in between would shift the sequence, and the
        // expected offsets would no longer match.
        engine::Random copy = engine().random();
        std::vector<float> offsets;
        // One draw per enemy, in the order of the stage's enemy list.
        for (size_t i = 0; i < enemies; ++i)
            offsets.push_back(copy.Range(-Enemy::kLaneOffset, Enemy::kLaneOffset));
        return offsets;
    }

    // Three people and two enemies, ready to play.
    MainGameStageInfo& StageInPlay() {
        content::StageLayout layout = FlatLayout();
        // Deliberately out of order along z. With the default speeds Init places them at 36, 12
        // and 24 and lists them as 12, 24, 36, so index 0 is the person designed at z 20.
        layout.people = {PersonAt(1.0f, 60.0f), PersonAt(-1.0f, 20.0f), PersonAt(2.0f, 40.0f)};
        layout.enemies = {EnemyAt(-1.0f, -6.0f), EnemyAt(1.0f, -6.0f)};
        MainGameStageInfo& stage = PlaceStage(layout);
        stage.Init();
        Step();
        stage.StartPlay();
        Step();
        return stage;
    }
};

// One pair of speeds, with the z a person has in the layout and the z where Init is expected to
// put that person.
struct PlacementCase {
    const char* name;
    float escapeSpeed;
    float playerSpeed;
    float designedZ;
    float placedZ;
};

class StagePlacementTest : public StageInfoTest, public testing::WithParamInterface<PlacementCase> {};

// The expected place is designedZ × (1 - escapeSpeed / playerSpeed). With 100 and 250 a person
// designed at 50 starts at 30: the craft covers 50 in the time the person runs the remaining 20,
// and both arrive at 50 together.
TEST_P(StagePlacementTest, PeopleMoveBackSoTheCraftMeetsThemWhereDesigned) {
    const PlacementCase& c = GetParam();
    // Written before the stage is placed, so that Init works with these speeds.
    WriteTuning(c.escapeSpeed, c.playerSpeed);
    content::StageLayout layout = FlatLayout();
    layout.people = {PersonAt(1.5f, c.designedZ)};
    MainGameStageInfo& stage = PlaceStage(layout);
    stage.Init();
    ASSERT_EQ(stage.escapePeoples().size(), 1u);
    const Vec3 placed = stage.escapePeoples()[0]->transform().position();
    EXPECT_NEAR(placed.z, c.placedZ, 1e-4f);
    // Only z is shifted; the lane and the height stay as designed.
    EXPECT_FLOAT_EQ(placed.x, 1.5f);
    EXPECT_FLOAT_EQ(placed.y, 0.0f);
}

// People who do not run stay at 50. Doubling the craft's speed halves the shift from 20 to 10,
// which gives 40. The name field becomes part of the test's name, so it must be unique within the
// suite.
INSTANTIATE_TEST_SUITE_P(Speeds, StagePlacementTest,
                         testing::Values(PlacementCase{"Defaults", 100.0f, 250.0f, 50.0f, 30.0f},
                                         PlacementCase{"StandingPeople", 0.0f, 250.0f, 50.0f, 50.0f},
                                         PlacementCase{"FasterCraft", 100.0f, 500.0f, 50.0f, 40.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StageInfoTest, InitGathersPeopleRearmostFirstEnemiesAndTheStartGate) {
    content::StageLayout layout = FlatLayout();
    layout.people = {PersonAt(0.0f, 80.0f), PersonAt(1.0f, 20.0f), PersonAt(-1.0f, 50.0f)};
    layout.enemies = {EnemyAt(-1.0f, -7.0f), EnemyAt(1.0f, -7.0f)};
    layout.startGate = content::PlacedDesc{Vec3(0.0f, 0.0f, -3.0f), content::kStartGateTemplate};
    MainGameStageInfo& stage = PlaceStage(layout);
    stage.Init();
    // Designed at 20, 50 and 80, moved back to 60 percent of that, and sorted by z whatever order
    // the layout has.
    EXPECT_THAT(ZOf(stage),
                testing::ElementsAre(testing::FloatNear(12.0f, 1e-4f), testing::FloatNear(30.0f, 1e-4f),
                                     testing::FloatNear(48.0f, 1e-4f)));
    EXPECT_EQ(stage.enemys().size(), 2u);
    ASSERT_NE(stage.startGate(), nullptr);
    EXPECT_EQ(stage.startGate()->tag(), "GimmickStartGate");
    for (const auto& enemy : stage.enemys()) {
        // Enabled alone is not enough: an agent that stands off the navigation mesh cannot find a
        // path.
        EXPECT_TRUE(enemy->GetComponent<engine::NavMeshAgent>()->enabled());
        EXPECT_TRUE(enemy->GetComponent<engine::NavMeshAgent>()->isOnNavMesh());
    }
}

TEST_F(StageInfoTest, AnObstacleIsBuiltAsWideAsItsLayoutSays) {
    content::StageLayout layout = FlatLayout();
    // No width given, so the default of 3 applies; the next one asks for 6.
    layout.obstacles.push_back({Vec3(-2.0f, 0.0f, 50.0f), content::kObstacleTemplate});
    layout.obstacles.push_back({Vec3(2.0f, 0.0f, 80.0f), content::kObstacleTemplate, 6.0f});
    MainGameStageInfo& stage = PlaceStage(layout);
    std::vector<float> widths;
    for (auto* obstacle :
         stage.gameObject().GetComponentsInChildren<Zephra::MainGameStageGimmick_Obstacle>()) {
        const float scale = obstacle->transform().lossyScale().x;
        // The collider's size is in local units, so it is multiplied by the accumulated scale to
        // get the width in the world.
        widths.push_back(obstacle->GetComponent<engine::BoxCollider>()->size().x * scale);
    }
    EXPECT_THAT(widths, testing::UnorderedElementsAre(testing::FloatEq(3.0f), testing::FloatEq(6.0f)));
}

TEST_F(StageInfoTest, EnemyAgentsWaitDisabledUntilInit) {
    content::StageLayout layout = FlatLayout();
    layout.enemies = {EnemyAt(0.0f, -6.0f)};
    MainGameStageInfo& stage = PlaceStage(layout);
    // Several frames pass first, to show that it is Init and not the mere running of the scene
    // that switches the agent on.
    Step(5);
    auto* agent = stage.gameObject().GetComponentInChildren<engine::NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_FALSE(agent->enabled());
    stage.Init();
    EXPECT_TRUE(agent->enabled());
}

TEST_F(StageInfoTest, StartGateHoldsTheEnemiesUntilPlayThenTurnsDownAndLetsThemThrough) {
    content::StageLayout layout = FlatLayout();
    layout.enemies = {EnemyAt(-1.0f, -8.0f), EnemyAt(1.0f, -8.0f)};
    layout.startGate = content::PlacedDesc{Vec3(0.0f, 0.0f, -3.0f), content::kStartGateTemplate};
    MainGameStageInfo& stage = PlaceStage(layout);
    stage.Init();
    Simulate(4.0f);  // the title: the enemies chase the craft's lane, 2 behind it, up to the gate
    auto* obstacle = stage.startGate()->GetComponent<engine::NavMeshObstacle>();
    ASSERT_NE(obstacle, nullptr);
    EXPECT_TRUE(obstacle->isCarving());
    // The gate stands at z -3 and the enemies' destination lies beyond it, so staying behind -3.2
    // means that the gate is what stops them.
    for (const auto& enemy : stage.enemys()) EXPECT_LT(enemy->transform().position().z, -3.2f);

    stage.StartPlay();
    // Checked with no frame in between: the way opens within StartPlay itself, while the gate is
    // still upright and only turns down over the next frames.
    EXPECT_FALSE(obstacle->enabled());
    Simulate(0.1f);
    const float halfway = stage.startGate()->transform().eulerAngles().x;
    // Wide bounds on purpose. They ask for a turn in progress after 0.1 seconds, not for a
    // particular curve; by 0.25 seconds the gate has to lie flat.
    EXPECT_GT(halfway, 10.0f);
    EXPECT_LT(halfway, 85.0f);
    Simulate(0.15f);
    EXPECT_NEAR(stage.startGate()->transform().eulerAngles().x, 90.0f, 0.01f);

    // Moves the craft 15 forward, far enough to draw the enemies past the gate and on beyond z 5.
    FlyCraft(3.0f);
    for (const auto& enemy : stage.enemys()) EXPECT_GT(enemy->transform().position().z, 5.0f);
}

TEST_F(StageInfoTest, EnemiesRunTwoBehindTheCraftInTheLaneOfTheRearmostPerson) {
    content::StageLayout layout = FlatLayout();
    layout.people = {PersonAt(-2.0f, 100.0f), PersonAt(1.0f, 150.0f)};
    layout.enemies = {EnemyAt(-1.0f, -6.0f), EnemyAt(1.0f, -6.0f)};
    MainGameStageInfo& stage = PlaceStage(layout);
    stage.Init();
    Simulate(3.0f);  // the title: they gather 2 behind the waiting craft
    stage.StartPlay();
    // The people designed at 100 and 150 start at 60 and 90, while the craft below flies only 25.
    // Nobody is overtaken, so this stays the target for the whole flight.
    engine::Transform* rearmost = &stage.escapePeoples().front()->transform();
    EXPECT_THAT(TargetsOf(stage), testing::Each(rearmost));

    FlyCraft(5.0f);
    for (const auto& enemy : stage.enemys()) {
        const Vec3 destination = enemy->GetComponent<engine::NavMeshAgent>()->destination();
        EXPECT_NEAR(destination.x, rearmost->position().x + enemy->randomOffsetX(), 1e-4f);
        EXPECT_EQ(destination.y, 0.0f);
        EXPECT_NEAR(destination.z, craft().position().z - 2.0f, 0.1f);
        EXPECT_NEAR(enemy->transform().position().z, craft().position().z - 2.0f, 2.0f) << "keeps up";
        // Looser than the check of the destination above, because the agent steers towards its
        // lane and need not be exactly in it.
        EXPECT_NEAR(enemy->transform().position().x, destination.x, 0.75f);
    }
}

TEST_F(StageInfoTest, CatchingTheRearmostReAimsAtTheNextWithFreshOffsets) {
    MainGameStageInfo& stage = StageInPlay();
    // Both references are bound to the people, not to places in the list, so they still mean the
    // same persons after the list has shrunk.
    People& rearmost = *stage.escapePeoples()[0];
    People& next = *stage.escapePeoples()[1];
    const std::vector<float> before = OffsetsOf(stage);
    rearmost.BeRescue();
    // Read after the rescue and before the step, because the re-aim happens in the next frame and
    // uses up these numbers.
    const std::vector<float> expected = NextOffsets(stage.enemys().size());
    Step();
    EXPECT_EQ(stage.escapePeoples().size(), 2u);
    EXPECT_THAT(TargetsOf(stage), testing::Each(&next.transform()));
    EXPECT_EQ(OffsetsOf(stage), expected);
    // Shows that new offsets were really drawn, not that the old ones happened to be expected.
    EXPECT_NE(OffsetsOf(stage), before);
}

TEST_F(StageInfoTest, OneCaughtAndOneFallenInTheSameFrameReAimOnce) {
    MainGameStageInfo& stage = StageInPlay();
    People& first = *stage.escapePeoples()[0];
    People& second = *stage.escapePeoples()[1];
    People& third = *stage.escapePeoples()[2];
    // The two leave in different ways: this one at once through the call, the first only in the
    // physics step of the coming frame. Both must be gone by the time the stage aims again, which
    // leaves the third as target.
    second.BeRescue();
    MoveCraftTo(first.transform().position().z + 1.0f);  // overtaken in the next physics step
    const std::vector<float> expected = NextOffsets(stage.enemys().size());
    engine().Frame(0.025f);  // one frame holding a physics step
    EXPECT_EQ(first.state(), PeopleState::Falled);
    ASSERT_EQ(stage.escapePeoples().size(), 1u);
    EXPECT_THAT(TargetsOf(stage), testing::Each(&third.transform()));
    // There are two enemies, so one re-aim takes the first two numbers of the sequence. A second
    // one would take the next two and overwrite them.
    EXPECT_EQ(OffsetsOf(stage), expected) << "a second re-aim in the frame would have drawn other offsets";
}

// The list is read again only after someone left the run: every way of leaving must tell it.
enum class Leaving { Caught, Overtaken, ObjectDestroyed, ComponentDestroyed };

// Runs one test for each way of leaving. A new way needs an enumerator, a case in Leave, a name in
// LeavingName and an entry in the list of values.
class LeavingTheRunTest : public StageInfoTest, public testing::WithParamInterface<Leaving> {
protected:
    void Leave(People& person) {
        switch (GetParam()) {
            case Leaving::Caught:
                person.BeRescue();
                break;
            case Leaving::Overtaken:
                // Puts the craft 1 past the person. The call itself changes nothing about the
                // person; the fall follows in a physics step.
                MoveCraftTo(person.transform().position().z + 1.0f);
                break;
            case Leaving::ObjectDestroyed:
                // Takes the whole object away, whereas the case below removes only the People
                // component and leaves its object in the scene.
                scene().Destroy(person.gameObject());
                break;
            case Leaving::ComponentDestroyed:
                scene().Destroy(person);
                break;
        }
    }
};

TEST_P(LeavingTheRunTest, TakesThePersonOffTheListAtTheNextFrame) {
    MainGameStageInfo& stage = StageInPlay();
    // Bare pointers, compared by address only. Two of the ways destroy this person, so nothing may
    // read through the pointer after Leave.
    People* middle = stage.escapePeoples()[1].get();
    std::vector<People*> staying = {stage.escapePeoples()[0].get(), stage.escapePeoples()[2].get()};
    // Overtaking the middle one overtakes the rearmost too.
    if (GetParam() == Leaving::Overtaken) staying.erase(staying.begin());
    // Quiet frames first: while nobody leaves, the list has to stay at three.
    Step(5);
    ASSERT_EQ(stage.escapePeoples().size(), 3u);
    Leave(*middle);
    // An overtaking is noticed only in a physics step, so it needs time to run before the list is
    // read.
    Step(2);
    std::vector<People*> listed;
    for (const auto& person : stage.escapePeoples()) listed.push_back(person.get());
    EXPECT_EQ(listed, staying);
}

std::string LeavingName(const testing::TestParamInfo<Leaving>& info) {
    // Indexed by the enumerator's value, so the names must stand in the order of the enum.
    const char* names[] = {"Caught", "Overtaken", "ObjectDestroyed", "ComponentDestroyed"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingTheRunTest,
                         testing::Values(Leaving::Caught, Leaving::Overtaken, Leaving::ObjectDestroyed,
                                         Leaving::ComponentDestroyed),
                         LeavingName);

TEST_F(StageInfoTest, SomeoneCaughtBeforeTheStageGathersThePeopleIsLeftOut) {
    content::StageLayout layout = FlatLayout();
    layout.people = {PersonAt(1.0f, 60.0f), PersonAt(-1.0f, 20.0f)};
    MainGameStageInfo& stage = PlaceStage(layout);
    Step();
    // The stage's own list is not filled before Init, so the person is looked up among the
    // children instead.
    People* caught = stage.gameObject().GetComponentsInChildren<People>().front();
    caught->BeRescue();
    // The rescue comes before this gathering, so Init or the frame after it has to leave out
    // someone who is already caught.
    stage.Init();
    Step();
    ASSERT_EQ(stage.escapePeoples().size(), 1u);
    EXPECT_NE(stage.escapePeoples()[0].get(), caught);
}

TEST_F(StageInfoTest, WhenTheLastPersonLeavesTheEnemiesKeepItsTransform) {
    content::StageLayout layout = FlatLayout();
    layout.people = {PersonAt(2.0f, 30.0f)};
    layout.enemies = {EnemyAt(0.0f, -6.0f)};
    MainGameStageInfo& stage = PlaceStage(layout);
    stage.Init();
    Step();
    stage.StartPlay();
    People& last = *stage.escapePeoples()[0];
    // Remembered because an empty list must cause no re-aim: both the target and the offset have
    // to survive the last person leaving.
    const float offset = stage.enemys()[0]->randomOffsetX();
    last.BeRescue();
    Step(2);
    EXPECT_TRUE(stage.escapePeoples().empty());
    EXPECT_EQ(stage.enemys()[0]->targetTransform(), &last.transform());
    EXPECT_EQ(stage.enemys()[0]->randomOffsetX(), offset);
}

TEST_F(StageInfoTest, FailedTurnsEveryEnemyOnTheCraft) {
    MainGameStageInfo& stage = StageInPlay();
    MoveCraftTo(10.0f);
    // Sets a lane and a height as well. The destination takes over the lane, -2 plus the enemy's
    // own offset, and lies 2 behind the craft: 10 - 2 = 8.
    craft().SetPosition(Vec3(-2.0f, 3.0f, 10.0f));
    stage.Failed();
    Step();
    for (const auto& enemy : stage.enemys()) {
        EXPECT_EQ(enemy->targetTransform(), &craft());
        const Vec3 destination = enemy->GetComponent<engine::NavMeshAgent>()->destination();
        EXPECT_NEAR(destination.x, -2.0f + enemy->randomOffsetX(), 1e-4f);
        EXPECT_NEAR(destination.z, 8.0f, 1e-4f);
    }
}

TEST_F(StageInfoTest, StageWithoutPeopleGivesTheEnemiesNoTarget) {
    content::StageLayout layout = FlatLayout();
    layout.enemies = {EnemyAt(0.0f, -6.0f)};
    MainGameStageInfo& stage = PlaceStage(layout);
    stage.Init();
    Step();
    stage.StartPlay();
    Step();
    // With an empty list from the beginning there has never been a target to keep, so it stays
    // null through StartPlay.
    EXPECT_EQ(stage.enemys()[0]->targetTransform(), nullptr);
    EXPECT_EQ(stage.startGate(), nullptr);
}

TEST_F(StageInfoTest, BackgroundColourAndCloudMaterialComeFromTheSameLook) {
    const auto& looks = Zephra::MainGameDefine::instance().bgInfo();
    ASSERT_EQ(looks.size(), 2u);
    auto& materials = engine().Get<engine::MaterialLibrary>();
    std::set<int> seen;
    // Tries up to 16 seeds and stops as soon as both looks have been seen. Seeding before the
    // stage is placed makes the choice repeatable.
    for (uint64_t seed = 1; seed <= 16 && seen.size() < 2; ++seed) {
        engine().random().Seed(seed);
        content::StageLayout layout = FlatLayout();
        layout.clouds = {{Vec3(-9.0f, 6.0f, 20.0f), Vec3(1.0f), content::kCloudTemplate},
                         {Vec3(9.0f, 7.0f, 40.0f), Vec3(2.0f), content::kCloudTemplate}};
        MainGameStageInfo& stage = PlaceStage(layout);
        stage.Init();
        // Anything but the first colour is taken for the second look; the next line then checks
        // that it really is that colour.
        const int look = camera().backgroundColor() == looks[0].color ? 0 : 1;
        EXPECT_EQ(camera().backgroundColor(), looks[look].color);
        // Taken from the same entry as the colour, so a stage that picked the two separately would
        // fail here.
        const engine::MaterialPtr cloud = materials.Get(looks[look].cloudMaterial);
        const auto renderers = stage.gameObject().GetComponentsInChildren<engine::MeshRenderer>();
        int clouds = 0;
        for (engine::MeshRenderer* renderer : renderers) {
            if (renderer->gameObject().name().starts_with("Puff")) {
                EXPECT_EQ(renderer->material(), cloud);
                ++clouds;
            }
        }
        // Two clouds of three puffs. The count also keeps the loop above from passing without
        // having found a puff.
        EXPECT_EQ(clouds, 6);
        seen.insert(look);
        // Removes this stage before the next seed builds another in the same scene.
        scene().Destroy(stage.gameObject());
        Step();
    }
    EXPECT_EQ(seen.size(), 2u) << "both looks turn up";
}

TEST_F(StageInfoTest, DestroyingTheStageRemovesItsNavigationData) {
    content::StageLayout layout = FlatLayout();
    layout.enemies = {EnemyAt(0.0f, -6.0f)};
    MainGameStageInfo& stage = PlaceStage(layout);
    stage.Init();
    // Init has added exactly one set of data, which the stage owns through its instance handle.
    EXPECT_EQ(navigation().dataCount(), 1u);
    EXPECT_TRUE(stage.navMeshinstance().valid());
    scene().Destroy(stage.gameObject());
    // The removal is checked after a frame, once the destruction has been carried out.
    Step();
    EXPECT_EQ(navigation().dataCount(), 0u);
}

TEST_F(StageInfoTest, SceneReloadRemovesTheNavigationDataWithTheStage) {
    MainGameStageInfo& stage = StageInPlay();
    // Belongs to the scene before the reload. It must not be used after LoadSceneNow, which is why
    // the last check asks for the navigation system anew.
    engine::NavigationSystem* before = &navigation();
    EXPECT_EQ(before->dataCount(), 1u);
    // The stage's OnDisable runs while the old scene's systems still exist.
    stage.SetEnabled(false);
    EXPECT_EQ(before->dataCount(), 0u);
    stage.SetEnabled(true);
    EXPECT_EQ(before->dataCount(), 0u) << "enabling again does not add it back";
    engine().scenes().LoadSceneNow("Test");
    EXPECT_EQ(navigation().dataCount(), 0u);
}

class CourseWidthTest : public StageInfoTest {
protected:
    // A course that is 16 wide off centre, then 6 wide in the middle.
    static content::StageLayout TwoWidthLayout() {
        content::StageLayout layout = FlatLayout();
        // The first box covers z -14 to 120 and x -6 to 10, the second z 120 to 250 and x -3 to 3.
        // They meet at z 120 exactly, and only the second is centred on x 0.
        layout.floor = {{Vec3(2.0f, -0.5f, 53.0f), Vec3(16.0f, 1.0f, 134.0f)},
                        {Vec3(0.0f, -0.5f, 185.0f), Vec3(6.0f, 1.0f, 130.0f)}};
        layout.gates = {{Vec3(0.0f, 0.0f, 60.0f), content::kGateTemplate}};
        return layout;
    }
};

TEST_F(CourseWidthTest, TheFloorSpanIsTheWidthOfTheBoxesAtThatDistanceOrOfTheNearestOnes) {
    MainGameStageInfo& stage = PlaceStage(TwoWidthLayout());
    struct Case {
        float z;
        Vec2 span;
    };
    // At z 120 the narrow span lies inside the wide one, so the result is -6 to 10. Beyond the
    // ends the nearest box decides: 300 is past 250 and takes the narrow one, -50 is before -14
    // and takes the wide one.
    const Case cases[] = {
        {60.0f, {-6.0f, 10.0f}}, {200.0f, {-3.0f, 3.0f}},  {120.0f, {-6.0f, 10.0f}},  // both reach 120
        {300.0f, {-3.0f, 3.0f}}, {-50.0f, {-6.0f, 10.0f}},  // past either end: the nearest box
    };
    for (const Case& c : cases) {
        const std::optional<Vec2> span = stage.FloorSpanAt(c.z);
        ASSERT_TRUE(span.has_value()) << c.z;
        EXPECT_FLOAT_EQ(span->x, c.span.x) << c.z;
        EXPECT_FLOAT_EQ(span->y, c.span.y) << c.z;
    }
    // Without a box there is no nearest one either, so the result is empty rather than a span of
    // zero width.
    EXPECT_FALSE(MainGameStageInfo::FloorSpan({}, 0.0f).has_value());
}

TEST_F(CourseWidthTest, GateAndGoalTriggersSpanTheFloorWhereTheyStand) {
    PlaceStage(TwoWidthLayout());
    struct Case {
        const char* tag;
        Vec2 span;
    };
    for (const Case& c : {Case{"GimmickGate", {-6.0f, 10.0f}}, Case{"GimmickGoal", {-3.0f, 3.0f}}}) {
        engine::GameObject* gimmick = nullptr;
        for (engine::GameObject* found : scene().FindAllWithTag(c.tag)) gimmick = found;
        ASSERT_NE(gimmick, nullptr) << c.tag;
        int triggers = 0;
        for (const engine::BoxCollider* box : gimmick->GetComponents<engine::BoxCollider>()) {
            // Other colliders on the object do not have to match the floor.
            if (!box->isTrigger()) continue;
            ++triggers;
            // Centre and size are local, so both are brought into the world first. The gate stands
            // at x 0 on a floor from -6 to 10, so its trigger has to be centred on 2 with a half
            // width of 8.
            const float middle = gimmick->transform().TransformPoint(box->center()).x;
            const float half = 0.5f * box->size().x * gimmick->transform().lossyScale().x;
            EXPECT_NEAR(middle - half, c.span.x, 1e-4f) << c.tag;
            EXPECT_NEAR(middle + half, c.span.y, 1e-4f) << c.tag;
        }
        // Without the count, an object that has no trigger at all would pass the loop.
        EXPECT_EQ(triggers, 1) << c.tag;
    }
}

}  // namespace
}  // namespace stagetest
