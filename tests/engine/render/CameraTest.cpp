/*
 * Checks how a camera is chosen and ordered for drawing, and how its matrices carry points between
 * world, viewport and screen. Cameras are spawned into the fixture's scene, placed through their
 * transforms, and then asked for converted points. The expected numbers follow from a view along
 * +z at zero rotation and a headless screen of 540 by 960 pixels.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/DrawList.h"
#include "tests/kit/SceneFixture.h"

using engine::Camera;
using engine::Vec3;
using engine::Vec4;

namespace {

class CameraTest : public testkit::SceneFixture {
protected:
    // The main tag is set on the object before the component is added.
    Camera& SpawnCamera(const char* name, bool main) {
        engine::GameObject& object = Spawn(name);
        if (main) object.SetTag(Camera::kMainCameraTag);
        return object.AddComponent<Camera>();
    }
};

TEST_F(CameraTest, MainIsTheActiveEnabledCameraTaggedMainCamera) {
    Camera& ui = SpawnCamera("UI Camera", false);
    // An enabled camera without the tag is not used as a fallback.
    EXPECT_EQ(Camera::Main(engine()), nullptr);
    Camera& main = SpawnCamera("Main Camera", true);
    EXPECT_EQ(Camera::Main(engine()), &main);
    main.SetEnabled(false);
    EXPECT_EQ(Camera::Main(engine()), nullptr);
    main.SetEnabled(true);
    main.SetBackgroundColor({0.2f, 0.4f, 0.9f, 1.0f});
    EXPECT_EQ(Camera::Main(scene())->backgroundColor(), (engine::Color{0.2f, 0.4f, 0.9f, 1.0f}));

    // The UI camera was spawned first but has the greater depth, so the order checked below must
    // come from depth and not from creation.
    ui.SetClear(engine::CameraClear::DepthOnly);
    ui.SetDepth(10.0f);
    main.SetDepth(-1.0f);
    const auto list = engine::CollectDrawList(engine());
    ASSERT_EQ(list.cameras.size(), 2u);
    EXPECT_EQ(list.cameras[0], &main);  // lower depth draws first
    EXPECT_EQ(list.mainCamera, &main);
}

TEST_F(CameraTest, ViewLooksAlongForwardWithRightAndUpOnScreen) {
    Camera& camera = SpawnCamera("Main Camera", true);
    camera.SetAspect(1.0f);
    camera.transform().SetPosition({0.0f, 2.0f, -10.0f});
    // The point is straight ahead, so it lands in the centre at (0.5, 0.5), and z is its distance
    // from the camera: 0 - (-10) = 10.
    const Vec3 ahead = camera.WorldToViewportPoint({0.0f, 2.0f, 0.0f});
    EXPECT_NEAR(ahead.x, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    EXPECT_GT(camera.WorldToViewportPoint({1.0f, 2.0f, 0.0f}).x, 0.5f);
    EXPECT_GT(camera.WorldToViewportPoint({0.0f, 3.0f, 0.0f}).y, 0.5f);

    // Turned to face +x, the world's +z is on the camera's left.
    camera.transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    // Seen from (0, 2, -10), this point is 10 ahead along +x and 1 towards +z, hence left of
    // centre at distance 10.
    const Vec3 left = camera.WorldToViewportPoint({10.0f, 2.0f, -9.0f});
    EXPECT_LT(left.x, 0.5f);
    EXPECT_NEAR(left.z, 10.0f, 1e-4f);
}

TEST_F(CameraTest, ProjectionMapsTheClipPlanesToDepthMinusOneAndOne) {
    Camera& camera = SpawnCamera("Main Camera", true);
    camera.SetClipPlanes(0.5f, 100.0f);
    const engine::Mat4 projection = camera.ProjectionMatrix();
    // Points in front of the camera have positive z in view space. Dividing by w turns the clip
    // position into the depth being checked.
    const Vec4 nearPoint = projection * Vec4(0.0f, 0.0f, 0.5f, 1.0f);
    const Vec4 farPoint = projection * Vec4(0.0f, 0.0f, 100.0f, 1.0f);
    EXPECT_NEAR(nearPoint.z / nearPoint.w, -1.0f, 1e-4f);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(camera.aspect(), 540.0f / 960.0f);  // the headless screen
}

TEST_F(CameraTest, ViewportPointsGoBackToTheWorldPointsTheyCameFrom) {
    Camera& camera = SpawnCamera("Main Camera", true);
    camera.transform().SetPosition({3.0f, 4.0f, -2.0f});
    camera.transform().SetEulerAngles({20.0f, 30.0f, 0.0f});
    for (bool orthographic : {false, true}) {
        camera.SetOrthographic(orthographic, 4.0f);
        const Vec3 world(4.0f, 3.0f, 9.0f);
        // The round trip works because the viewport point keeps the distance in z; x and y alone
        // would describe a whole line of world points.
        const Vec3 back = camera.ViewportToWorldPoint(camera.WorldToViewportPoint(world));
        EXPECT_NEAR(glm::distance(back, world), 0.0f, 1e-3f) << "orthographic " << orthographic;
    }
    // The camera is still orthographic after the loop. The pixel is 0.5 * 540 = 270 and 0.25 * 960
    // = 240, so y runs in the same direction in both spaces.
    const Vec3 pixel = camera.WorldToScreenPoint(camera.ViewportToWorldPoint({0.5f, 0.25f, 5.0f}));
    EXPECT_NEAR(pixel.x, 270.0f, 1e-2f);
    EXPECT_NEAR(pixel.y, 240.0f, 1e-2f);
}

TEST_F(CameraTest, CullingMaskChoosesLayers) {
    Camera& camera = SpawnCamera("UI Camera", false);
    // Sets bit 5 alone, so layer 0 is left out. Layer 40 has no bit in a 32-bit mask and must
    // count as not drawn.
    camera.SetCullingMask(1u << 5);
    EXPECT_TRUE(camera.DrawsLayer(5));
    EXPECT_FALSE(camera.DrawsLayer(0));
    EXPECT_FALSE(camera.DrawsLayer(40));
}

}  // namespace
