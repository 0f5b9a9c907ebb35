/*
 * Checks the glyph atlas through its public answers: the quads it returns, its pixels, its size
 * and its generation counter. A test gets a glyph number by shaping one character, asks the atlas
 * for that glyph and turns the returned texture coordinates back into a pixel rectangle to read
 * what was baked there. The tests hold the returned references across later Glyph calls, so
 * entries have to stay at their address and follow the atlas as it grows. The faces come from one
 * shared font library, while a new atlas is built for each test.
 */
#include "engine/text/GlyphAtlas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "tests/engine/text/TextFonts.h"

namespace {

using engine::AtlasGlyph;
using engine::GlyphAtlas;
using tests::DefaultFaceFor;
using tests::DefaultFonts;
using tests::Shaped;

struct PixelRect {
    int x, y, width, height;
    // Edges are half open, so rectangles that only touch do not overlap: x 0 with width 10 and x
    // 10 share no pixel.
    bool Overlaps(const PixelRect& other) const {
        return x < other.x + other.width && other.x < x + width && y < other.y + other.height &&
               other.y < y + height;
    }
};

// Multiplies by the atlas size at the time of the call. After a growth the same rectangle comes
// out only if the glyph's v0 and v1 were rescaled: row 64 is v 0.25 at height 256 but 0.125 at
// 512. Rounding takes up the float error of the division.
PixelRect RectOf(const GlyphAtlas& atlas, const AtlasGlyph& glyph) {
    const auto w = static_cast<float>(atlas.width());
    const auto h = static_cast<float>(atlas.height());
    return {static_cast<int>(std::lround(glyph.u0 * w)), static_cast<int>(std::lround(glyph.v0 * h)),
            static_cast<int>(std::lround((glyph.u1 - glyph.u0) * w)),
            static_cast<int>(std::lround((glyph.v1 - glyph.v0) * h))};
}

// Copies the glyph's rows out one after another without gaps, so pixel (x, y) of the result is at
// y * rect.width + x. The copy stays as it was when the atlas changes, which lets a test compare
// before and after.
std::vector<uint8_t> PixelsOf(const GlyphAtlas& atlas, const AtlasGlyph& glyph) {
    const PixelRect rect = RectOf(atlas, glyph);
    std::vector<uint8_t> pixels;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        const auto row = atlas.pixels().begin() + static_cast<ptrdiff_t>(y) * atlas.width();
        pixels.insert(pixels.end(), row + rect.x, row + rect.x + rect.width);
    }
    return pixels;
}

// Compares floats exactly, which works because a glyph answered with the box carries the very same
// numbers as the box.
bool SameQuad(const AtlasGlyph& a, const AtlasGlyph& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom && a.u0 == b.u0 &&
           a.v0 == b.v0 && a.u1 == b.u1 && a.v1 == b.v1;
}

// Takes the first glyph of a one-character line, so the character must shape to at least one
// glyph. The language matters for Han characters, which may come from a different face per
// language.
uint32_t GlyphOf(char32_t c, const char* language) {
    return Shaped(DefaultFonts(), std::u32string(1, c), language)[0].glyph;
}

TEST(GlyphAtlasTest, GrowingKeepsEveryPlacedGlyph) {
    GlyphAtlas atlas(DefaultFonts());
    const uint16_t japanese = DefaultFaceFor("Hani", "ja");
    const AtlasGlyph& first = atlas.Glyph(japanese, GlyphOf(U'語', "ja"));
    const std::vector<uint8_t> firstPixels = PixelsOf(atlas, first);
    const int startHeight = atlas.height();

    // Han glyphs of the face, until the atlas has doubled twice.
    std::vector<const AtlasGlyph*> placed{&first};
    // Glyph numbers stand in for characters here, so no shaping is needed. The upper bound turns
    // an atlas that never grows into a failure instead of an endless loop.
    for (uint32_t glyph = 20000; atlas.height() < startHeight * 4; ++glyph) {
        ASSERT_LT(glyph, 30000u) << "the atlas never grew";
        const AtlasGlyph& added = atlas.Glyph(japanese, glyph);
        // Glyphs without pixels have an empty rectangle and would say nothing about overlap.
        if (added.u1 > added.u0) placed.push_back(&added);
    }
    // first was returned before the growth, so this covers both the copied pixels and the
    // coordinates behind the old reference.
    EXPECT_EQ(PixelsOf(atlas, first), firstPixels);
    for (size_t i = 0; i < placed.size(); ++i) {
        const PixelRect rect = RectOf(atlas, *placed[i]);
        ASSERT_LE(rect.x + rect.width, atlas.width());
        ASSERT_LE(rect.y + rect.height, atlas.height());
        for (size_t j = i + 1; j < placed.size(); ++j) {
            ASSERT_FALSE(rect.Overlaps(RectOf(atlas, *placed[j]))) << i << " and " << j;
        }
    }
    EXPECT_EQ(atlas.pixels().size(), static_cast<size_t>(atlas.width()) * atlas.height());
}

