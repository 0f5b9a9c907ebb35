// The camera switches a stage layout places: the craft flying into a switch makes that switch's
// stage camera live with its own blend time, and the view stays there; nothing in the game hands
// it back, so a later switch (or the next scene) is what changes it again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/camera/MainGameChangeCamera.h"
#include "tests/game/stage/StageFixture.h"

namespace stagetest {
namespace {

using Zephra::MainGameChangeCamera;

constexpr float kCraftSpeed = 6.0f;

class StageCameraSwitchTest : public StageFixture {
protected:
    void SetUp() override {
        // The default blend time starts at zero, so a nonzero blend seen later must come from a
        // switch.
        brain = &camera().gameObject().AddComponent<engine::CameraBrain>(
            engine::CameraBrain::Settings{.defaultBlendTime = 0.0f});
        // Connects the hook to this test's brain; without it a switch's blend time would not get
        // there.
        WorkMainGame::s_changeCameraBlendTime = [this](float seconds) {
            brain->SetDefaultBlendTime(seconds);
        };
        follow = &Spawn("FollowCamera").AddComponent<engine::VirtualCamera>();
    }

    // A craft-like body tagged "Player", flying along +z at height y from z = 0.
    engine::GameObject& LaunchCraft(float x, float y) {
        // A body apart from the fixture's own craft, which stays at z = 0. The offset check on the
        // following camera therefore holds only if that camera tracks the body that flew into the
        // switch.
        engine::GameObject& craft = Spawn("Craft");
        craft.SetTag("Player");
        craft.transform().SetPosition(Vec3(x, y, 0.0f));
        craft.AddComponent<engine::Rigidbody>(engine::RigidbodyDesc{.useGravity = false});
        craft.AddComponent<engine::BoxCollider>(
            engine::BoxColliderDesc{.size = Vec3(2.4f, 1.2f, 3.2f), .isTrigger = true});
        craft.GetComponent<engine::Rigidbody>()->SetVelocity(Vec3(0.0f, 0.0f, kCraftSpeed));
        return craft;
    }
    // The craft must be flying forwards, as only its progress ends the loop. It stops up to one
    // step past z.
    void FlyTo(const engine::GameObject& craft, float z) {
        while (craft.transform().position().z < z) Step();
    }
    engine::VirtualCamera* Live() { return engine().Get<engine::CameraSystem>().LiveCamera(); }
    // Passing true also finds cameras that are still off. The tests rely on the result having the
    // order of the layout's cameras.
    static std::vector<engine::VirtualCamera*> StageCameras(MainGameStageInfo& stage) {
        return stage.gameObject().GetComponentsInChildren<engine::VirtualCamera>(true);
    }

    // The box spans y 0 to 40 (20 plus or minus 20), x -5 to 5 and half a unit either side of z,
    // so the crafts launched at heights 12 and 3 both fly through it.
    static content::StageCameraDesc Switch(float z, Vec3 cameraPosition, float blend) {
        content::StageCameraDesc desc;
        desc.switchPosition = Vec3(0.0f, 20.0f, z);
        desc.switchSize = Vec3(10.0f, 40.0f, 1.0f);
        desc.cameraPosition = cameraPosition;
        desc.cameraRotation = Vec3(25.0f, -30.0f, 0.0f);
        desc.blendTime = blend;
        return desc;
    }

    engine::CameraBrain* brain = nullptr;
    engine::VirtualCamera* follow = nullptr;
};

TEST_F(StageCameraSwitchTest, TheCraftFlyingThroughASwitchMakesItsStageCameraLiveForTheRestOfTheStage) {
    content::StageLayout layout = FlatLayout();
    layout.cameras.push_back(Switch(20.0f, Vec3(6.0f, 9.0f, 12.0f), 1.25f));
    layout.cameras.push_back(Switch(60.0f, Vec3(0.0f, 7.0f, -12.0f), 0.75f));
    layout.cameras.back().followPlayer = true;
    MainGameStageInfo& stage = PlaceStage(layout);
    const std::vector<engine::VirtualCamera*> cameras = StageCameras(stage);
    ASSERT_EQ(cameras.size(), 2u);
    for (engine::VirtualCamera* camera : cameras) EXPECT_FALSE(camera->enabled()) << "off until the switch";
    Step();
    EXPECT_EQ(Live(), follow);

    engine::GameObject& craft = LaunchCraft(-3.5f, 12.0f);  // high, off the middle: a long chain
    // The craft is 3.2 long: at z = 17 its nose is near 18.6, still short of the switch's face at
    // 19.5.
    FlyTo(craft, 17.0f);
    EXPECT_EQ(Live(), follow);
    FlyTo(craft, 20.0f);
    // One more step lets the brain act on the camera change before it is queried.
    Step();
    EXPECT_EQ(Live(), cameras[0]);
    // The first value shows that the hook was called, the second that the blend under way uses the
    // switch's time.
    EXPECT_FLOAT_EQ(brain->defaultBlendTime(), 1.25f);
    EXPECT_FLOAT_EQ(brain->blendDuration(), 1.25f);
    EXPECT_NEAR(glm::distance(cameras[0]->transform().position(), Vec3(6.0f, 9.0f, 12.0f)), 0.0f, 1e-4f)
        << "a still camera stays where the layout put it";

    // Clear of both switches: the craft covers about z 48.4 to 51.6, between the box ending at
    // 20.5 and the one starting at 59.5.
    FlyTo(craft, 50.0f);
    EXPECT_EQ(Live(), cameras[0]) << "nothing hands the view back";
    FlyTo(craft, 62.0f);
    Step();
    EXPECT_EQ(Live(), cameras[1]);
    EXPECT_FLOAT_EQ(brain->blendDuration(), 0.75f);
    // A tolerance of 0.2 is about 0.03 s of flight at 6 units a second, room for the camera to
    // trail slightly.
    const Vec3 offset = cameras[1]->transform().position() - craft.transform().position();
    EXPECT_NEAR(glm::distance(offset, Vec3(0.0f, 7.0f, -12.0f)), 0.0f, 0.2f)
        << "a following camera keeps its offset";

    // Each switch fires once: its box is off.
    for (auto* change : stage.gameObject().GetComponentsInChildren<MainGameChangeCamera>())
        EXPECT_FALSE(change->GetComponent<engine::BoxCollider>()->enabled());
}

TEST_F(StageCameraSwitchTest, AFinalBattleSwitchRunsTheFinalBattleCameraWithItsBlend) {
    content::StageLayout layout = FlatLayout();
    layout.cameras.push_back(Switch(20.0f, Vec3(-8.0f, 6.0f, -4.0f), 2.0f));
    layout.cameras.back().finalBattle = true;
    MainGameStageInfo& stage = PlaceStage(layout);
    ASSERT_EQ(StageCameras(stage).size(), 1u);
    engine::VirtualCamera* battle = StageCameras(stage).front();
    EXPECT_FALSE(battle->enabled());
    // Stands within the switch's box but without the Player tag that LaunchCraft sets.
    engine::GameObject& people = Spawn("NotTheCraft");
    people.transform().SetPosition(Vec3(0.0f, 1.0f, 20.0f));
    people.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.isTrigger = true});
    Step(5);
    EXPECT_FALSE(battle->enabled()) << "only the craft sets a switch off";

    engine::GameObject& craft = LaunchCraft(0.0f, 3.0f);
    FlyTo(craft, 22.0f);
    Step();
    EXPECT_EQ(Live(), battle);
    EXPECT_FLOAT_EQ(brain->blendDuration(), 2.0f);
}

}  // namespace
}  // namespace stagetest
