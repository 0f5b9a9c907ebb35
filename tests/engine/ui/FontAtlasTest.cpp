/*
 * Checks a font atlas loaded from the default font: which code points it covers, what its metrics
 * mean and whether glyph coordinates land on drawn pixels. The fixture's tests share one read-only
 * atlas through a static pointer, loaded before the first of them and deleted after the last. Load
 * failures are tested without the fixture.
 */
#include "engine/ui/FontAtlas.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class FontAtlasTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        // After release() the suite owns the raw pointer, so TearDownTestSuite has to delete it.
        s_atlas = engine::FontAtlas::Load(engine::kDefaultFontPath, &error).release();
        ASSERT_NE(s_atlas, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete s_atlas;
        s_atlas = nullptr;
    }
    static const engine::FontAtlas* s_atlas;
};
const engine::FontAtlas* FontAtlasTest::s_atlas = nullptr;

TEST_F(FontAtlasTest, CoversTheGlossaryScriptsAndBoxesTheRest) {
    for (char32_t code :
         {U'A', U'é', U'ß', U'ğ', U'İ', U'ș', U'Ω', U'ά', U'Ж', U'ё', U'€', U'…', U'“', U'≡', U'↻', U'✓'}) {
        EXPECT_TRUE(s_atlas->Covers(code)) << static_cast<uint32_t>(code);
    }
    // An uncovered code point must fall back to this glyph, recognised below by its left edge and
    // advance.
    const engine::GlyphMetrics& box = s_atlas->Glyph(U'□');
    for (char32_t code : {U'あ', U'中', U'한', U'ب', char32_t{0x10FFFF}}) {
        EXPECT_FALSE(s_atlas->Covers(code)) << static_cast<uint32_t>(code);
        EXPECT_EQ(s_atlas->Glyph(code).u0, box.u0);
        EXPECT_EQ(s_atlas->Glyph(code).advance, box.advance);
    }
}

TEST_F(FontAtlasTest, MetricsAreInEms) {
    EXPECT_GT(s_atlas->Glyph(U'W').advance, s_atlas->Glyph(U'i').advance);
    EXPECT_GT(s_atlas->Glyph(U'i').advance, 0.15f);
    EXPECT_LT(s_atlas->Glyph(U'W').advance, 1.2f);
    const engine::GlyphMetrics& space = s_atlas->Glyph(U' ');
    EXPECT_GT(space.advance, 0.2f);
    EXPECT_GT(s_atlas->ascent(), 0.7f);
    EXPECT_GT(s_atlas->descent(), 0.1f);
    EXPECT_NEAR(s_atlas->lineHeight(), s_atlas->ascent() + s_atlas->descent(), 0.05f);
    // A capital stands on the baseline and reaches up by most of an em.
    const engine::GlyphMetrics& h = s_atlas->Glyph(U'H');
    EXPECT_NEAR(h.bottom, 0.0f, 0.05f);
    // Negative because y grows downwards from the baseline in glyph metrics.
    EXPECT_LT(h.top, -0.6f);
}

TEST_F(FontAtlasTest, GlyphsAreRasterisedWhereTheirCoordinatesPoint) {
    const engine::GlyphMetrics& glyph = s_atlas->Glyph(U'Ж');
    // Texture coordinates are fractions of the atlas, so multiplying by its size gives pixel
    // bounds.
    const int x0 = static_cast<int>(glyph.u0 * s_atlas->width());
    const int x1 = static_cast<int>(glyph.u1 * s_atlas->width());
    const int y0 = static_cast<int>(glyph.v0 * s_atlas->height());
    const int y1 = static_cast<int>(glyph.v1 * s_atlas->height());
    ASSERT_GT(x1, x0);
    ASSERT_GT(y1, y0);
    int inked = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x)
            inked += s_atlas->pixels()[static_cast<size_t>(y) * s_atlas->width() + x] > 128;
    }
    // A box of 20 x 30 pixels, for example, needs more than 60 of them brighter than 128.
    EXPECT_GT(inked, (x1 - x0) * (y1 - y0) / 10);
}

TEST(FontAtlasLoadTest, MissingOrBrokenFileSaysWhy) {
    std::string error;
    EXPECT_EQ(engine::FontAtlas::Load("/nonexistent/font.ttf", &error), nullptr);
    EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
    // Plain text on Linux, so here the content is at fault and the message must name the expected
    // format.
    EXPECT_EQ(engine::FontAtlas::Load("/etc/hostname", &error), nullptr);
    EXPECT_NE(error.find("TrueType"), std::string::npos);
}

}  // namespace