TEST(GlyphAtlasTest, GenerationChangesOnlyWithThePixels) {
    GlyphAtlas atlas(DefaultFonts());
    const uint64_t start = atlas.generation();
    const AtlasGlyph& space = atlas.Glyph(0, GlyphOf(U' ', "en"));
    EXPECT_EQ(space.right, space.left);  // nothing to draw
    EXPECT_EQ(atlas.generation(), start);
    atlas.Glyph(0, GlyphOf(U'W', "en"));
    const uint64_t afterW = atlas.generation();
    EXPECT_NE(afterW, start);
    // A second request for the same glyph must be answered from what is already baked, without
    // touching the pixels.
    atlas.Glyph(0, GlyphOf(U'W', "en"));
    EXPECT_EQ(atlas.generation(), afterW);
}

TEST(GlyphAtlasTest, QuadsSitOnTheBaselineInEms) {
    GlyphAtlas atlas(DefaultFonts());
    const float pixel = 1.0f / GlyphAtlas::kBakePixels;
    const AtlasGlyph& h = atlas.Glyph(0, GlyphOf(U'H', "en"));
    const AtlasGlyph& g = atlas.Glyph(0, GlyphOf(U'g', "en"));
    // The quad includes the padding around the letter, so its bottom edge lies a little off the
    // baseline; three baked pixels cover that.
    EXPECT_NEAR(h.bottom, 0.0f, 3 * pixel);  // stands on the baseline
    EXPECT_GT(g.bottom, 0.15f);              // descends below it
    EXPECT_LT(h.top, -0.6f);                 // y grows downwards
    EXPECT_GT(h.top, -DefaultFonts().ascent());
    // One em is kBakePixels wide, so the quad's size in ems and its texture area must describe the
    // same number of pixels, or the letter would be drawn stretched.
    EXPECT_NEAR((h.right - h.left) * GlyphAtlas::kBakePixels, (h.u1 - h.u0) * atlas.width(), 0.01f);
    EXPECT_NEAR((h.bottom - h.top) * GlyphAtlas::kBakePixels, (h.v1 - h.v0) * atlas.height(), 0.01f);
    // The padding ring is empty and the letter is inside it.
    const PixelRect rect = RectOf(atlas, h);
    const std::vector<uint8_t> pixels = PixelsOf(atlas, h);
    int inked = 0;
    for (int y = 0; y < rect.height; ++y) {
        for (int x = 0; x < rect.width; ++x) {
            const uint8_t value = pixels[static_cast<size_t>(y * rect.width + x)];
            if (x == 0 || y == 0 || x == rect.width - 1 || y == rect.height - 1) {
                ASSERT_EQ(value, 0) << x << "," << y;
            }
            inked += value > 128;
        }
    }
    EXPECT_GT(inked, rect.width * 2);
}

TEST(GlyphAtlasTest, WhatNoFaceDrawsIsTheBox) {
    GlyphAtlas atlas(DefaultFonts());
    const AtlasGlyph& box = atlas.Glyph(engine::kNoFace, U'x');
    EXPECT_GT(box.right, box.left);
    EXPECT_GT(box.bottom, box.top);
    const std::vector<uint8_t> boxPixels = PixelsOf(atlas, box);
    EXPECT_NE(std::count(boxPixels.begin(), boxPixels.end(), 255), 0);
    EXPECT_NE(std::count(boxPixels.begin(), boxPixels.end(), 0), 0);
    const auto faces = static_cast<uint16_t>(DefaultFonts().faceCount());
    // In turn: glyph 0, a face number one past the last, and two glyph numbers beyond what the
    // faces hold.
    const std::pair<uint16_t, uint32_t> missing[] = {{0, 0}, {faces, 36}, {0, 0xFFFFFF}, {1, 0xFFFFFFFF}};
    for (const auto& [face, glyph] : missing) {
        EXPECT_TRUE(SameQuad(atlas.Glyph(face, glyph), box)) << face << " " << glyph;
    }
}

TEST(GlyphAtlasTest, AFullAtlasDrawsBoxesAndKeepsWhatItHolds) {
    engine::LogCapture log;
    GlyphAtlas atlas(DefaultFonts());
    const uint16_t korean = DefaultFaceFor("Hang", "ko");
    const AtlasGlyph& first = atlas.Glyph(0, GlyphOf(U'W', "en"));
    const std::vector<uint8_t> firstPixels = PixelsOf(atlas, first);
    const AtlasGlyph& box = atlas.Glyph(engine::kNoFace, 0);
    // The face's glyphs fill the atlas long before they run out.
    uint32_t glyph = 40000;
    // Both conditions are needed: a number the face has no glyph for also gives the box, and that
    // must not end the loop while the atlas can still grow.
    while (!SameQuad(atlas.Glyph(korean, glyph), box) || atlas.height() < GlyphAtlas::kMaxHeight) {
        ASSERT_LT(++glyph, 65000u) << "the atlas never filled";
    }
    EXPECT_TRUE(SameQuad(atlas.Glyph(korean, glyph + 1), box));
    EXPECT_EQ(atlas.height(), GlyphAtlas::kMaxHeight);
    EXPECT_EQ(PixelsOf(atlas, first), firstPixels);
    // The first Korean glyph was placed while there was room and is still served from the atlas.
    EXPECT_FALSE(SameQuad(atlas.Glyph(korean, 40000), box));
    // At least two glyphs were refused above, yet the message is logged once and not per glyph.
    EXPECT_EQ(log.Count("glyph atlas: full"), 1u);
}

}  // namespace
