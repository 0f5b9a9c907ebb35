/*
 * Checks how a virtual camera gets its pose and how soon the main camera shows it. The fixture
 * builds a rig that follows a target through a FollowOffset, and a main camera whose brain shows
 * the live virtual camera. Within a frame the follow position is set after Update and before
 * LateUpdate; the aim and the main camera's pose come after LateUpdate. Hook lets a test act or
 * look at those two points.
 */
#include "engine/camera/VirtualCamera.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/FollowOffset.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "tests/kit/SceneFixture.h"

using engine::CameraBrain;
using engine::FollowOffset;
using engine::GameObject;
using engine::Vec3;
using engine::VirtualCamera;

namespace {

// Runs a function in Update or in LateUpdate, as game code does.
class Hook : public engine::Component {
public:
    // Either function may stay empty, in which case its pass does nothing.
    std::function<void()> update;
    std::function<void()> lateUpdate;

protected:
    void Update() override {
        if (update) update();
    }
    void LateUpdate() override {
        if (lateUpdate) lateUpdate();
    }
};

class VirtualCameraTest : public testkit::SceneFixture {
protected:
    VirtualCameraTest() : target(Spawn("Camera Target")) {
        // Together with the offset (0, 5, -10) set below, this puts the following camera at (0, 8,
        // 10), the position many tests expect.
        target.transform().SetPosition({0.0f, 3.0f, 20.0f});
        GameObject& eye = Spawn("Main Camera");
        eye.SetTag(engine::Camera::kMainCameraTag);
        eye.AddComponent<engine::Camera>();
        brain = &eye.AddComponent<CameraBrain>(CameraBrain::Settings{.defaultBlendTime = 1.0f});
        GameObject& rig = Spawn("Synthetic");
        synthetic = &rig.AddComponent<VirtualCamera>();
        offset = &rig.AddComponent<FollowOffset>(Vec3(0.0f, 5.0f, -10.0f));
        synthetic->SetFollow(&target.transform());
    }

    Vec3 MainPosition() const { return brain->transform().position(); }

