/*
 * Checks which virtual camera is live and how the brain brings the main camera to it, by a cut for
 * the first camera and by an eased blend for later ones. CameraSystem chooses by priority and then
 * by latest activation, and its answer is current without a frame. The brain acts on that choice
 * during a frame, writing position, rotation and field of view to the main camera. The frame that
 * sees a switch still shows the starting pose, so tests Step once before they simulate blend time.
 */
#include "engine/camera/CameraBrain.h"

#include <gtest/gtest.h>

#include "engine/camera/CameraSystem.h"
#include "engine/camera/FollowOffset.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "tests/kit/SceneFixture.h"

using engine::CameraBrain;
using engine::FollowOffset;
using engine::GameObject;
using engine::Quat;
using engine::Vec3;
using engine::VirtualCamera;

namespace {

// The ease the brain is expected to use, flat at both ends: 0.25 gives 0.15625, 0.5 gives 0.5 and
// 1 gives 1.
float Smoothstep(float t) {
    return t * t * (3.0f - 2.0f * t);
}

// The main camera with a 1 s brain, and virtual cameras placed where a test wants them.
class CameraBrainTest : public testkit::SceneFixture {
protected:
    CameraBrainTest() {
        GameObject& eye = Spawn("Main Camera");
        eye.SetTag(engine::Camera::kMainCameraTag);
        camera = &eye.AddComponent<engine::Camera>();
        brain = &eye.AddComponent<CameraBrain>(CameraBrain::Settings{.defaultBlendTime = 1.0f});
    }

    // The transform is set before the component is added, so the camera has its pose by the time
    // it can become live. Among active cameras of equal priority, spawn order is activation order.
    VirtualCamera& SpawnVirtual(const char* name, const Vec3& position, float yaw = 0.0f,
                                bool active = true) {
        GameObject& object = Spawn(name);
        object.SetActive(active);
        object.transform().SetPosition(position);
        object.transform().SetEulerAngles({0.0f, yaw, 0.0f});
        return object.AddComponent<VirtualCamera>();
    }

    // Asks the system and not the brain, so it needs no Step after a change.
    VirtualCamera* Live() { return engine().Get<engine::CameraSystem>().LiveCamera(); }
    Vec3 MainPosition() const { return brain->transform().position(); }
    float MainYaw() const { return brain->transform().eulerAngles().y; }

