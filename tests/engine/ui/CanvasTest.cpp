/*
 * Checks how a canvas is sized and placed and how points convert between screen, canvas and world.
 * The fixture's screen is 540 x 960 px and the reference size 1080 x 1920 units, so one unit is
 * 0.5 px and many expected numbers follow from that. The tests cover an overlay placed in pixels,
 * a canvas held in front of a camera, and one placed freely in the world. Taps and raycasts then
 * confirm that hit testing uses the same mapping as drawing positions.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/ui/UIFixture.h"

using engine::Vec2;
using engine::Vec3;

namespace {

class CanvasTest : public uitest::UIFixture {};

// Compares x and y apart, so a failure shows which one is off. The reported line is in here, not
// in the calling test.
void ExpectNear(Vec2 actual, Vec2 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST_F(CanvasTest, OverlayCoversTheScreenInReferenceUnits) {
    engine::Canvas& canvas = MakeCanvas();
    auto* rect = canvas.GetComponent<engine::RectTransform>();
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 0.5f);
    EXPECT_EQ(rect->rect().size(), Vec2(1080.0f, 1920.0f));
    // Half of 540 x 960: the overlay's own position is in pixels although its rect is in reference
    // units.
    EXPECT_EQ(canvas.transform().position(), Vec3(270.0f, 480.0f, 0.0f));
    // A widget's world position is its screen pixel.
    engine::RectTransform& corner = MakeRect(canvas, "corner", Vec2(0.0f), Vec2(100.0f));
    corner.SetAnchors(Vec2(1.0f), Vec2(1.0f));
    corner.SetPivot(Vec2(1.0f));
    corner.SetAnchoredPosition(Vec2(0.0f));
    ExpectNear(Vec2(corner.transform().position()), Vec2(540.0f, 960.0f));
    ExpectNear(*canvas.ScreenPointOf(corner), Vec2(540.0f, 960.0f));
}

// One screen size with the scale and canvas size it must give. The scale is the smaller of width /
// 1080 and height / 1920, and the canvas size is the screen divided by it: 1280 x 720 gives 0.375,
// and so 3413.333 x 1920.
struct ScreenCase {
    int width;
    int height;
    float scale;
    Vec2 canvasSize;
};

class CanvasScreenTest : public CanvasTest, public testing::WithParamInterface<ScreenCase> {};

TEST_P(CanvasScreenTest, ReferenceAreaAlwaysFitsAndKeepsItsAspect) {
    const ScreenCase& c = GetParam();
    // Set before the canvas is made, as no step follows that could pick up a new size.
    engine().screen() = {c.width, c.height};
    engine::Canvas& canvas = MakeCanvas();
    engine::RectTransform& top = MakeRect(canvas, "top bar", Vec2(0.0f), Vec2(0.0f, 200.0f));
    // Anchored from 0 to 1 in x, the bar adds its own size of 0 to the canvas's width, so it spans
    // any screen.
    top.SetAnchors(Vec2(0.0f, 1.0f), Vec2(1.0f, 1.0f));
    top.SetPivot(Vec2(0.5f, 1.0f));
    top.SetAnchoredPosition(Vec2(0.0f));
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), c.scale);
    ExpectNear(canvas.GetComponent<engine::RectTransform>()->rect().size(), c.canvasSize, 0.01f);
    // The bar spans the screen's width and hangs from its top edge, 200 units (200 x scale px) tall.
    const auto corners = top.WorldCorners();
    // Corner 1 is the top left and corner 3 the bottom right. On 1280 x 720 the latter lies at y =
    // 720 - 75 = 645.
    ExpectNear(Vec2(corners[1]), Vec2(0.0f, static_cast<float>(c.height)), 0.01f);
    ExpectNear(Vec2(corners[3]), Vec2(static_cast<float>(c.width), c.height - 200.0f * c.scale), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasScreenTest,
                         testing::Values(ScreenCase{540, 960, 0.5f, {1080.0f, 1920.0f}},
                                         ScreenCase{1080, 1920, 1.0f, {1080.0f, 1920.0f}},
                                         ScreenCase{540, 1200, 0.5f, {1080.0f, 2400.0f}},      // taller phone
                                         ScreenCase{1280, 720, 0.375f, {3413.333f, 1920.0f}},  // landscape
                                         ScreenCase{800, 800, 0.41666666f, {1920.0f, 1920.0f}}));

TEST_F(CanvasTest, ARootCanvasStretchedOverItsParentStillCoversExactlyTheScreen) {
    // Under a plain 100 x 100 element, stretched over it: a root canvas's size is the screen's,
    // not the screen's plus its parent's.
    engine::RectTransform& parent = engine::CreateUIObject(scene(), "parent");
    parent.SetSizeDelta(Vec2(100.0f));
    engine::RectTransform& rect = engine::CreateUIObject(scene(), "canvas", &parent.transform());
    rect.Stretch();
    engine::Canvas& canvas = rect.gameObject().AddComponent<engine::Canvas>();
    // Placement is asked for directly, as this test runs no step.
    canvas.UpdatePlacement();
    const auto corners = rect.WorldCorners();
    ExpectNear(Vec2(corners[0]), Vec2(0.0f, 0.0f));
    ExpectNear(Vec2(corners[2]), Vec2(540.0f, 960.0f));
    canvas.SetRenderMode(engine::RenderMode::WorldSpace);
    EXPECT_EQ(rect.anchorMin(), Vec2(0.0f)) << "world space gives back its own placement";
    EXPECT_EQ(rect.anchorMax(), Vec2(1.0f));
}

TEST_F(CanvasTest, ScreenResizeKeepsAnchoredPlacements) {
    engine::Canvas& canvas = MakeCanvas();
    engine::RectTransform& button = MakeRect(canvas, "button", Vec2(0.0f), Vec2(100.0f));
    button.SetAnchors(Vec2(0.0f), Vec2(0.0f));
    button.SetAnchoredPosition(Vec2(80.0f, 90.0f));
    engine().screen() = {540, 1200};
    // The step lets the canvas see the new size. The width still limits the scale, min(540 / 1080,
    // 1200 / 1920) = 0.5, so 80 and 90 units stay 40 and 45 px from the bottom left.
    Step();
    EXPECT_EQ(button.anchoredPosition(), Vec2(80.0f, 90.0f));
    ExpectNear(Vec2(button.transform().position()), Vec2(40.0f, 45.0f));
}

TEST_F(CanvasTest, CameraCanvasFillsTheViewAtItsPlaneDistance) {
    engine::Canvas& canvas = MakeCanvas();
    engine::Camera& camera = MakeCamera(Vec3(1.0f, 2.0f, -5.0f), Vec3(0.0f, 30.0f, 0.0f));
    canvas.SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
    canvas.SetWorldCamera(&camera);
    canvas.SetPlaneDistance(1.0f);
    // The centre lies plane distance 1 along the view direction, whatever the camera's turn.
    const Vec3 expectedCentre = camera.transform().position() + camera.transform().forward();
    EXPECT_LT(glm::distance(canvas.transform().position(), expectedCentre), 1e-5f);

    engine::RectTransform& element = MakeRect(canvas, "element", Vec2(200.0f, -300.0f), Vec2(100.0f));
    // Element pivot to screen and back.
    const Vec2 screen = *canvas.ScreenPointOf(element);
    ExpectNear(screen, Screen(Vec2(200.0f, -300.0f)), 0.01f);
    // 10 and 5 px are 20 and 10 units at scale 0.5, counted from the element's pivot.
    ExpectNear(*canvas.ScreenPointToLocalPoint(element, screen + Vec2(10.0f, 5.0f)), Vec2(20.0f, 10.0f),
               0.01f);
    // The canvas corners land on the screen corners, as the camera itself projects them.
    const auto corners = canvas.GetComponent<engine::RectTransform>()->WorldCorners();
    ExpectNear(*canvas.WorldToScreenPoint(corners[0]), Vec2(0.0f), 0.01f);
    ExpectNear(*canvas.WorldToScreenPoint(corners[2]), Vec2(540.0f, 960.0f), 0.01f);
    ExpectNear(Vec2(camera.WorldToScreenPoint(corners[2])), Vec2(540.0f, 960.0f), 0.01f);
    ExpectNear(Vec2(camera.WorldToScreenPoint(element.transform().position())), screen, 0.01f);

    // Without a camera a camera canvas is an overlay.
    canvas.SetWorldCamera(nullptr);
    EXPECT_TRUE(canvas.drawsAsOverlay());
    ExpectNear(*canvas.ScreenPointOf(element), Screen(Vec2(200.0f, -300.0f)));
}

TEST_F(CanvasTest, CameraCanvasElementsAreHitThroughTheCamera) {
    engine::Canvas& canvas = MakeCanvas();
    engine::Camera& camera = MakeCamera(Vec3(0.0f, 10.0f, 0.0f), Vec3(90.0f, 0.0f, 0.0f));  // looking down
    camera.SetOrthographic(true, 3.0f);
    canvas.SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
    canvas.SetWorldCamera(&camera);
    canvas.SetPlaneDistance(1.0f);
    int clicks = 0;
    MakeButton(canvas, "button", Vec2(-300.0f, 500.0f), Vec2(200.0f, 100.0f), &clicks);
    // Half the button is 100 x 50 units, so an offset of 90, 40 is inside and 110, 0 outside.
    Tap(Screen(Vec2(-300.0f, 500.0f) + Vec2(90.0f, 40.0f)));
    EXPECT_EQ(clicks, 1);
    Tap(Screen(Vec2(-300.0f, 500.0f) + Vec2(110.0f, 0.0f)));
    EXPECT_EQ(clicks, 1);
}

TEST_F(CanvasTest, WorldSpaceCanvasFollowsItsTransformAndIsHitThroughTheMainCamera) {
    engine::RectTransform& root = engine::CreateUIObject(scene(), "counter");
    root.SetSizeDelta(Vec2(200.0f, 100.0f));
    // 200 x 100 units at 0.01 make a counter 2 x 1 world units large.
    root.transform().SetLocalScale(Vec3(0.01f));
    root.transform().SetPosition(Vec3(0.0f, 5.0f, 10.0f));
    auto& canvas = root.gameObject().AddComponent<engine::Canvas>();
    canvas.SetRenderMode(engine::RenderMode::WorldSpace);
    auto& image = root.gameObject().AddComponent<engine::Image>();
    (void)image;
    EXPECT_EQ(root.rect().size(), Vec2(200.0f, 100.0f));  // not driven by the screen
    // The test has made no camera yet, so there is none to cast a ray through and nothing is hit.
    EXPECT_TRUE(events().RaycastAll(Vec2(270.0f, 480.0f)).empty());

    engine::Camera& camera = MakeCamera(Vec3(0.0f, 5.0f, 0.0f), Vec3(0.0f), engine::Camera::kMainCameraTag);
    EXPECT_EQ(canvas.eventCamera(), &camera);
    const auto hits = events().RaycastAll(Vec2(270.0f, 480.0f));  // screen centre looks at the counter
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_LT(glm::distance(hits[0].worldPosition, Vec3(0.0f, 5.0f, 10.0f)), 1e-3f);
    EXPECT_TRUE(events().RaycastAll(Vec2(10.0f, 10.0f)).empty());
    // Its own event camera, when set, wins over the main camera.
    engine::Camera& side = MakeCamera(Vec3(0.0f, 5.0f, 20.0f), Vec3(0.0f, 180.0f, 0.0f));
    canvas.SetWorldCamera(&side);
    EXPECT_EQ(canvas.eventCamera(), &side);
    // This camera looks back at the counter from z = 20, so the image is hit from its other side
    // too.
    EXPECT_EQ(events().RaycastAll(Vec2(270.0f, 480.0f)).size(), 1u);
}

TEST_F(CanvasTest, ConversionsBetweenCameraAndScreenRoundTrip) {
    engine::CameraView camera;
    camera.position = Vec3(3.0f, 4.0f, -2.0f);
    camera.rotation = engine::QuatFromEuler(Vec3(20.0f, -40.0f, 5.0f));
    // Perspective rays fan out from the eye while orthographic ones run parallel, so each kind
    // needs its own check.
    for (bool orthographic : {false, true}) {
        camera.orthographic = orthographic;
        for (Vec2 point : {Vec2(0.0f), Vec2(540.0f, 960.0f), Vec2(123.0f, 777.0f)}) {
            const engine::Ray ray = engine::ScreenPointToRay(camera, point, Vec2(540.0f, 960.0f));
            // The depth of 17 is arbitrary: a point anywhere along the ray has to project back to
            // the same pixel.
            const Vec3 far = ray.origin + ray.direction * 17.0f;
            ExpectNear(*engine::WorldToScreenPoint(camera, far, Vec2(540.0f, 960.0f)), point, 0.01f);
        }
    }
    camera.orthographic = false;
    // One unit behind a perspective camera there is no screen point, so the result is empty and
    // not a mirrored pixel.
    EXPECT_FALSE(engine::WorldToScreenPoint(camera, camera.position - camera.rotation * Vec3(0, 0, 1),
                                            Vec2(540.0f, 960.0f)));
}

}  // namespace
