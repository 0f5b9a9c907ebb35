/*
 * Checks the lifetime of the static values that the parts of a play share through WorkMainGame:
 * handles to scene objects, a blend-time callback, three counts and a list of link renderers.
 * FillEverything sets them all, and each test then applies one way of letting go. Init clears all
 * but the link list, Reset empties the list as well, and ending the scene empties the handles
 * while the list keeps its length.
 */
#include <gtest/gtest.h>

#include "app/WorkMainGame.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "tests/kit/SceneFixture.h"

namespace {

using Zephra::WorkMainGame;

class WorkMainGameTest : public testkit::SceneFixture {
protected:
    WorkMainGameTest() { WorkMainGame::Reset(); }
    // Also drops the callback stored by FillEverything, which captures this fixture and must not
    // outlive it.
    ~WorkMainGameTest() override { WorkMainGame::Reset(); }

    // Every field set, as the camera director, the craft and the rig leave them after a play.
    void FillEverything() {
        WorkMainGame::s_uiCamera = &Spawn("UI Camera").AddComponent<engine::Camera>();
        WorkMainGame::s_changeCameraBlendTime = [this](float seconds) { blend = seconds; };
        WorkMainGame::s_playerTransform = &Spawn("Craft").transform();
        WorkMainGame::s_rescueNum = 4;
        WorkMainGame::s_storeNum = 7;
        WorkMainGame::s_caughtNum = 13;
        std::vector<engine::Ref<engine::MeshRenderer>> links;
        for (int i = 0; i < 3; ++i) links.emplace_back(&Spawn("Link").AddComponent<engine::MeshRenderer>());
        // The overload with an argument replaces the whole list; the one without returns a
        // reference to it.
        WorkMainGame::s_simulationMeshs(std::move(links));
    }

    float blend = 0.0f;
};

TEST_F(WorkMainGameTest, StartsEmpty) {
    EXPECT_FALSE(WorkMainGame::s_uiCamera);
    EXPECT_FALSE(WorkMainGame::s_changeCameraBlendTime);
    EXPECT_FALSE(WorkMainGame::s_playerTransform);
    EXPECT_EQ(WorkMainGame::s_rescueNum, 0);
    EXPECT_EQ(WorkMainGame::s_storeNum, 0);
    EXPECT_EQ(WorkMainGame::s_caughtNum, 0);
    EXPECT_TRUE(WorkMainGame::s_simulationMeshs().empty());
}

TEST_F(WorkMainGameTest, InitClearsHandlesAndCountsButLeavesTheLinksAlone) {
    FillEverything();
    WorkMainGame::s_changeCameraBlendTime(1.5f);
    EXPECT_EQ(blend, 1.5f);
    // A copy, so the comparison after Init is with the earlier contents and not with the list
    // itself.
    const std::vector<engine::Ref<engine::MeshRenderer>> links = WorkMainGame::s_simulationMeshs();

    WorkMainGame::Init();

    EXPECT_FALSE(WorkMainGame::s_uiCamera);
    EXPECT_FALSE(WorkMainGame::s_changeCameraBlendTime);
    EXPECT_FALSE(WorkMainGame::s_playerTransform);
    EXPECT_EQ(WorkMainGame::s_rescueNum, 0);
    EXPECT_EQ(WorkMainGame::s_storeNum, 0);
    EXPECT_EQ(WorkMainGame::s_caughtNum, 0);
    EXPECT_EQ(WorkMainGame::s_simulationMeshs(), links) << "the rig filled it before the reset";
    // Equal handles could all have gone empty, so each is also checked to still point at a live
    // renderer.
    for (const auto& link : WorkMainGame::s_simulationMeshs()) EXPECT_TRUE(link);
}

// Loading a scene destroys the objects of the one before. The handles notice this by themselves,
// without Init or Reset, but the list still has its three entries, so its users must test each
// link and not just the size.
TEST_F(WorkMainGameTest, HandlesOfAnEndedSceneReadEmpty) {
    FillEverything();
    engine().scenes().LoadSceneNow("Test");
    EXPECT_FALSE(WorkMainGame::s_uiCamera);
    EXPECT_FALSE(WorkMainGame::s_playerTransform);
    ASSERT_EQ(WorkMainGame::s_simulationMeshs().size(), 3u);
    for (const auto& link : WorkMainGame::s_simulationMeshs()) EXPECT_FALSE(link);
}

TEST_F(WorkMainGameTest, TheLinkListCanBeEmptiedAndRefilledInPlace) {
    FillEverything();
    // Has to be a reference: with plain auto the clear and the refill would change a copy.
    auto& list = WorkMainGame::s_simulationMeshs();
    list.clear();
    list.emplace_back(&Spawn("Link").AddComponent<engine::MeshRenderer>());
    EXPECT_EQ(WorkMainGame::s_simulationMeshs().size(), 1u);
    WorkMainGame::Reset();
    EXPECT_TRUE(WorkMainGame::s_simulationMeshs().empty());
}

}  // namespace