    engine::Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
};

TEST_F(CameraBrainTest, LiveCameraIsTheMostRecentlyActivatedStillActiveOne) {
    VirtualCamera& title = SpawnVirtual("Title", {0, 0, 0});
    VirtualCamera& follow = SpawnVirtual("Follow", {10, 0, 0});
    EXPECT_EQ(Live(), &follow);
    // Turning it off and on renews its activation, which puts it ahead of the later-spawned follow
    // camera.
    title.gameObject().SetActive(false);
    title.gameObject().SetActive(true);
    EXPECT_EQ(Live(), &title);
    EXPECT_TRUE(title.isLive());

    VirtualCamera& goal = SpawnVirtual("Goal", {20, 0, 0});
    EXPECT_EQ(Live(), &goal);
    goal.gameObject().SetActive(false);  // falls back to the one activated before it
    EXPECT_EQ(Live(), &title);
    // Disabling the component counts like deactivating the object: the choice passes to the next
    // most recent camera.
    title.SetEnabled(false);
    EXPECT_EQ(Live(), &follow);
    follow.gameObject().SetActive(false);
    EXPECT_EQ(Live(), nullptr);
}

TEST_F(CameraBrainTest, EnablingADisabledStageCameraMakesItLive) {
    VirtualCamera& follow = SpawnVirtual("Follow", {0, 0, 0});
    VirtualCamera& stage = SpawnVirtual("Stage", {5, 0, 0});
    stage.SetEnabled(false);
    EXPECT_EQ(Live(), &follow);
    // Enabling the component is an activation as well, just as turning its object on is.
    stage.SetEnabled(true);
    EXPECT_EQ(Live(), &stage);
}

TEST_F(CameraBrainTest, HigherPriorityWinsOverMoreRecent) {
    VirtualCamera& important = SpawnVirtual("Important", {0, 0, 0});
    // Set after the camera is already live. The later camera keeps the default priority, which
    // ranks below 5.
    important.SetPriority(5);
    SpawnVirtual("Later", {5, 0, 0});
    EXPECT_EQ(Live(), &important);
}

TEST_F(CameraBrainTest, FirstCameraIsCutTo) {
    SpawnVirtual("Title", {1, 2, 3}, 30.0f);
    Step();
    // There is no earlier camera to blend from, so one frame reaches the full pose despite the 1 s
    // default blend.
    EXPECT_EQ(MainPosition(), Vec3(1, 2, 3));
    EXPECT_NEAR(MainYaw(), 30.0f, 1e-3f);
    EXPECT_FALSE(brain->isBlending());
}

TEST_F(CameraBrainTest, BlendEasesFromThePreviousCameraAndEndsExactlyOnTime) {
    VirtualCamera& title = SpawnVirtual("Title", {0, 0, 0});
    Step();
    VirtualCamera& follow = SpawnVirtual("Follow", {10, 0, 0}, 90.0f);
    follow.SetFieldOfView(40.0f);
    Step();  // the frame that sees the switch shows the starting pose
    EXPECT_EQ(brain->liveCamera(), &follow);
    EXPECT_EQ(MainPosition(), title.pose().position);
    // Frame n has n/60 of the 1 s blend behind it; frame 30 has weight 0.5 and x = 5. The loop
    // ends at 59 because frame 60 completes the blend and isBlending turns false.
    for (int frame = 1; frame < 60; ++frame) {
        Step();
        const float weight = Smoothstep(static_cast<float>(frame) / 60.0f);
        ASSERT_NEAR(MainPosition().x, 10.0f * weight, 1e-3f) << "frame " << frame;
        ASSERT_TRUE(brain->isBlending());
    }
    Step();  // the last frame lands on the new camera exactly
    // Compared exactly: the blend must finish on this frame and take over the camera's own
    // position, without rounding left from sixty added frame times.
    EXPECT_EQ(MainPosition(), Vec3(10, 0, 0));
    EXPECT_NEAR(MainYaw(), 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 40.0f);
    EXPECT_FALSE(brain->isBlending());
}

TEST_F(CameraBrainTest, HalfwayPoseAtHalfTheBlendTime) {
    SpawnVirtual("Title", {0, 0, 0});
    Step();
    VirtualCamera& follow = SpawnVirtual("Follow", {10, 4, 0}, 90.0f);
    follow.SetFieldOfView(40.0f);
    Step();
    Simulate(0.25f);
    // A quarter of the time gives weight 0.15625, so x is about 1.56 and not 2.5.
    EXPECT_NEAR(MainPosition().x, 10.0f * Smoothstep(0.25f), 1e-3f);  // the ease starts slowly
    Simulate(0.25f);
    EXPECT_NEAR(MainPosition().x, 5.0f, 1e-3f);
    EXPECT_NEAR(MainPosition().y, 2.0f, 1e-3f);
    EXPECT_NEAR(MainYaw(), 45.0f, 1e-2f);
    // Midway between the title camera's default of 60 and the 40 set above.
    EXPECT_NEAR(camera->fieldOfView(), 50.0f, 1e-3f);
    EXPECT_NEAR(brain->blendElapsed(), 0.5f, 1e-4f);
}

TEST_F(CameraBrainTest, BlendTimeChangedAtRunTimeAppliesToTheNextSwitch) {
    VirtualCamera& title = SpawnVirtual("Title", {0, 0, 0});
    Step();
    VirtualCamera& follow = SpawnVirtual("Follow", {10, 0, 0});
    Step();
    Simulate(0.25f);
    brain->SetDefaultBlendTime(0.5f);  // as a stage camera switch does
    EXPECT_FLOAT_EQ(brain->blendDuration(), 1.0f);
    // Brings the blend to 0.75 s: past the new 0.5 s, but short of the 1 s it started with.
    Simulate(0.5f);
    EXPECT_TRUE(brain->isBlending());  // the running blend keeps its second
    Simulate(0.25f);
    EXPECT_FALSE(brain->isBlending());

    follow.gameObject().SetActive(false);  // back to the title camera, over the new time
    Step();
    EXPECT_FLOAT_EQ(brain->blendDuration(), 0.5f);
    Simulate(0.25f);
    // 0.25 s is half of the new blend time, so x is midway between 10 and 0.
    EXPECT_NEAR(MainPosition().x, 5.0f, 1e-3f);
    Simulate(0.25f);
    EXPECT_EQ(MainPosition(), title.pose().position);
    EXPECT_FALSE(brain->isBlending());

    brain->SetDefaultBlendTime(-1.0f);  // nonsense means a cut
    // A negative time is stored as zero, so the getter does not give back what was set.
    EXPECT_EQ(brain->defaultBlendTime(), 0.0f);
    follow.gameObject().SetActive(true);
    // With a blend time of zero there is no frame showing the starting pose: one Step is enough to
    // arrive.
    Step();
    EXPECT_EQ(MainPosition(), Vec3(10, 0, 0));
}

TEST_F(CameraBrainTest, SwitchDuringABlendStartsFromWhereTheMainCameraIs) {
    SpawnVirtual("Title", {0, 0, 0});
    Step();
    SpawnVirtual("Follow", {10, 0, 0});
    Step();
    Simulate(0.5f);
    const Vec3 halfway = MainPosition();
    SpawnVirtual("Goal", {0, 0, 10});
    // The new blend takes the main camera's present pose, (5, 0, 0), as its start. Starting from
    // the follow camera's pose would jump to x = 10.
    Step();
    EXPECT_EQ(MainPosition(), halfway);  // no jump
    Simulate(1.0f);
    EXPECT_EQ(MainPosition(), Vec3(0, 0, 10));
}

TEST_F(CameraBrainTest, BlendHoldsAtTimeScaleZeroUnlessItIgnoresIt) {
    SpawnVirtual("Title", {0, 0, 0});
    Step();
    SpawnVirtual("Follow", {10, 0, 0});
    Step();
    Simulate(0.5f);
    engine().time().timeScale = 0.0f;
    // These frames add no blend time, so x stays at the 5 reached before the pause.
    Simulate(0.5f);
    EXPECT_NEAR(MainPosition().x, 5.0f, 1e-3f);

    // A second brain, on an object without a Camera. Both brains follow the same live camera, but
    // each keeps its own blend.
    auto& unscaled = Spawn("Other Eye")
                         .AddComponent<CameraBrain>(
                             CameraBrain::Settings{.defaultBlendTime = 1.0f, .ignoreTimeScale = true});
    Step();  // cuts to the live camera
    SpawnVirtual("Goal", {0, 0, 10});
    Step();
    Simulate(1.0f);
    // The time scale is still zero: the second of real time completes this blend, while the main
    // brain's blend to the same camera has not moved.
    EXPECT_EQ(unscaled.transform().position(), Vec3(0, 0, 10));
    EXPECT_TRUE(brain->isBlending());
}

TEST_F(CameraBrainTest, NoLiveCameraHoldsTheLastPose) {
    VirtualCamera& title = SpawnVirtual("Title", {3, 0, 0});
    Step();
    title.gameObject().SetActive(false);
    Step(5);
    EXPECT_EQ(MainPosition(), Vec3(3, 0, 0));
    // The brain reports that no camera is live, yet leaves the main camera's transform as it was.
    EXPECT_EQ(brain->liveCamera(), nullptr);
}

}  // namespace
