#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/RenderScaleControl.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/gl/GlSceneFixture.h"

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr Color kTargetSky{0.45f, 0.70f, 0.95f, 1.0f};
constexpr Color kBadgeOrange{1.0f, 0.55f, 0.1f, 1.0f};

// Where the picture is drawn and at what scale: a lit, shadowed world with an overlay badge.
class RenderTargetTest : public gltest::GlSceneFixture {
protected:
    void SetUp() override {
        GlSceneFixture::SetUp();
        if (IsSkipped()) return;
        camera = &SpawnCamera({0.0f, 3.0f, -6.0f}, {0.0f, 0.5f, 0.0f}, kTargetSky);
        SpawnSun({0.5f, -1.0f, 0.4f}).SetShadows(true);
        SpawnMesh("Ground", meshes().Box(), {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f},
                  MakeMaterial("Green", {0.4f, 0.8f, 0.4f, 1}))
            .SetShadowCasting(false);
        SpawnMesh("Box", meshes().Box(), {0.0f, 0.6f, 0.0f}, Vec3(1.2f),
                  MakeMaterial("Grey", {0.5f, 0.5f, 0.5f, 1}));
        engine::RectTransform& canvas = engine::CreateUIObject(scene(), "Canvas");
        canvas.gameObject().AddComponent<engine::Canvas>();
        engine::RectTransform& badge = engine::CreateUIObject(scene(), "Badge", &canvas.transform());
        badge.SetSizeDelta({301.0f, 203.0f});  // odd sizes: edges between the pixels of a half-size picture
        badge.SetAnchoredPosition({-251.0f, 601.0f});
        badge.gameObject().AddComponent<engine::Image>().SetColor(kBadgeOrange);
    }

    void UseRenderer(bool intoWindow, float scale) {
        renderer.reset();
        engine::RenderSettings settings;
        settings.intoWindow = intoWindow;
        settings.renderScale = scale;
        renderer = std::make_unique<engine::GlRenderer>(engine(), settings);
    }

    // Pixels whose colour differs by more than tolerance in a channel, within the rows and columns
    // given (the whole picture by default).
    static int Differing(const engine::RgbaImage& a, const engine::RgbaImage& b, int tolerance, int left = 0,
                         int top = 0, int right = 1 << 20, int bottom = 1 << 20) {
        int count = 0;
        for (int y = top; y < std::min(bottom, a.height); ++y) {
            for (int x = left; x < std::min(right, a.width); ++x) {
                const auto p = a.At(x, y);
                const auto q = b.At(x, y);
                if (std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance ||
                    std::abs(p.b - q.b) > tolerance)
                    ++count;
            }
        }
        return count;
    }

    engine::Camera* camera = nullptr;
};

TEST_F(RenderTargetTest, DrawnIntoTheWindowThePictureIsTheOffScreenOne) {
    const engine::RgbaImage offScreen = Shoot();
    UseRenderer(true, 1.0f);
    const engine::RgbaImage window = Shoot();
    ASSERT_EQ(window.width, offScreen.width);
    ASSERT_EQ(window.height, offScreen.height);
    // The window's colour buffer may round a blend a step apart from the off-screen one.
    EXPECT_EQ(Differing(window, offScreen, 1), 0);
    EXPECT_FLOAT_EQ(renderer->stats().renderScale, 1.0f);
}

TEST_F(RenderTargetTest, BelowFullScaleTheWorldIsStretchedAndTheUiStaysSharp) {
    const engine::RgbaImage full = Shoot();
    // The badge: 150.5 x 101.5 pixels about (144.5, 179.5) from the top-left of a 540 x 960 screen.
    const int badgeLeft = 60, badgeTop = 120, badgeRight = 230, badgeBottom = 240;
    for (const bool intoWindow : {false, true}) {
        UseRenderer(intoWindow, 0.5f);
        const engine::RgbaImage half = Shoot();
        ASSERT_EQ(half.width, full.width);
        ASSERT_EQ(half.height, full.height);
        EXPECT_FLOAT_EQ(renderer->stats().renderScale, 0.5f) << intoWindow;
        // Drawn smaller: the world's edges move and soften, its surfaces keep their colours.
        EXPECT_GT(Differing(half, full, 8), 200) << intoWindow;
        const Vec3 onTheBox{0.0f, 1.2f, 0.0f};
        const auto a = PixelAt(half, *camera, onTheBox);
        const auto b = PixelAt(full, *camera, onTheBox);
        EXPECT_NEAR(a.r, b.r, 3) << intoWindow;
        EXPECT_NEAR(a.g, b.g, 3) << intoWindow;
        // The UI is drawn at full size over it: the badge and its edges are as at full scale.
        EXPECT_EQ(Differing(half, full, 0, badgeLeft, badgeTop, badgeRight, badgeBottom), 0) << intoWindow;
    }
}

TEST_F(RenderTargetTest, SlowFramesLowerTheAutomaticScaleAndAFixedOneStays) {
    struct Case {
        float setting;
        bool lowered;
    };
    for (const Case& c : {Case{0.0f, true}, Case{1.0f, false}, Case{0.8f, false}}) {
        UseRenderer(true, c.setting);
        renderer->SetFrameBudget(1.0 / 60.0);
        const float before = renderer->renderScale();
        // Frames whose cost is their pixels: a smaller picture is cheaper.
        for (int i = 0; i < 4 * engine::RenderScaleControl::kWindow; ++i) {
            const float scale = renderer->renderScale();
            renderer->SetFrameTime(0.040 * scale * scale);
        }
        const float after = renderer->renderScale();
        if (c.lowered) {
            EXPECT_LT(after, before);
            EXPECT_GE(after, engine::RenderScaleControl::kLowest);
        } else {
            EXPECT_FLOAT_EQ(after, c.setting);
        }
        Shoot();
        EXPECT_NEAR(renderer->stats().renderScale, after, 1.0f / 960.0f) << c.setting;
    }
}

}  // namespace
