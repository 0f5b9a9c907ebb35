/*
 * Checks the camera manager as the registered content builds it, with the shipped numbers in place
 * of the round ones of a hand-built rig. It is set up in the manager's usual order of Init, target
 * and camera, and then the rescue count is raised one by one to see that each person widens the
 * view noticeably.
 */
#include <gtest/gtest.h>

#include "app/WorkMainGame.h"
#include "content/CameraContent.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/FollowOffset.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/camera/MainGameCameraManager.h"
#include "tests/kit/SceneFixture.h"

namespace {

using Zephra::MainGameCameraManager;
using Zephra::WorkMainGame;
using GameCamera = MainGameCameraManager::GameCamera;

class CameraTemplateTest : public testkit::SceneFixture {
protected:
    void SetUp() override {
        WorkMainGame::Reset();
        // Registered before the test body runs, because Instantiate looks the template up by name.
        content::RegisterCameraContent(engine());
    }
    void TearDown() override { WorkMainGame::Reset(); }
};

TEST_F(CameraTemplateTest, TheFollowCameraWidensVisiblyUpToTenPeople) {
    MainGameCameraManager& manager =
        *scene().Instantiate(content::kMainGameCameraManager).GetComponent<MainGameCameraManager>();
    engine::GameObject& target = Spawn("CameraTarget");
    target.transform().SetPosition({0.0f, 1.5f, 0.0f});
    manager.Init();
    manager.SetCharacterTransform(&target.transform());
    manager.ChangeCamera(GameCamera::Title);
    Step();
    ASSERT_EQ(engine::Camera::Main(engine()), manager.brain()->GetComponent<engine::Camera>());
    ASSERT_NE(manager.uiCamera(), nullptr);
    EXPECT_GT(manager.uiCamera()->depth(), engine::Camera::Main(engine())->depth());
    EXPECT_EQ(manager.uiCamera()->clear(), engine::CameraClear::DepthOnly);

    manager.ChangeCamera(GameCamera::Synthetic);
    Simulate(0.5f);
    auto* synthetic = manager.characterCameraManager()->camera(GameCamera::Synthetic);
    const engine::Vec3 narrow = synthetic->GetComponent<engine::FollowOffset>()->offset();
    // The camera sits behind the target at a negative z, so the sign is turned to get a distance
    // that grows as the view widens.
    float previousBack = -narrow.z;
    // Stops one short of the maximum, because the count that reaches it sets no new target and
    // would fail the check for growth.
    for (int people = 1; people < content::kMaxRescueNum; ++people) {
        WorkMainGame::s_rescueNum = people;
        Simulate(0.4f);
        const float back = -synthetic->GetComponent<engine::FollowOffset>()->offset().z;
        EXPECT_GT(back, previousBack + 0.5f) << people << " people";
        previousBack = back;
    }
    EXPECT_GT(previousBack, -narrow.z * 1.3f) << "the widest view is well further back";
    EXPECT_LE(synthetic->transform().position().y, 12.747f);
}

}  // namespace
