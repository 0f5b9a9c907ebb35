/*
 * Renders small 3D scenes and checks both the pictures and the renderer's statistics: batching,
 * sphere detail, fog, particles, layers, transparency, animated figures, the debug overlay and
 * changes of screen size. The fixture gives each test a camera, a sun and a red material. Tests
 * spawn objects, then call Step() when only the statistics matter or Shoot() when they need the
 * picture too. Colours are judged by loose predicates, because lighting and fog shift them, and
 * probes are given as world points that PixelAt() projects through the camera.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/animation/Animator.h"
#include "engine/animation/ParticleEffect.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Log.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/engine/gl/GlSceneFixture.h"

using engine::Color;
using engine::Vec3;

namespace {

constexpr Color kWorldSky{0.45f, 0.70f, 0.95f, 1.0f};
constexpr Color kRed{0.9f, 0.15f, 0.1f, 1.0f};

// The three numbers are kWorldSky in 8 bits: 0.45, 0.70 and 0.95 times 255 give about 115, 179 and
// 242. A change to the constant has to be repeated here.
bool IsSky(const engine::RgbaImage::Pixel& p, int tolerance = 3) {
    return std::abs(p.r - 115) <= tolerance && std::abs(p.g - 179) <= tolerance &&
           std::abs(p.b - 242) <= tolerance;
}

// The predicate is a plain function pointer, so only functions and lambdas without captures fit.
// IsSky has a second parameter and needs a wrapping lambda, since default arguments are not part
// of a function's type.
int CountPixels(const engine::RgbaImage& image, bool (*match)(const engine::RgbaImage::Pixel&)) {
    int count = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) count += match(image.At(x, y));
    }
    return count;
}

bool IsReddish(const engine::RgbaImage::Pixel& p) {
    // Compares ratios instead of fixed values, so the red material is recognised both in full
    // light and in shade. The lower limit of 60 drops pixels too dark to have a clear hue.
    return p.r > 60 && p.r > 2 * p.g && p.r > 2 * p.b;
}

// Counts pixels whose red and green together differ by more than 30; blue and alpha are ignored.
// The loop runs over the first image's bytes, four to a pixel, so the second must be at least as
// large.
int CountDifferent(const engine::RgbaImage& a, const engine::RgbaImage& b) {
    int count = 0;
    for (size_t i = 0; i + 3 < a.pixels.size(); i += 4) {
        count += std::abs(a.pixels[i] - b.pixels[i]) + std::abs(a.pixels[i + 1] - b.pixels[i + 1]) > 30;
    }
    return count;
}

// A camera at (0, 1.5, -6) looking along +z at the sky, a sun from above and behind.
class WorldTest : public gltest::GlSceneFixture {
protected:
    void SetUp() override {
        GlSceneFixture::SetUp();
        if (IsSkipped()) return;
        camera = &SpawnCamera({0.0f, 1.5f, -6.0f}, {0.0f, 1.5f, 0.0f}, kWorldSky);
        SpawnSun({0.3f, -1.0f, 0.5f});
        red = MakeMaterial("Red", kRed);
    }

    // Tests choose these states by name through Animator::Play, so the strings here and in the
    // tests have to match. Each call builds a new controller, so tests share none.
    std::shared_ptr<engine::AnimatorController> MakeController() {
        auto controller = std::make_shared<engine::AnimatorController>("Test");
        controller->AddLayer("Base")
            .AddState("Idle", 1.0f, true, engine::PoseMotion::Idle)
            .AddState("Escape", 0.6f, true, engine::PoseMotion::Run)
            .AddState("Fall", 0.8f, false, engine::PoseMotion::Fall)
            .AddState("pqx_mt_heli_add", 0.4f, false, engine::PoseMotion::Pulse);
        return controller;
    }

    engine::Camera* camera = nullptr;
    engine::MaterialPtr red;
};

TEST_F(WorldTest, RepeatedMeshesShareOneDrawPerPass) {
    for (int i = 0; i < 5; ++i) SpawnMesh("Box", meshes().Box(), {i - 2.0f, 1.0f, 0.0f}, Vec3(0.5f), red);
    Step();
    // Stored as a value, because the next Step() replaces the renderer's figures and the two
    // frames are compared afterwards.
    const engine::RenderStats few = renderer->stats();
    // Forty-five more boxes in nine columns and five rows. They use the same mesh and the same
    // material object as the first five, which is what lets all 50 go into one instanced draw per
    // pass.
    for (int i = 0; i < 45; ++i)
        SpawnMesh("Box", meshes().Box(), {(i % 9) * 0.5f - 2.0f, 0.2f + (i / 9) * 0.6f, 3.0f}, Vec3(0.3f),
                  red);
    Step();
    const engine::RenderStats many = renderer->stats();
    EXPECT_EQ(few.instances, 5u);
    EXPECT_EQ(many.instances, 50u);
    EXPECT_EQ(many.drawCalls, few.drawCalls);
    EXPECT_EQ(many.drawCalls, 2);  // the shadow pass and the camera pass
}

TEST_F(WorldTest, SpheresSmallOnScreenDrawCoarserAndKeepTheirOutline) {
    const size_t full = engine::MakeSphere().indices().size() / 3;
    auto& ball = SpawnMesh("Ball", meshes().Sphere(), {0.0f, 1.5f, 0.0f}, Vec3(3.0f), red);
    Step();
    EXPECT_EQ(renderer->stats().triangles, 2 * full);  // the shadow pass and the camera pass

    // About 20 pixels across, 20 units away.
    const Vec3 centre(0.0f, 1.5f, 14.0f);
    ball.transform().SetPosition(centre);
    ball.transform().SetLocalScale(Vec3(0.5f));
    const engine::RgbaImage image = Shoot();
    // Even both passes together now need fewer triangles than a single full sphere, so the coarser
    // mesh is used for the shadow as well.
    EXPECT_LT(renderer->stats().triangles, full);
    const float radius =
        camera->WorldToScreenPoint(centre + Vec3(0.25f, 0.0f, 0.0f)).x - camera->WorldToScreenPoint(centre).x;
    const float disc = 3.14159f * radius * radius;
    const int covered = image.width * image.height -
                        CountPixels(image, [](const engine::RgbaImage::Pixel& p) { return IsSky(p); });
    EXPECT_GT(radius, 8.0f);
    EXPECT_NEAR(covered, disc, 0.1f * disc);
}

TEST_F(WorldTest, FogTurnsFarSurfacesIntoTheSky) {
    SpawnMesh("Near", meshes().Box(), {-1.0f, 1.5f, 4.0f}, Vec3(1.0f), red);
    // The front face is at z = 370, some 376 units from the camera, against 9.5 units for the near
    // box. The probe at x = 20 is on that face and its line of sight passes to the right of the
    // near box, so sky there means that fog has covered the red.
    SpawnMesh("Far", meshes().Box(), {0.0f, 1.5f, 400.0f}, Vec3(60.0f), red);
    const engine::RgbaImage image = Shoot();
    EXPECT_TRUE(IsReddish(PixelAt(image, *camera, {-1.0f, 1.5f, 3.5f})));
    EXPECT_TRUE(IsSky(PixelAt(image, *camera, {20.0f, 1.5f, 370.0f})));
    EXPECT_TRUE(IsSky(image.At(270, 2)));
}

TEST_F(WorldTest, ParticlesDrawAsCameraFacingPuffs) {
    engine::ParticleEffect::Settings burst;
    burst.burstCount = 12;
    // Without speed all twelve puffs stay on one spot, and equal start and end values make the
    // picture independent of their age.
    burst.startSpeed = 0.0f;
    burst.startSize = burst.endSize = 1.0f;
    burst.startColor = burst.endColor = {1.0f, 1.0f, 1.0f, 1.0f};
    burst.lifetime = 5.0f;
    engine::GameObject& smoke = Spawn("Smoke");
    smoke.transform().SetPosition({0.0f, 1.5f, 0.0f});
    smoke.AddComponent<engine::ParticleEffect>(burst);
    const engine::RgbaImage image = Shoot();
    EXPECT_EQ(renderer->stats().particles, 12u);
    const auto centre = PixelAt(image, *camera, {0.0f, 1.5f, 0.0f});
    EXPECT_GT(centre.r, 240);
    EXPECT_GT(centre.g, 240);
    // Round: the quad's corner stays sky.
    EXPECT_TRUE(IsSky(PixelAt(image, *camera, {0.48f, 1.98f, 0.0f})));
}

TEST_F(WorldTest, CameraDrawsOnlyItsLayersAndLaterCamerasDrawOver) {
    SpawnMesh("Wall", meshes().Box(), {0.0f, 1.5f, 0.0f}, {6.0f, 6.0f, 0.2f},
              MakeMaterial("Grey", {0.5f, 0.5f, 0.5f, 1}));
    auto& hidden = SpawnMesh("Behind", meshes().Box(), {0.0f, 1.5f, 3.0f}, Vec3(1.0f), red);
    hidden.gameObject().SetLayer(5);
    // Layer 5 is taken out of the first camera's mask, and the box is behind the wall as well. In
    // the second picture it therefore has to come from the other camera.
    camera->SetCullingMask(~(1u << 5));
    const Vec3 probe(0.0f, 1.5f, 2.5f);
    EXPECT_FALSE(IsReddish(PixelAt(Shoot(), *camera, probe)));

    // A second camera at the same place that clears only depth and draws layer 5 over the first.
    engine::GameObject& overlayEye = Spawn("Overlay Camera");
    overlayEye.transform().SetPositionAndRotation(camera->transform().position(),
                                                  camera->transform().rotation());
    auto& overlay = overlayEye.AddComponent<engine::Camera>();
    // Clearing only depth keeps the first camera's colours but forgets how near the wall was, so
    // the box three units behind it can be drawn. A colour clear would wipe the wall and fail the
    // last check.
    overlay.SetClear(engine::CameraClear::DepthOnly);
    overlay.SetDepth(1.0f);
    overlay.SetCullingMask(1u << 5);
    const engine::RgbaImage both = Shoot();
    EXPECT_TRUE(IsReddish(PixelAt(both, *camera, probe)));
    EXPECT_FALSE(IsSky(PixelAt(both, *camera, {2.5f, 1.5f, 0.0f})));  // the wall is still there
}

TEST_F(WorldTest, MirroredAndTransparentSurfacesDrawTheirFrontFaces) {
    SpawnMesh("Plain", meshes().Box(), {-1.2f, 1.0f, 0.0f}, Vec3(1.0f), red);
    // A scale of -1 on one axis reverses the winding of the triangles. Unless culling is reversed
    // too, the inner far sides would show, with other lighting than the plain box's front.
    SpawnMesh("Mirrored", meshes().Box(), {1.2f, 1.0f, 0.0f}, {-1.0f, 1.0f, 1.0f}, red);
    const engine::RgbaImage image = Shoot();
    const auto plain = PixelAt(image, *camera, {-1.2f, 1.0f, -0.5f});
    const auto mirrored = PixelAt(image, *camera, {1.2f, 1.0f, -0.5f});
    EXPECT_NEAR(plain.r, mirrored.r, 4);

    SpawnMesh("Glass", meshes().Box(), {-1.2f, 1.0f, -1.5f}, Vec3(0.8f),
              MakeMaterial("Glass", {1, 1, 1, 0.5f}));
    const auto behindGlass = PixelAt(Shoot(), *camera, {-1.2f, 1.0f, -0.5f});
    EXPECT_GT(behindGlass.g, plain.g + 40);   // white over red
    EXPECT_GT(behindGlass.r, behindGlass.g);  // the red still shows through
}

TEST_F(WorldTest, FiguresMoveWithTheirAnimatorsState) {
    engine::GameObject& person = Spawn("Person");
    person.transform().SetPosition({0.0f, 1.5f, 0.0f});
    person.transform().SetEulerAngles({0.0f, 90.0f, 0.0f});  // side on, so legs swing across the view
    person.AddComponent<engine::SkinnedMeshRenderer>(meshes().Capsule(), red);
    auto& animator = person.AddComponent<engine::Animator>(MakeController());
    // With speed 0 the pose stays at the time given to Play, whatever the frame's length. The two
    // times are half a cycle apart, so the legs have changed places.
    animator.SetSpeed(0.0f);
    animator.Play("Escape", 0, 0.25f);
    const engine::RgbaImage stride = Shoot();
    // One skinned renderer with a single capsule mesh is drawn as a whole figure, so it counts as
    // six instances.
    EXPECT_EQ(renderer->stats().instances, 6u);  // body, head, two legs, two arms
    animator.Play("Escape", 0, 0.75f);
    const engine::RgbaImage otherStride = Shoot();
    EXPECT_GT(CountDifferent(stride, otherStride), 200);

    animator.Play("Fall", 0, 1.0f);
    const engine::RgbaImage fallen = Shoot();
    const Vec3 head(0.1f, 2.25f, 0.0f);
    EXPECT_TRUE(IsReddish(PixelAt(stride, *camera, head)));
    EXPECT_FALSE(IsReddish(PixelAt(fallen, *camera, head)));  // down on the ground now
}

TEST_F(WorldTest, PulseStateScalesEverythingBelowTheAnimator) {
    engine::GameObject& craft = Spawn("Craft");
    craft.transform().SetPosition({0.0f, 1.5f, 0.0f});
    auto& animator = craft.AddComponent<engine::Animator>(MakeController());
    animator.SetSpeed(0.0f);
    engine::GameObject& body = Spawn("Body", &craft.transform());
    body.AddComponent<engine::MeshRenderer>(meshes().Box(), red);
    // The mesh is on a child and the animator on its parent, so a larger box shows that the pulse
    // reaches the child. At 1.3 times in both directions the area grows by 1.69; the limits of 1.4
    // and 2.0 leave room for perspective, since the near face also comes closer.
    const int resting = CountPixels(Shoot(), IsReddish);
    animator.Play("pqx_mt_heli_add", 0, 0.5f);
    const int pulsed = CountPixels(Shoot(), IsReddish);
    EXPECT_GT(pulsed, resting * 1.4);  // 1.3 times as wide and high
    EXPECT_LT(pulsed, resting * 2.0);
}

TEST_F(WorldTest, DebugOverlayShowsItsPanelOnlyWhenSwitchedOn) {
    // The region is 290 x 100 = 29000 pixels at the top left. The sky has a red of 115 and a blue
    // of 242, so it counts neither as white nor as dark.
    auto inPanel = [](const engine::RgbaImage& image, bool (*match)(const engine::RgbaImage::Pixel&)) {
        int count = 0;
        for (int y = 10; y < 110; ++y) {
            for (int x = 10; x < 300; ++x) count += match(image.At(x, y));
        }
        return count;
    };
    auto white = [](const engine::RgbaImage::Pixel& p) { return p.r > 230 && p.g > 230 && p.b > 230; };
    auto dark = [](const engine::RgbaImage::Pixel& p) { return p.b < 120; };
    EXPECT_EQ(inPanel(Shoot(), white), 0);
    renderer->SetDebugOverlay(true);
    const engine::RgbaImage shown = Shoot();
    EXPECT_GT(inPanel(shown, white), 300) << "the lines of text";
    EXPECT_GT(inPanel(shown, dark), 10000) << "the panel behind them";
    renderer->SetDebugOverlay(false);
    EXPECT_TRUE(IsSky(Shoot().At(20, 20)));
}

TEST_F(WorldTest, MainCameraShowsTheLiveVirtualCamera) {
    SpawnMesh("Target", meshes().Box(), {20.0f, 1.0f, 20.0f}, Vec3(1.0f), red);
    // A blend time of 0 makes the camera cut to the virtual camera at once, so a single frame is
    // enough. From its own starting place the camera would not have the target in the middle of
    // the picture.
    camera->gameObject().AddComponent<engine::CameraBrain>(
        engine::CameraBrain::Settings{.defaultBlendTime = 0.0f});
    engine::GameObject& rig = Spawn("Virtual Camera");
    rig.transform().SetPosition({20.0f, 1.0f, 14.0f});  // 6 units in front of the target, looking at it
    engine::GameObject& target = Spawn("Look Target");
    target.transform().SetPosition({20.0f, 1.0f, 20.0f});
    rig.AddComponent<engine::VirtualCamera>().SetLookAt(&target.transform());
    const engine::RgbaImage image = Shoot();
    EXPECT_TRUE(IsReddish(image.At(270, 480))) << "the target in the middle of the picture";
}

TEST_F(WorldTest, PictureFollowsTheScreenSize) {
    engine().screen() = {270, 480};
    const engine::RgbaImage image = Shoot();
    EXPECT_EQ(image.width, 270);
    EXPECT_EQ(image.height, 480);
    EXPECT_TRUE(IsSky(image.At(135, 1)));

    // A size the driver cannot make draws nothing, says so once, and the next good size draws again.
    engine::LogCapture log;
    engine().screen() = {1 << 20, 16};
    EXPECT_TRUE(Shoot().empty());
    Step();
    EXPECT_EQ(log.Count("cannot draw"), 1u);
    engine().screen() = {100, 200};
    EXPECT_EQ(Shoot().width, 100);
}

}  // namespace
