#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/gl/GlSceneFixture.h"

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr Color kUiSky{0.45f, 0.70f, 0.95f, 1.0f};
constexpr Color kOrange{1.0f, 0.55f, 0.1f, 1.0f};

// A 540 x 960 screen: the 1080 x 1920 reference at half size, with an overlay canvas.
class UiPixelTest : public gltest::GlSceneFixture {
protected:
    void SetUp() override {
        GlSceneFixture::SetUp();
        if (IsSkipped()) return;
        camera = &SpawnCamera({0.0f, 1.0f, -5.0f}, {0.0f, 1.0f, 0.0f}, kUiSky);
        canvas = MakeCanvas("Canvas");
    }

    engine::Canvas* MakeCanvas(const std::string& name) {
        engine::RectTransform& rect = engine::CreateUIObject(scene(), name);
        return &rect.gameObject().AddComponent<engine::Canvas>();
    }

    engine::RectTransform& MakeRect(engine::Component& parent, const std::string& name, Vec2 position,
                                    Vec2 size) {
        engine::RectTransform& rect = engine::CreateUIObject(scene(), name, &parent.transform());
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(position);
        return rect;
    }

    engine::Image& MakeImage(engine::Component& parent, const std::string& name, Vec2 position, Vec2 size,
                             Color color) {
        auto& image = MakeRect(parent, name, position, size).gameObject().AddComponent<engine::Image>();
        image.SetColor(color);
        return image;
    }

    // The image pixel under a reference point of the overlay canvas (its centre is the origin).
    static engine::RgbaImage::Pixel At(const engine::RgbaImage& image, Vec2 reference) {
        const Vec2 screen = Vec2(270.0f, 480.0f) + reference * 0.5f;
        return image.At(static_cast<int>(screen.x), image.height - 1 - static_cast<int>(screen.y));
    }

    static void ExpectColor(const engine::RgbaImage::Pixel& pixel, Color color, int tolerance = 2) {
        EXPECT_NEAR(pixel.r, color.r * 255.0f, tolerance);
        EXPECT_NEAR(pixel.g, color.g * 255.0f, tolerance);
        EXPECT_NEAR(pixel.b, color.b * 255.0f, tolerance);
    }

    engine::Camera* camera = nullptr;
    engine::Canvas* canvas = nullptr;
};

TEST_F(UiPixelTest, ButtonColourTextInkAndThePressedState) {
    auto& button = MakeImage(*canvas, "Start", {0.0f, -300.0f}, {640.0f, 200.0f}, kOrange);
    button.SetRoundedRectangle(60.0f);
    button.gameObject().AddComponent<engine::Button>();
    auto& panel = MakeImage(*canvas, "Panel", {0.0f, 300.0f}, {900.0f, 240.0f}, {1, 1, 1, 1});
    auto& label =
        MakeRect(panel, "Label", {0.0f, 0.0f}, {900.0f, 240.0f}).gameObject().AddComponent<engine::Text>();
    label.SetText("Ünïcödé Ωμέγα Жизнь");
    label.SetFontSize(72.0f);
    label.SetAlignment(engine::TextAnchor::MiddleCenter);
    label.SetColor({0.1f, 0.1f, 0.1f, 1.0f});
    label.SetRaycastTarget(false);

    const engine::RgbaImage image = Shoot();
    ExpectColor(At(image, {0.0f, -300.0f}), kOrange);
    ExpectColor(At(image, {-318.0f, -398.0f}), kUiSky);  // outside the rounded corner
    ExpectColor(At(image, {-300.0f, -300.0f}), kOrange);

    int ink = 0;
    int paper = 0;
    for (float y = 200.0f; y < 400.0f; y += 2.0f) {  // inside the panel, in reference units
        for (float x = -440.0f; x < 440.0f; x += 2.0f) {
            const float luminance = gltest::Luminance(At(image, {x, y}));
            ink += luminance < 80.0f;
            paper += luminance > 250.0f;
        }
    }
    EXPECT_GT(ink, 300) << "the text's dark glyphs";
    EXPECT_GT(paper, ink) << "on its white panel";

    // Held down, the button shows its pressed tint.
    auto& input = engine().Get<engine::Input>();
    input.PointerDown({270.0f, 480.0f - 150.0f});
    const auto pressed = At(Shoot(), {0.0f, -300.0f});
    ExpectColor(pressed, {kOrange.r * 0.78f, kOrange.g * 0.78f, kOrange.b * 0.78f, 1.0f});
    input.PointerUp({270.0f, 480.0f - 150.0f});
    ExpectColor(At(Shoot(), {0.0f, -300.0f}), kOrange);
}

