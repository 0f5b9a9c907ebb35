/*
 * Builds a camera rig by hand and checks which camera is live, what it follows and how the
 * synthetic camera widens as people are caught. The tests steer it through the manager and through
 * the statics of WorkMainGame: the rescue count goes in there, and the UI camera and the blend
 * setter come out. Those statics outlive a test, so they are reset before and after each one.
 * Build has to run before the helpers that read the rig, since their pointers are null until then.
 * The stage switch tests call the trigger directly, once with the rig and once without it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/WorkMainGame.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/FollowOffset.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/tween/Ease.h"
#include "game/camera/MainGameCameraManager.h"
#include "game/camera/MainGameChangeCamera.h"
#include "game/camera/MainGameCharacterCameraManager.h"
#include "tests/kit/SceneFixture.h"

namespace {

using Zephra::MainGameCameraManager;
using Zephra::MainGameChangeCamera;
using Zephra::MainGameCharacterCameraManager;
using Zephra::WorkMainGame;
using GameCamera = MainGameCharacterCameraManager::GameCamera;

// Chosen for easy sums: from min to max the camera moves 4 up, 8 back and 20 degrees down, so with
// a maximum of 4 each person adds 1 up, 2 back and 5 degrees. Two people give an offset of (0, 7,
// -14) and a pitch of 30.
struct References {
    engine::Vec3 minOffset{0.0f, 5.0f, -10.0f};
    engine::Vec3 maxOffset{0.0f, 9.0f, -18.0f};
    engine::Vec3 minEuler{20.0f, 0.0f, 0.0f};
    engine::Vec3 maxEuler{40.0f, 0.0f, 0.0f};
    int maxRescueNum = 4;
};

// The camera director as its template builds it: a main camera with a brain, a UI camera, the
// three game cameras and the two reference cameras, and a camera target at the origin.
class CameraDirectorTest : public testkit::SceneFixture {
protected:
    void SetUp() override { WorkMainGame::Reset(); }
    void TearDown() override { WorkMainGame::Reset(); }

    // Hangs the camera under the root, so Build must have set m_root first. The offset is a
    // component of its own, which is where the tests later read the animated value.
    engine::VirtualCamera& MakeCamera(const char* name, engine::Vec3 offset,
                                      engine::Vec3 euler = engine::Vec3(0.0f)) {
        engine::GameObject& object = Spawn(name, &m_root->transform());
        auto& camera = object.AddComponent<engine::VirtualCamera>();
        object.AddComponent<engine::FollowOffset>(offset);
        object.transform().SetEulerAngles(euler);
        return camera;
    }

    void Build(const References& refs = {}) {
        m_root = &Spawn("CameraManager");
        engine::GameObject& eye = Spawn("Main Camera", &m_root->transform());
        eye.SetTag(engine::Camera::kMainCameraTag);
        eye.AddComponent<engine::Camera>();
        // A blend time of zero makes a camera change complete at once, so one step is enough
        // before the live camera is checked. Tests of blending set their own time.
        auto& brain =
            eye.AddComponent<engine::CameraBrain>(engine::CameraBrain::Settings{.defaultBlendTime = 0.0f});
        engine::GameObject& uiEye = Spawn("UI Camera", &m_root->transform());
        auto& ui = uiEye.AddComponent<engine::Camera>();

        MainGameCharacterCameraManager::Settings settings;
        // The two flags say whether the camera follows the target and whether it looks at it. The
        // slots are in the order of the GameCamera values, so the synthetic camera is number 1.
        settings.virtualCameras[0] = {"title", MakeCamera("Title", {0.0f, 3.0f, 6.0f}), true, true};
        settings.virtualCameras[1] = {"synthetic", MakeCamera("Synthetic", {0.0f, 3.0f, -3.0f}), true, false};
        settings.virtualCameras[2] = {"goal", MakeCamera("Goal", {0.0f, 8.0f, 8.0f}), false, true};
        engine::VirtualCamera& minCamera = MakeCamera("Min", refs.minOffset, refs.minEuler);
        engine::VirtualCamera& maxCamera = MakeCamera("Max", refs.maxOffset, refs.maxEuler);
        // The reference cameras lend their offset and angles to the synthetic one; kept inactive,
        // they do not compete to be the live camera.
        minCamera.gameObject().SetActive(false);
        maxCamera.gameObject().SetActive(false);
        settings.syntheticCamera = {minCamera, maxCamera, refs.maxRescueNum};
        m_characters =
            &Spawn("Characters", &m_root->transform()).AddComponent<MainGameCharacterCameraManager>(settings);
        m_manager = &m_root->AddComponent<MainGameCameraManager>(
            MainGameCameraManager::Settings{brain, ui, *m_characters});
        m_brain = &brain;
        m_ui = &ui;
        m_target = &Spawn("CameraTarget");

        // Init comes first, then the target, then the first camera, and the step lets the brain
        // pick that camera up. Tests therefore start with the title camera live.
        m_manager->Init();
        m_manager->SetCharacterTransform(&m_target->transform());
        m_manager->ChangeCamera(GameCamera::Title);
        Step();
    }

    engine::VirtualCamera& synthetic() const { return *m_characters->camera(GameCamera::Synthetic); }
    engine::Vec3 offset() const { return synthetic().GetComponent<engine::FollowOffset>()->offset(); }
    engine::Vec3 euler() const { return synthetic().transform().eulerAngles(); }
    // Takes the total number of people, not an increase, and then runs 0.5 s. The tween lasts 0.3
    // s, so the values read afterwards are at rest.
    void Catch(int rescueNum) {
        WorkMainGame::s_rescueNum = rescueNum;
        Simulate(0.5f);
    }
    static void ExpectNear(engine::Vec3 actual, engine::Vec3 expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-3f);
        EXPECT_NEAR(actual.y, expected.y, 1e-3f);
        EXPECT_NEAR(actual.z, expected.z, 1e-3f);
    }

    // The scene owns the objects; these pointers only observe them and stay null in a test that
    // does not call Build.
    engine::GameObject* m_root = nullptr;
    engine::GameObject* m_target = nullptr;
    MainGameCharacterCameraManager* m_characters = nullptr;
    MainGameCameraManager* m_manager = nullptr;
    engine::CameraBrain* m_brain = nullptr;
    engine::Camera* m_ui = nullptr;
};

TEST_F(CameraDirectorTest, InitPublishesTheBlendSetterAndTheUiCamera) {
    Build();
    EXPECT_EQ(WorkMainGame::s_uiCamera.get(), m_ui);
    EXPECT_EQ(m_manager->uiCamera(), m_ui);
    ASSERT_TRUE(WorkMainGame::s_changeCameraBlendTime);
    // Called through the published function and read back from the brain, which shows that the two
    // are connected and not merely that something was stored.
    WorkMainGame::s_changeCameraBlendTime(1.25f);
    EXPECT_FLOAT_EQ(m_brain->defaultBlendTime(), 1.25f);
}

TEST_F(CameraDirectorTest, OnlyTheCameraInUseIsActiveAndLive) {
    Build();
    EXPECT_TRUE(m_characters->camera(GameCamera::Title)->gameObject().activeSelf());
    EXPECT_FALSE(synthetic().gameObject().activeSelf());
    EXPECT_FALSE(m_characters->camera(GameCamera::Goal)->gameObject().activeSelf());
    EXPECT_EQ(m_brain->liveCamera(), m_characters->camera(GameCamera::Title));
    m_manager->ChangeCamera(GameCamera::Synthetic);
    Step();
    EXPECT_FALSE(m_characters->camera(GameCamera::Title)->gameObject().activeSelf());
    EXPECT_EQ(m_brain->liveCamera(), &synthetic());
    EXPECT_EQ(m_characters->useCameraNo(), 1);
    // The list has three entries, so 7 is out of range; the number in use must stay as it was.
    m_manager->ChangeCamera(static_cast<GameCamera>(7));
    EXPECT_EQ(m_characters->useCameraNo(), 1) << "a number outside the list changes nothing";
}

TEST_F(CameraDirectorTest, CamerasTakeTheCraftAsTheyAsk) {
    Build();
    EXPECT_EQ(m_characters->camera(GameCamera::Title)->follow(), &m_target->transform());
    EXPECT_EQ(m_characters->camera(GameCamera::Title)->lookAt(), &m_target->transform());
    EXPECT_EQ(synthetic().follow(), &m_target->transform());
    EXPECT_EQ(synthetic().lookAt(), nullptr);
    EXPECT_EQ(m_characters->camera(GameCamera::Goal)->follow(), nullptr);
    // The synthetic camera is let go while the title camera is still in use, so the call does not
    // depend on which one is live.
    m_manager->StopFollowSyntheticCamera();
    EXPECT_EQ(synthetic().follow(), nullptr);
}

TEST_F(CameraDirectorTest, TheSyntheticCameraWidensStepByStepUpToTheMaxCount) {
    Build();
    m_manager->ChangeCamera(GameCamera::Synthetic);
    Simulate(0.5f);
    // Before any catch the camera already stands at the min reference, not at the offset of (0, 3,
    // -3) it was built with.
    ExpectNear(offset(), {0.0f, 5.0f, -10.0f});
    Catch(1);
    Catch(2);
    ExpectNear(offset(), {0.0f, 7.0f, -14.0f});
    EXPECT_NEAR(euler().x, 30.0f, 1e-2f);
    Catch(3);
    ExpectNear(offset(), {0.0f, 8.0f, -16.0f});
    // The count that reaches the maximum sets no new target, so the view stays where three people
    // put it: 5 + 3 = 8 up, 10 + 6 = 16 back and 20 + 15 = 35 degrees.
    Catch(4);
    ExpectNear(offset(), {0.0f, 8.0f, -16.0f});
    EXPECT_NEAR(euler().x, 35.0f, 1e-2f);
    Catch(6);
    ExpectNear(offset(), {0.0f, 8.0f, -16.0f});
    // People lost: the camera narrows along the same line.
    Catch(1);
    // One person is one step from the min reference: 5 + 1 up and 10 + 2 back. The view depends on
    // the count alone and not on the path taken to it.
    ExpectNear(offset(), {0.0f, 6.0f, -12.0f});
    // The follow camera sits at the target plus the offset.
    ExpectNear(synthetic().transform().position(), {0.0f, 6.0f, -12.0f});
}

TEST_F(CameraDirectorTest, TheTweenTakesThreeTenthsOfASecond) {
    Build();
    m_manager->ChangeCamera(GameCamera::Synthetic);
    Simulate(0.5f);
    const float startPitch = euler().x;
    ASSERT_NEAR(startPitch, 20.0f, 1e-3f);
    WorkMainGame::s_rescueNum = 2;
    // Every frame on the way from 5 to 7 up, and from 20 to 30 degrees down, lies on the
    // InOutSine curve: slow, fast, slow.
    std::vector<float> fractions;
    std::vector<float> pitches;
    // Thirty frames are 0.5 s, so the tween ends inside the loop and the frames after it add no
    // samples.
    for (int frame = 0; frame < 30; ++frame) {
        Step();
        const float y = offset().y;
        // Values at either end are left out, so only frames in motion are collected. The 18th
        // frame lands on 7 and is dropped, which leaves 17.
        if (y > 5.0f + 1e-4f && y < 7.0f - 1e-4f) {
            // Height is divided by its travel of 2 and pitch by its travel of 10, which puts both
            // on a scale from 0 to 1 for comparison with the same curve.
            fractions.push_back((y - 5.0f) / 2.0f);
            pitches.push_back((euler().x - startPitch) / 10.0f);
        }
    }
    // 0.3 s is 18 frames: the 17 before the last lie between the two ends.
    ASSERT_EQ(fractions.size(), 17u);
    for (size_t k = 0; k < fractions.size(); ++k) {
        // Sample k was taken after k + 1 frames. For k = 8 that is 9 frames or 0.15 s, half of the
        // duration, where the eased value is 0.5.
        const float eased =
            engine::Evaluate(engine::Ease::InOutSine, (static_cast<float>(k) + 1.0f) * kFrame / 0.3f);
        EXPECT_NEAR(fractions[k], eased, 1e-3f) << "frame " << k;
        EXPECT_NEAR(pitches[k], eased, 1e-3f) << "frame " << k;
    }
    ExpectNear(offset(), {0.0f, 7.0f, -14.0f});
}

TEST_F(CameraDirectorTest, TwoCatchesInOneFrameReachingTheMaxSetNoNewTarget) {
    Build();
    m_manager->ChangeCamera(GameCamera::Synthetic);
    Catch(2);
    // The count jumps from 2 to 4 and never shows 3. As 4 is the maximum it sets no target, so the
    // view stays at the one for two people and does not move to (0, 8, -16).
    Catch(4);
    ExpectNear(offset(), {0.0f, 7.0f, -14.0f});
}

TEST_F(CameraDirectorTest, CatchesAreFollowedOnlyWhileTheSyntheticCameraIsInUse) {
    Build();
    Simulate(0.5f);
    const engine::Vec3 before = offset();
    // The title camera is in use here, so the count changes but the synthetic offset must not.
    Catch(2);
    ExpectNear(offset(), before);
    m_manager->ChangeCamera(GameCamera::Synthetic);
    // No further catch is made after the change: the camera picks up the count of 2 that is
    // already stored and moves to its place.
    Simulate(0.5f);
    ExpectNear(offset(), {0.0f, 7.0f, -14.0f});
}

TEST_F(CameraDirectorTest, WithoutAMaxCountTheSyntheticCameraIsNeverAnimated) {
    References refs;
    // A maximum of zero leaves nothing to divide the way from min to max by, so the camera keeps
    // the offset it was built with and ignores the min reference as well.
    refs.maxRescueNum = 0;
    Build(refs);
    m_manager->ChangeCamera(GameCamera::Synthetic);
    const engine::Vec3 rotation = euler();
    Catch(1);
    Catch(3);
    ExpectNear(offset(), {0.0f, 3.0f, -3.0f});
    ExpectNear(euler(), rotation);
}

TEST_F(CameraDirectorTest, ReferenceAnglesOnBothSidesOfZeroTurnTheLongWay) {
    References refs;
    refs.minEuler = {0.0f, 350.0f, 0.0f};
    refs.maxEuler = {0.0f, 10.0f, 0.0f};
    Build(refs);
    // The angles are subtracted as plain numbers: (10 - 350) / 4 = -85 degrees a person. The short
    // way across zero would be +5. From 350 the first two people therefore lead to 265 and 180.
    EXPECT_NEAR(m_characters->rotationDiff().y, -85.0f, 1e-3f);
    m_manager->ChangeCamera(GameCamera::Synthetic);
    Simulate(0.5f);
    EXPECT_NEAR(euler().y, 350.0f, 1e-2f);
    Catch(1);
    EXPECT_NEAR(euler().y, 265.0f, 1e-2f);
    Catch(2);
    EXPECT_NEAR(euler().y, 180.0f, 1e-2f);
}

TEST_F(CameraDirectorTest, TheSyntheticCameraIsPulledDownToItsCeilingWhileInUse) {
    Build();
    // With the offset of (0, 5, -10) the camera would stand at (2, 25, 20). Only the height is cut
    // to the ceiling; x and z must come through unchanged.
    m_target->transform().SetPosition({2.0f, 20.0f, 30.0f});
    Step();
    EXPECT_GT(m_characters->camera(GameCamera::Title)->transform().position().y, 12.747f)
        << "only the synthetic camera has a ceiling";
    m_manager->ChangeCamera(GameCamera::Synthetic);
    Simulate(0.5f);
    const engine::Vec3 position = synthetic().transform().position();
    EXPECT_FLOAT_EQ(position.y, 12.747f);
    EXPECT_NEAR(position.x, 2.0f, 1e-4f);
    EXPECT_NEAR(position.z, 20.0f, 1e-4f);
}

TEST_F(CameraDirectorTest, DestructionStopsTheTweens) {
    Build();
    m_manager->ChangeCamera(GameCamera::Synthetic);
    Simulate(0.5f);
    WorkMainGame::s_rescueNum = 3;
    // Three frames are well short of the 18 the tween needs, so it is still running when its owner
    // is destroyed.
    Step(3);
    // Only the director goes: its cameras stay, so what it left running can be watched.
    engine::FollowOffset* follow = synthetic().GetComponent<engine::FollowOffset>();
    scene().Destroy(*m_characters);
    Step();
    // Read after a step, so that the destruction has taken effect before the offset is compared
    // over the next half second.
    const engine::Vec3 frozen = follow->offset();
    Simulate(0.5f);
    ExpectNear(follow->offset(), frozen);
    // Three people would end at a height of 8. A value below 7.9 shows that the tween was cut off
    // on its way and had not simply finished.
    EXPECT_LT(frozen.y, 7.9f);
}

// A stage switch with its own camera and trigger box.
class ChangeCameraTest : public CameraDirectorTest {};

TEST_F(ChangeCameraTest, TheCraftEnteringTheBoxMakesTheStageCameraLiveWithItsBlend) {
    Build();
    engine::GameObject& switchObject = Spawn("ChangeCamera");
    auto& box = switchObject.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.isTrigger = true});
    engine::GameObject& stageEye = Spawn("StageCamera");
    auto& stageCamera = stageEye.AddComponent<engine::VirtualCamera>();
    engine::GameObject& battleEye = Spawn("FinalBattleCamera");
    auto& battleCamera = battleEye.AddComponent<engine::VirtualCamera>();
    // The test turns the battle camera off itself, while the stage camera is turned off by adding
    // the switch, as the check right after it shows.
    battleCamera.SetEnabled(false);
    auto& change = switchObject.AddComponent<MainGameChangeCamera>(
        MainGameChangeCamera::Settings{.camera = stageCamera,
                                       .blendTime = 0.75f,
                                       .playerPoint = {},
                                       .finalBattleCamera = battleCamera,
                                       .finalBattleBlendTime = 2.0f,
                                       .triggerTag = "Player"});
    EXPECT_FALSE(stageCamera.enabled());
    Step();
    EXPECT_EQ(m_brain->liveCamera(), m_characters->camera(GameCamera::Title));

    engine::GameObject& other = Spawn("Person");
    // The trigger is called by hand, so no bodies have to move through the box. This object has no
    // Player tag and must leave everything as it was.
    change.OnTriggerEnter(engine::Contact{.other = &other});
    EXPECT_FALSE(stageCamera.enabled()) << "only the craft sets the switch off";
    engine::GameObject& craft = Spawn("Craft");
    craft.SetTag("Player");
    change.OnTriggerEnter(engine::Contact{.other = &craft});
    // The box turns itself off with the first entry of the craft, so the switch does not fire
    // again.
    EXPECT_FALSE(box.enabled());
    EXPECT_TRUE(stageCamera.enabled());
    EXPECT_FLOAT_EQ(m_brain->defaultBlendTime(), 0.75f);
    Step();
    EXPECT_EQ(m_brain->liveCamera(), &stageCamera);
    // The default is what the next change will use; this is the length of the blend that was
    // really started.
    EXPECT_FLOAT_EQ(m_brain->blendDuration(), 0.75f);

    EXPECT_FLOAT_EQ(change.finalBattleBlendTime(), 2.0f);
    // Called directly, with no second trigger. It must replace the blend time the stage camera
    // left behind before the brain makes its next change.
    change.ChangeFinalBattleCamera();
    EXPECT_FLOAT_EQ(m_brain->defaultBlendTime(), 2.0f);
    Step();
    EXPECT_EQ(m_brain->liveCamera(), &battleCamera);
}

TEST_F(ChangeCameraTest, WithoutADirectorTheSwitchStillWorks) {
    engine::GameObject& switchObject = Spawn("ChangeCamera");
    engine::GameObject& stageEye = Spawn("StageCamera");
    auto& stageCamera = stageEye.AddComponent<engine::VirtualCamera>();
    // The lambda is called on the spot and sets only the camera; the other settings keep their
    // defaults. Since Build is not called, no manager has published a blend setter, and the switch
    // has to do without one.
    auto& change = switchObject.AddComponent<MainGameChangeCamera>([&stageCamera] {
        MainGameChangeCamera::Settings settings;
        settings.camera = stageCamera;
        return settings;
    }());
    change.ChangeCamera();
    EXPECT_TRUE(stageCamera.enabled());
}

}  // namespace
