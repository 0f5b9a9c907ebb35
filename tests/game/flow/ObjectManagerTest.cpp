/*
 * Places the object manager from its template without the rest of the game scene and checks what
 * it does with the stage, the craft and the camera target. PlaceGame sets the stage number, resets
 * the shared scene state and runs Init, after which a test calls StartPlay and steps frames. The
 * tests then compare the manager's camera target with the craft's drawn position, or follow
 * StartPlay and Failed through to the people, the enemies and the craft. The last test covers the
 * static callbacks the craft and the steering area report through, both bound and empty.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "game/stage/MainGameStageGimmick_Enemy.h"
#include "tests/game/craft/CraftFixture.h"

namespace crafttest {
namespace {

using Zephra::MainGameObjectManager;

class ObjectManagerTest : public CraftFixture {
protected:
    // The object manager as the game sequence makes it: instantiated, scene state reset, Init.
    MainGameObjectManager& PlaceGame(int stageNo) {
        // Set first, because Init picks the stage by this number.
        Zephra::WorkZephra::stageNo(stageNo);
        engine::GameObject& root = scene().Instantiate(content::kObjectManagerTemplate);
        MainGameObjectManager& manager = *root.GetComponent<MainGameObjectManager>();
        // The reset comes before manager.Init, since Init leaves the craft's transform in
        // s_playerTransform and that has to outlast the reset.
        WorkMainGame::Init();
        manager.Init();
        // Holds a Ref and tests it on each call, so steering that arrives after the manager is
        // gone does nothing.
        steering = [target = engine::Ref<MainGameObjectManager>(manager)](float value) {
            if (target) target->SetSpeedX(value);
        };
        return manager;
    }
    static engine::Transform& StageParent(MainGameObjectManager& manager) {
        return Child(manager.gameObject(), "StageParent").transform();
    }
    static Vec3 Target(MainGameObjectManager& manager) { return manager.cameraTransform()->position(); }
};

struct StageCase {
    int stageNo;
    const char* stage;
};

class PlacedStageTest : public ObjectManagerTest, public testing::WithParamInterface<StageCase> {};

TEST_P(PlacedStageTest, InitPlacesTheCataloguesStageAndTheCraftAtTheStart) {
    MainGameObjectManager& manager = PlaceGame(GetParam().stageNo);
    ASSERT_NE(manager.stage(), nullptr);
    EXPECT_EQ(manager.stage()->gameObject().name(), GetParam().stage);
    EXPECT_EQ(manager.stage()->transform().parent(), &StageParent(manager));
    EXPECT_FALSE(manager.stage()->escapePeoples().empty());  // the stage's own Init ran
    ASSERT_NE(manager.player(), nullptr);
    EXPECT_EQ(WorkMainGame::s_playerTransform.get(), &manager.player()->transform());
    EXPECT_NEAR(glm::distance(manager.player()->transform().position(), Vec3(0.0f, 3.0f, 0.0f)), 0.0f, 1e-5f);
    EXPECT_EQ(manager.player()->state(), PlayerState::BeforeStart);
    // The target is compared after a frame has run, not straight after Init.
    Step();
    EXPECT_NEAR(glm::distance(Target(manager), Vec3(0.0f, 3.0f, 0.0f)), 0.0f, 1e-4f);
}

// Numbers 0 and 8 lead to the same stage, so a stage number does not stand for a stage object of
// its own.
INSTANTIATE_TEST_SUITE_P(Catalogue, PlacedStageTest,
                         testing::Values(StageCase{0, "MainGame/Stages/StageFlat"},
                                         StageCase{2, "MainGame/Stages/Stage001"},
                                         StageCase{8, "MainGame/Stages/StageFlat"}));

TEST_F(ObjectManagerTest, TheCameraTargetFollowsHeightAndDistanceButNeverSteers) {
    MainGameObjectManager& manager = PlaceGame(0);
    manager.StartPlay();
    MainGamePlayer& player = *manager.player();
    EXPECT_EQ(player.state(), PlayerState::Play);
    for (const auto& person : manager.stage()->escapePeoples())
        EXPECT_EQ(person->state(), People::State::Escape);
    for (int frame = 0; frame < 40; ++frame) {
        // Sends 40 on odd frames and 0 on even ones, so the craft is pushed to the right in twenty
        // of the forty frames and never to the left.
        manager.SetSpeedX(frame % 2 ? 40.0f : 0.0f);
        Step();
    }
    // The target follows the craft as it is drawn, between its last two physics steps.
    const Vec3 craft = engine().drawnPoses().DrawnPosition(player.transform());
    // Needed for the next check to mean anything: a target at x = 0 proves nothing while the craft
    // is at x = 0 too.
    EXPECT_GT(player.transform().position().x, 1.0f);  // it did steer
    EXPECT_NEAR(Target(manager).x, 0.0f, 1e-6f);
    EXPECT_NEAR(Target(manager).y, craft.y, 1e-4f);
    EXPECT_NEAR(Target(manager).z, craft.z, 1e-4f);
    EXPECT_LT(craft.y, 3.0f);  // sinking towards 1.5: the target went down with it
}

TEST_F(ObjectManagerTest, TheCameraTargetFollowsTheFallingCraft) {
    MainGameObjectManager& manager = PlaceGame(0);
    manager.StartPlay();
    StepSeconds(1.0f);
    MainGamePlayer& player = *manager.player();
    // Multiplying by (1, 0, 1) drops the height, so a craft at (0, 1.5, 8) gets its obstacle at
    // (0, 0, 11.5): on its line of flight, 3.5 units ahead.
    Place(content::kObstacleTemplate,
          player.transform().position() * Vec3(1.0f, 0.0f, 1.0f) + Vec3(0.0f, 0.0f, 3.5f));
    int falling = 0;
    // Ends as soon as the craft has failed. The limit of 120 frames stops the loop if it never
    // hits the obstacle.
    for (int frame = 0; frame < 120 && player.state() != PlayerState::Failed; ++frame) {
        Step();
        if (player.state() != PlayerState::ShootDown) continue;
        ++falling;
        const Vec3 craft = engine().drawnPoses().DrawnPosition(player.transform());
        EXPECT_NEAR(Target(manager).y, craft.y, 1e-4f);
        EXPECT_NEAR(Target(manager).z, craft.z, 1e-4f);
        EXPECT_FLOAT_EQ(Target(manager).x, 0.0f);
    }
    // Makes sure that at least six frames were compared during the fall.
    EXPECT_GT(falling, 5);
    EXPECT_EQ(player.state(), PlayerState::Failed);
}

TEST_F(ObjectManagerTest, FailedTurnsTheEnemiesOnTheCraft) {
    MainGameObjectManager& manager = PlaceGame(1);
    manager.StartPlay();
    Steps(2);
    manager.Failed();
    ASSERT_FALSE(manager.stage()->enemys().empty());
    for (const auto& enemy : manager.stage()->enemys()) {
        EXPECT_EQ(enemy->targetTransform(), &manager.player()->transform());
    }
}

TEST_F(ObjectManagerTest, AStageThatCannotBePlacedLeavesTheCraftPlacedAllTheSame) {
    // The stream is a temporary, so the file is closed at the end of this statement, before the
    // catalogue is read again.
    std::ofstream(assets() / "MainGame" / "MainGameStageDefine.json")
        << R"({"m_stageInfos": [{"debugName": "gone", "stage": "MainGame/Stages/Missing"}]})";
    // Both the loaded resource and the catalogue built from it have to go, or PlaceGame could
    // still work from the old entries.
    resources().Unload(Zephra::MainGameStageDefine::kResourcePath);
    Zephra::MainGameStageDefine::Reset();
    MainGameObjectManager& manager = PlaceGame(0);
    EXPECT_EQ(manager.stage(), nullptr);
    EXPECT_TRUE(StageParent(manager).children().empty());
    EXPECT_NEAR(glm::distance(manager.player()->transform().position(), Vec3(0.0f, 3.0f, 0.0f)), 0.0f, 1e-5f);
    manager.StartPlay();  // the craft flies; nothing else to start
    manager.Failed();
    Steps(5);
    // The manager's Failed leaves the craft's own state alone, so it is still in Play.
    EXPECT_EQ(manager.player()->state(), PlayerState::Play);
}

TEST_F(ObjectManagerTest, TheUpdateManagersCallbacksAreStaticAndResettable) {
    int clears = 0;
    // Called with a function, s_clearGame binds it; called with nothing, it returns what is bound.
    MainGameUpdateManager::s_clearGame([&] { ++clears; });
    ASSERT_TRUE(MainGameUpdateManager::s_clearGame());
    MainGameUpdateManager::s_clearGame()();
    EXPECT_EQ(clears, 1);
    MainGameUpdateManager::ResetStatics();
    EXPECT_FALSE(MainGameUpdateManager::s_keyValueChange());
    EXPECT_FALSE(MainGameUpdateManager::s_clearGame());
    EXPECT_FALSE(MainGameUpdateManager::s_failedGame());
    // With nothing bound the craft and the steering area skip their reports.
    MainGameObjectManager& manager = PlaceGame(0);
    // Reset once more after placing, so nothing bound along the way remains.
    MainGameUpdateManager::ResetStatics();
    manager.StartPlay();
    input().PointerDown(Vec2(270.0f, 480.0f));
    Step();
    input().PointerMove(Vec2(330.0f, 480.0f));
    Step();
    input().PointerUp(Vec2(330.0f, 480.0f));
    Step();
    // Put one unit below the craft for it to touch. The craft must reach Clear by itself even with
    // no clear callback to call.
    Place(content::kGoalTemplate, manager.player()->transform().position() - Vec3(0.0f, 1.0f, 0.0f));
    Steps(3);
    EXPECT_EQ(manager.player()->state(), PlayerState::Clear);
}

}  // namespace
}  // namespace crafttest