TEST_F(UiPixelTest, ResizedScreenKeepsTheLayoutOfTheReferenceResolution) {
    MakeImage(*canvas, "Corner", {-390.0f, 810.0f}, {300.0f, 300.0f}, kOrange);  // top left of 1080 x 1920
    engine().screen() = {270, 480};  // a quarter of the reference size
    const engine::RgbaImage image = Shoot();
    ASSERT_EQ(image.width, 270);
    ExpectColor(image.At(10, 10), kOrange);
    ExpectColor(image.At(70, 70), kOrange);
    ExpectColor(image.At(80, 80), kUiSky);
}

TEST_F(UiPixelTest, TextLaysOutWithTheFontItIsDrawnWith) {
    const auto& metrics = engine().Get<engine::FontMetricsProvider>().metrics();
    EXPECT_GT(metrics.Advance(U'W', 100.0f), 1.5f * metrics.Advance(U'i', 100.0f));
    EXPECT_NEAR(metrics.LineHeight(100.0f), 116.4f, 1.0f);  // DejaVu Sans
}

TEST_F(UiPixelTest, CanvasGroupAlphaFadesItsSubtree) {
    auto& group = MakeRect(*canvas, "Group", {0.0f, 0.0f}, {400.0f, 400.0f});
    group.gameObject().AddComponent<engine::CanvasGroup>().SetAlpha(0.5f);
    MakeImage(group, "Red", {0.0f, 0.0f}, {400.0f, 400.0f}, {1.0f, 0.0f, 0.0f, 1.0f});
    const auto p = At(Shoot(), {0.0f, 0.0f});
    ExpectColor(p, {(1.0f + kUiSky.r) * 0.5f, kUiSky.g * 0.5f, kUiSky.b * 0.5f, 1.0f}, 3);
}

TEST_F(UiPixelTest, ScrollViewContentIsClippedToTheViewport) {
    auto& viewport = MakeImage(*canvas, "Viewport", {0.0f, 0.0f}, {400.0f, 400.0f}, {1, 1, 1, 1});
    viewport.gameObject().AddComponent<engine::RectMask2D>();
    MakeImage(viewport, "Content", {0.0f, -100.0f}, {300.0f, 1200.0f}, {1.0f, 0.0f, 0.0f, 1.0f});
    const engine::RgbaImage image = Shoot();
    ExpectColor(At(image, {0.0f, 150.0f}), {1, 0, 0, 1});
    ExpectColor(At(image, {0.0f, -190.0f}), {1, 0, 0, 1});
    ExpectColor(At(image, {0.0f, -260.0f}), kUiSky);  // the content goes on below, hidden
    ExpectColor(At(image, {180.0f, 0.0f}), {1, 1, 1, 1});
}

TEST_F(UiPixelTest, WorldSpaceCanvasIsPartOfTheWorld) {
    canvas->gameObject().SetActive(false);
    engine::Canvas* world = MakeCanvas("Counter");
    world->SetRenderMode(engine::RenderMode::WorldSpace);
    auto& rect = *world->gameObject().GetComponent<engine::RectTransform>();
    rect.SetSizeDelta({200.0f, 100.0f});
    world->transform().SetPosition({0.0f, 1.0f, 2.0f});
    world->transform().SetLocalScale(Vec3(0.01f));  // 2 x 1 units
    MakeImage(*world, "Plate", {0.0f, 0.0f}, {200.0f, 100.0f}, kOrange);
    // A box between the camera and the left half of the plate hides it.
    SpawnMesh("Box", meshes().Box(), {-0.6f, 1.0f, 0.0f}, Vec3(0.5f),
              MakeMaterial("Grey", {0.3f, 0.3f, 0.3f, 1}));
    const engine::RgbaImage image = Shoot();
    ExpectColor(PixelAt(image, *camera, {0.6f, 1.0f, 2.0f}), kOrange);
    const auto hidden = PixelAt(image, *camera, {-0.6f, 1.0f, 2.0f});
    EXPECT_LT(hidden.r, 150);
}

TEST_F(UiPixelTest, OverlayDrawsOverTheWorld) {
    SpawnMesh("Box", meshes().Box(), {0.0f, 1.0f, 0.0f}, Vec3(2.0f),
              MakeMaterial("Grey", {0.3f, 0.3f, 0.3f, 1}));
    MakeImage(*canvas, "Badge", {0.0f, 0.0f}, {200.0f, 200.0f}, kOrange);
    ExpectColor(At(Shoot(), {0.0f, 0.0f}), kOrange);
}

}  // namespace