    GameObject& target;
    CameraBrain* brain = nullptr;
    VirtualCamera* synthetic = nullptr;
    FollowOffset* offset = nullptr;
};

TEST_F(VirtualCameraTest, FollowSitsAtTheTargetPlusTheOffset) {
    Step();
    EXPECT_EQ(synthetic->transform().position(), Vec3(0, 8, 10));
    EXPECT_EQ(MainPosition(), Vec3(0, 8, 10));
    offset->SetOffset({0.0f, 7.0f, -14.0f});  // what a tween of the offset does each frame
    target.transform().SetPosition({1.0f, 3.0f, 30.0f});
    Step();
    // (1, 3 + 7, 30 - 14), reached in a single frame: neither the target's move nor the new offset
    // is smoothed.
    EXPECT_EQ(MainPosition(), Vec3(1, 10, 16));
}

TEST_F(VirtualCameraTest, WithoutATargetOrBodyTheCameraStaysWhereItIs) {
    Step();
    synthetic->SetFollow(nullptr);  // the clear flow stops the follow
    // A camera still following would go to (0, 35, 40), so staying put shows that the follow has
    // ended.
    target.transform().SetPosition({0.0f, 30.0f, 50.0f});
    Step();
    EXPECT_EQ(MainPosition(), Vec3(0, 8, 10));

    synthetic->SetFollow(&target.transform());
    // The target is set again but nothing applies it: without an enabled FollowOffset, a follow
    // target does not move the camera.
    offset->SetEnabled(false);
    Step();
    EXPECT_EQ(MainPosition(), Vec3(0, 8, 10));
}

TEST_F(VirtualCameraTest, DestroyedTargetReadsAsNone) {
    Step();
    scene().Destroy(target);
    Step();
    // The destroyed target reads as null and not as a stale pointer, and the camera keeps its last
    // position.
    EXPECT_EQ(synthetic->follow(), nullptr);
    Step();
    EXPECT_EQ(MainPosition(), Vec3(0, 8, 10));
}

TEST_F(VirtualCameraTest, LookAtAimsAtTheTarget) {
    synthetic->SetLookAt(&target.transform());
    Step();
    const Vec3 forward = synthetic->transform().forward();
    // The direction from the camera at (0, 8, 10) to the target, (0, -5, 10) before normalizing.
    const Vec3 expected = glm::normalize(Vec3(0, 3, 20) - Vec3(0, 8, 10));
    EXPECT_NEAR(glm::distance(forward, expected), 0.0f, 1e-5f);
    EXPECT_NEAR(synthetic->transform().right().y, 0.0f, 1e-5f);  // no roll
    EXPECT_NEAR(glm::distance(brain->transform().forward(), expected), 0.0f, 1e-5f);
}

TEST_F(VirtualCameraTest, RotationWithoutLookAtIsTheTransformsOwn) {
    // The rig still follows in position; with no look-at target, its own rotation goes through to
    // the main camera.
    synthetic->transform().SetEulerAngles({25.0f, 0.0f, 0.0f});  // what a rotation tween sets
    Step();
    EXPECT_NEAR(brain->transform().eulerAngles().x, 25.0f, 1e-3f);
}

TEST_F(VirtualCameraTest, TargetMovedInUpdateIsFollowedBeforeLateUpdate) {
    auto& hook = Spawn("Object Manager").AddComponent<Hook>();
    Vec3 seenInLateUpdate(0.0f);
    hook.update = [&] { target.transform().SetPosition({0.0f, 4.0f, 25.0f}); };
    hook.lateUpdate = [&] { seenInLateUpdate = synthetic->transform().position(); };
    Step();
    // (0, 4 + 5, 25 - 10): the position already includes the move made in this frame's Update.
    EXPECT_EQ(seenInLateUpdate, Vec3(0, 9, 15));
}

TEST_F(VirtualCameraTest, LateUpdateChangeShowsInTheSameFramesMainCamera) {
    constexpr float kCap = 12.747f;
    auto& director = Spawn("Director").AddComponent<Hook>();
    director.lateUpdate = [&] {
        Vec3 position = synthetic->transform().position();
        // The target at y = 10 puts the camera at 15, so the cap applies. The follow must not run
        // again after LateUpdate, or it would undo this.
        if (position.y > kCap) synthetic->transform().SetPosition({position.x, kCap, position.z});
    };
    synthetic->SetLookAt(&target.transform());
    target.transform().SetPosition({0.0f, 10.0f, 20.0f});
    Step();
    EXPECT_FLOAT_EQ(MainPosition().y, kCap);
    EXPECT_EQ(MainPosition().z, 10.0f);
    // The aim follows the capped position, not the one before LateUpdate.
    const Vec3 expected = glm::normalize(Vec3(0, 10, 20) - Vec3(0, kCap, 10));
    EXPECT_NEAR(glm::distance(brain->transform().forward(), expected), 0.0f, 1e-5f);
}

TEST_F(VirtualCameraTest, BlendFollowsAMovingNewCamera) {
    GameObject& title = Spawn("Title");
    title.transform().SetPosition({0.0f, 8.0f, 0.0f});
    title.AddComponent<VirtualCamera>();
    // The title camera was activated last, so the first frame cuts to it.
    Step();
    // Off and on again makes the following camera the latest activated, and the next Step starts
    // the blend to it.
    synthetic->gameObject().SetActive(false);
    synthetic->gameObject().SetActive(true);
    Step();
    Simulate(0.5f);
    // Half way between the title camera and where the following camera is now.
    EXPECT_NEAR(MainPosition().z, 5.0f, 1e-3f);
    target.transform().SetPosition({0.0f, 3.0f, 40.0f});
    Step();
    // The following camera is now at z = 30, so just past half the blend gives about 15. A blend
    // towards its position at the switch could not exceed 10.
    EXPECT_GT(MainPosition().z, 10.0f);
    Simulate(0.5f);
    // The blend has run for slightly more than its second, so the main camera matches the
    // following camera exactly.
    EXPECT_EQ(MainPosition(), Vec3(0, 8, 30));
}

}  // namespace
