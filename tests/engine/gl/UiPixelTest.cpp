/*
 * Draws small UI scenes through the engine's GL renderer and checks the pixels that come back,
 * with a few tests that look at text shaping and line layout directly. The fixture spawns a camera
 * with a plain background and an overlay canvas; helpers hang rects and images below a parent, and
 * Shoot() renders a frame and hands it back as an image. Expected colours are probed in the
 * canvas's 1080 x 1920 reference units, which At() turns into image pixels. Text is judged by
 * counting or comparing dark samples, so no stored pictures are needed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "tests/engine/gl/GlSceneFixture.h"

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {

// Several labels are drawn straight onto this background, so it has to stay brighter than the
// luminance of 80 below which InkMask counts a sample as ink.
constexpr Color kUiSky{0.45f, 0.70f, 0.95f, 1.0f};
constexpr Color kOrange{1.0f, 0.55f, 0.1f, 1.0f};

// A 540 x 960 screen: the 1080 x 1920 reference at half size, with an overlay canvas.
class UiPixelTest : public gltest::GlSceneFixture {
protected:
    void SetUp() override {
        GlSceneFixture::SetUp();
        // A skip in the base SetUp only leaves that function, so this one has to return by itself.
        // The two pointers then stay null, which does no harm because gtest does not run the body
        // of a skipped test.
        if (IsSkipped()) return;
        camera = &SpawnCamera({0.0f, 1.0f, -5.0f}, {0.0f, 1.0f, 0.0f}, kUiSky);
        canvas = MakeCanvas("Canvas");
    }

    engine::Canvas* MakeCanvas(const std::string& name) {
        engine::RectTransform& rect = engine::CreateUIObject(scene(), name);
        return &rect.gameObject().AddComponent<engine::Canvas>();
    }

    // Size and position are in the parent's own units, with the position measured from the
    // parent's centre. The new object becomes a child of the parent, so it moves, fades, clips and
    // deactivates with it.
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

public:
    // The image pixel under a reference point of the overlay canvas (its centre is the origin).
    static engine::RgbaImage::Pixel At(const engine::RgbaImage& image, Vec2 reference) {
        // Half a pixel per reference unit holds only for the 540 x 960 screen; tests that change
        // the screen size must index the image themselves. Screen y grows upwards while image rows
        // grow downwards, hence the flip: reference (0, -300) is screen (270, 330), which is row
        // 960 - 1 - 330 = 629.
        const Vec2 screen = Vec2(270.0f, 480.0f) + reference * 0.5f;
        return image.At(static_cast<int>(screen.x), image.height - 1 - static_cast<int>(screen.y));
    }

protected:
    // The tolerance is in steps of an 8-bit channel and absorbs rounding: a green of 0.55 is
    // 140.25, so 139 to 142 pass. Alpha is not compared.
    static void ExpectColor(const engine::RgbaImage::Pixel& pixel, Color color, int tolerance = 2) {
        EXPECT_NEAR(pixel.r, color.r * 255.0f, tolerance);
        EXPECT_NEAR(pixel.g, color.g * 255.0f, tolerance);
        EXPECT_NEAR(pixel.b, color.b * 255.0f, tolerance);
    }

    engine::Camera* camera = nullptr;
    engine::Canvas* canvas = nullptr;
};

TEST_F(UiPixelTest, ButtonColourTextInkAndThePressedState) {
    // The button covers x from -320 to 320 and y from -400 to -200. The probe at (-318, -398) is
    // two units inside that rectangle's corner, where a radius of 60 leaves background, while
    // (-300, -300) lies on the straight part of the left edge and must be filled.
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
    // A step of two units is one pixel on this screen, so no pixel is counted twice. The range
    // stays 10 units inside the panel at the sides and 20 at top and bottom, which keeps
    // background out of both counts.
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
    // The pointer takes screen pixels from the bottom left, not reference units: 300 units below
    // the centre are 150 pixels, so the button's centre is at y = 330. The button has to be held
    // while the next frame is drawn, and the release shows only in the frame after it.
    input.PointerDown({270.0f, 480.0f - 150.0f});
    const auto pressed = At(Shoot(), {0.0f, -300.0f});
    ExpectColor(pressed, {kOrange.r * 0.78f, kOrange.g * 0.78f, kOrange.b * 0.78f, 1.0f});
    input.PointerUp({270.0f, 480.0f - 150.0f});
    ExpectColor(At(Shoot(), {0.0f, -300.0f}), kOrange);
}

TEST_F(UiPixelTest, ResizedScreenKeepsTheLayoutOfTheReferenceResolution) {
    // The image spans x from -540 to -240 and y from 660 to 960, flush with the top left corner.
    // At a quarter of the reference size its 300 units become 75 pixels, so pixel 70 is still
    // orange and pixel 80 is background.
    MakeImage(*canvas, "Corner", {-390.0f, 810.0f}, {300.0f, 300.0f}, kOrange);  // top left of 1080 x 1920
    engine().screen() = {270, 480};  // a quarter of the reference size
    const engine::RgbaImage image = Shoot();
    ASSERT_EQ(image.width, 270);
    ExpectColor(image.At(10, 10), kOrange);
    ExpectColor(image.At(70, 70), kOrange);
    ExpectColor(image.At(80, 80), kUiSky);
}

TEST_F(UiPixelTest, TextLaysOutWithTheFontItIsDrawnWith) {
    const engine::TextShaper& shaper = engine().Get<engine::FontMetricsProvider>().shaper();
    std::vector<engine::ShapedGlyph> glyphs;
    // The two letters differ strongly in width in a proportional font, so an advance ratio above
    // 1.5 rules out metrics that give every character the same width.
    shaper.Shape(U"Wi", "en", glyphs);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_NE(glyphs[0].face, engine::kNoFace);
    EXPECT_GT(glyphs[0].advance, 1.5f * glyphs[1].advance);
    EXPECT_NEAR(shaper.lineHeight() * 100.0f, 116.4f, 1.0f);  // DejaVu Sans, as before
}

// Dark ink in a rectangle of reference units, sampled every two units.
std::vector<bool> InkMask(const engine::RgbaImage& image, engine::Rect area) {
    std::vector<bool> mask;
    for (float y = area.y; y < area.y + area.height; y += 2.0f)
        for (float x = area.x; x < area.x + area.width; x += 2.0f)
            mask.push_back(gltest::Luminance(UiPixelTest::At(image, {x, y})) < 80.0f);
    return mask;
}

struct ScriptLabel {
    const char* language;
    const char* text;
    const char* other;  // as long, other characters: boxes would look the same
};

TEST_F(UiPixelTest, JapaneseAndArabicLabelsDrawTheirOwnGlyphs) {
    const ScriptLabel labels[] = {{"ja", "日本語のテキスト", "東京都の夜空と海"},
                                  {"ar", "مرحبا بالعالم", "كتاب جميل جدا"}};
    for (const ScriptLabel& script : labels) {
        SCOPED_TRACE(script.language);
        // The language is set before the label gets its text, so that both layout and drawing
        // choose faces for this script.
        engine().Get<engine::FontMetricsProvider>().SetLanguage(script.language);
        auto& label = MakeRect(*canvas, "Label", {0.0f, 0.0f}, {1000.0f, 200.0f})
                          .gameObject()
                          .AddComponent<engine::Text>();
        label.SetFontSize(96.0f);
        label.SetAlignment(engine::TextAnchor::MiddleCenter);
        label.SetColor({0.0f, 0.0f, 0.0f, 1.0f});
        const engine::Rect area{-500.0f, -100.0f, 1000.0f, 200.0f};
        std::vector<std::vector<bool>> masks;
        // Both texts go through the same label with the same size and alignment, so a difference
        // between the masks comes from the characters alone. Layout() is checked first: a glyph
        // number of 0 is the font's "missing" box, which would also leave ink and pass the count
        // below.
        for (const char* text : {script.text, script.other}) {
            label.SetText(text);
            for (const engine::GlyphBox& glyph : label.Layout().glyphs) {
                EXPECT_NE(glyph.face, engine::kNoFace);
                EXPECT_NE(glyph.glyph, 0u) << "code point " << glyph.index << " has no glyph";
            }
            masks.push_back(InkMask(Shoot(), area));
            EXPECT_GT(std::count(masks.back().begin(), masks.back().end(), true), 400) << text;
        }
        size_t differing = 0;
        for (size_t i = 0; i < masks[0].size(); ++i) differing += masks[0][i] != masks[1][i];
        EXPECT_GT(differing, 400u) << "other characters draw other shapes";
        // The next language's label is drawn at the same place; left active, this one would add
        // its ink to both of the next masks.
        label.gameObject().SetActive(false);
    }
}

TEST_F(UiPixelTest, ARightToLeftLineReadsFromTheRight) {
    const std::u32string text = U"مرحبا";
    engine::TextStyle style;
    style.fontSize = 50.0f;
    // The layout is called without a label or a frame, and each glyph's index points back into the
    // code points of the text. In a right-to-left line those indices fall as x grows: the letter
    // with index 0 has the largest x and index 4 the smallest. Direction and alignment are
    // separate matters, so the line as a whole still begins at x = 0.
    const engine::TextLayoutResult layout =
        engine::LayoutText(text, style, engine::Rect{0.0f, 0.0f, 1000.0f, 100.0f},
                           engine().Get<engine::FontMetricsProvider>().shaper(), "ar");
    ASSERT_FALSE(layout.glyphs.empty());
    const auto rightmost = std::max_element(layout.glyphs.begin(), layout.glyphs.end(),
                                            [](auto& a, auto& b) { return a.box.x < b.box.x; });
    const auto leftmost = std::min_element(layout.glyphs.begin(), layout.glyphs.end(),
                                           [](auto& a, auto& b) { return a.box.x < b.box.x; });
    EXPECT_EQ(rightmost->index, 0u) << "the first letter on the right";
    EXPECT_EQ(leftmost->index, text.size() - 1);
    EXPECT_FLOAT_EQ(leftmost->box.x, 0.0f) << "aligned to the left as asked";
}

TEST_F(UiPixelTest, AWrappedLineOfAnArabicParagraphThatStartsWithALatinWordStillReadsFromTheRight) {
    const engine::TextShaper& shaper = engine().Get<engine::FontMetricsProvider>().shaper();
    engine::TextStyle style;
    style.fontSize = 50.0f;
    style.wrap = false;
    // Adds up the glyph widths of a text set on a single line. The style is captured by reference,
    // so both measurements are taken before wrapping is switched on further down.
    auto width = [&](const std::u32string& text) {
        float sum = 0.0f;
        for (const auto& glyph :
             engine::LayoutText(text, style, engine::Rect{0.0f, 0.0f, 1000.0f, 100.0f}, shaper, "ar").glyphs)
            sum += glyph.box.width;
        return sum;
    };
    // The box holds "Zephra سلام" but not "مرحبا Zephra": the second line starts with the Latin word.
    const std::u32string text = U"مرحبا Zephra سلام";
    // The extra unit keeps rounding from breaking the two words that are meant to fit. The
    // assertion below then makes sure that the first two words do not fit, which forces the break
    // in front of the Latin word.
    const float box = width(U"Zephra سلام") + 1.0f;
    ASSERT_GT(width(U"مرحبا Zephra"), box);
    style.wrap = true;
    const engine::TextLayoutResult layout =
        engine::LayoutText(text, style, engine::Rect{0.0f, 0.0f, box, 200.0f}, shaper, "ar");
    ASSERT_EQ(layout.lineCount, 2);
    const size_t latin = text.find(U'Z');
    float latinX = 0.0f;
    float arabicRight = -1.0f;
    for (const engine::GlyphBox& glyph : layout.glyphs) {
        // Lines count from 0, so this keeps the second one. The Latin word starts at index 6 and
        // the space after it is at 12, so indices above 12 belong to the last Arabic word, whose
        // right edge must not pass the Z.
        if (glyph.line != 1) continue;
        if (glyph.index == latin) latinX = glyph.box.x;
        if (glyph.index > text.find(U' ', latin))
            arabicRight = std::max(arabicRight, glyph.box.x + glyph.box.width);
    }
    EXPECT_GE(latinX, arabicRight - 0.01f) << "the line's first word, Zephra, stands on the right";
}

TEST_F(UiPixelTest, GlyphsFirstSeenInAFrameDrawInItEvenWhenTheAtlasGrows) {
    // A Latin label drawn alone first; then, in front of it in the same frame, twelve hundred
    // ideographs rasterised for the first time, which make the atlas grow.
    auto makeLabel = [&](Vec2 position, Vec2 size, float fontSize) -> engine::Text& {
        auto& label = MakeRect(*canvas, "Label", position, size).gameObject().AddComponent<engine::Text>();
        label.SetFontSize(fontSize);
        label.SetColor({0.0f, 0.0f, 0.0f, 1.0f});
        return label;
    };
    // This label fills y from 760 to 960 and the ideographs below fill -960 to 760. The two areas
    // only touch, so the second label's ink cannot change the mask of the first.
    engine::Text& latin = makeLabel({0.0f, 860.0f}, {1080.0f, 200.0f}, 96.0f);
    latin.SetText("Tap to start");
    const engine::Rect latinArea{-540.0f, 760.0f, 1080.0f, 200.0f};
    const std::vector<bool> latinAlone = InkMask(Shoot(), latinArea);

    std::string ideographs;
    for (char32_t c = 0x4E00; c < 0x4E00 + 1200; ++c) {
        // Encodes the code point as UTF-8. All of these lie between 0x800 and 0xFFFF and so take
        // three bytes, with 4, 6 and 6 bits: 0x4E00 becomes E4 B8 80.
        ideographs += static_cast<char>(0xE0 | (c >> 12));
        ideographs += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        ideographs += static_cast<char>(0x80 | (c & 0x3F));
    }
    engine().Get<engine::FontMetricsProvider>().SetLanguage("ja");
    engine::Text& cjk = makeLabel({0.0f, -100.0f}, {1080.0f, 1720.0f}, 32.0f);
    cjk.SetText(ideographs);
    const engine::GlyphAtlas& atlas = renderer->glyphAtlas();
    // Taken before the frame that rasterises the ideographs. The atlas is held by reference, so
    // the same expression after Shoot() gives the new size.
    const long areaBefore = static_cast<long>(atlas.width()) * atlas.height();
    const engine::RgbaImage image = Shoot();
    EXPECT_GT(static_cast<long>(atlas.width()) * atlas.height(), areaBefore) << "the atlas grew";
    EXPECT_EQ(InkMask(image, latinArea), latinAlone) << "glyphs placed before the growth still draw right";
    // The last glyphs were rasterised last: they are drawn, not blank.
    const auto& glyphs = cjk.Layout().glyphs;
    // Also guards the loop below, where size() - 20 is unsigned and would wrap round for a shorter
    // list.
    ASSERT_GT(glyphs.size(), 20u);
    for (size_t i = glyphs.size() - 20; i < glyphs.size(); ++i) {
        engine::Rect box = glyphs[i].box;
        box.y -= 100.0f;  // the label's centre sits 100 below the canvas's
        const std::vector<bool> ink = InkMask(image, box);
        EXPECT_GT(std::count(ink.begin(), ink.end(), true), 4) << "glyph " << i;
    }
}

TEST_F(UiPixelTest, CanvasGroupAlphaFadesItsSubtree) {
    auto& group = MakeRect(*canvas, "Group", {0.0f, 0.0f}, {400.0f, 400.0f});
    group.gameObject().AddComponent<engine::CanvasGroup>().SetAlpha(0.5f);
    MakeImage(group, "Red", {0.0f, 0.0f}, {400.0f, 400.0f}, {1.0f, 0.0f, 0.0f, 1.0f});
    const auto p = At(Shoot(), {0.0f, 0.0f});
    // Half red over the sky gives (1 + 0.45) / 2 = 0.725 in red, about 185 of 255, and half of the
    // sky's green and blue. The image itself is opaque, so the fade can only come from the group
    // above it.
    ExpectColor(p, {(1.0f + kUiSky.r) * 0.5f, kUiSky.g * 0.5f, kUiSky.b * 0.5f, 1.0f}, 3);
}

TEST_F(UiPixelTest, ScrollViewContentIsClippedToTheViewport) {
    auto& viewport = MakeImage(*canvas, "Viewport", {0.0f, 0.0f}, {400.0f, 400.0f}, {1, 1, 1, 1});
    viewport.gameObject().AddComponent<engine::RectMask2D>();
    // The content spans y from -700 to 500 and the viewport only -200 to 200. The probe at -190 is
    // just inside the mask and the one at -260 is outside it though still within the content; x =
    // 180 is beside the 300 wide content and shows the viewport's own white.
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
    // The box stands right where the camera looks, so it would fill the middle of the picture if
    // the overlay were depth-tested against the world.
    SpawnMesh("Box", meshes().Box(), {0.0f, 1.0f, 0.0f}, Vec3(2.0f),
              MakeMaterial("Grey", {0.3f, 0.3f, 0.3f, 1}));
    MakeImage(*canvas, "Badge", {0.0f, 0.0f}, {200.0f, 200.0f}, kOrange);
    ExpectColor(At(Shoot(), {0.0f, 0.0f}), kOrange);
}

}  // namespace
