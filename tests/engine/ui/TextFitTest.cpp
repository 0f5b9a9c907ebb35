#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "tests/engine/ui/UIFixture.h"

using engine::TextAnchor;
using engine::Vec2;

namespace {

constexpr float kTolerance = 1e-3f;

// Fixed metrics: a code point advances 0.6 x the size, lines are 1.2 x the size apart. The box is
// 600 x 100: at size 50 twenty code points to a line and one line; at 30 thirty-three and two.
const engine::Rect kBox{-300.0f, -50.0f, 600.0f, 100.0f};

struct FitCase {
    const char* name;
    std::u32string text;
    bool wrap;
    float minSize;
    float expectedSize;  // the size laid out at, to within 0.25
    int expectedLines;
    bool expectedCut;

    friend void PrintTo(const FitCase& c, std::ostream* out) { *out << c.name; }
};

std::u32string Repeat(std::u32string_view part, size_t times) {
    std::u32string text;
    for (size_t i = 0; i < times; ++i) text += part;
    return text;
}

engine::TextLayoutResult Fit(const std::u32string& text, bool wrap, float minSize,
                             TextAnchor alignment = TextAnchor::MiddleCenter, engine::Rect box = kBox) {
    engine::TextStyle style;
    style.fontSize = 50.0f;
    style.alignment = alignment;
    style.wrap = wrap;
    style.fitToBox = true;
    style.minFontSize = minSize;
    return engine::LayoutText(text, style, box, engine::FixedAdvanceShaper(), "en");
}

// Every visible glyph inside the box (a space at the end of a line hangs past the edge, unseen).
void ExpectInside(const engine::TextLayoutResult& layout, const engine::Rect& box) {
    for (const engine::GlyphBox& glyph : layout.glyphs) {
        if (glyph.codePoint == U' ') continue;
        EXPECT_GE(glyph.box.x, box.x - kTolerance) << "code point " << glyph.index;
        EXPECT_LE(glyph.box.x + glyph.box.width, box.x + box.width + kTolerance)
            << "code point " << glyph.index;
        EXPECT_GE(glyph.box.y, box.y - kTolerance) << "line " << glyph.line;
        EXPECT_LE(glyph.box.y + glyph.box.height, box.y + box.height + kTolerance) << "line " << glyph.line;
    }
}

class TextFitCaseTest : public testing::TestWithParam<FitCase> {};

TEST_P(TextFitCaseTest, ShrinksThenWrapsThenCutsAndStaysInItsBox) {
    const FitCase& c = GetParam();
    const engine::TextLayoutResult layout = Fit(c.text, c.wrap, c.minSize);
    EXPECT_NEAR(layout.fontSize, c.expectedSize, 0.25f);
    EXPECT_GE(layout.fontSize, std::min(c.minSize, 50.0f) - kTolerance) << "never below the minimum size";
    EXPECT_EQ(layout.lineCount, c.expectedLines);
    EXPECT_EQ(layout.truncated, c.expectedCut);
    ASSERT_FALSE(layout.glyphs.empty());
    EXPECT_EQ(layout.glyphs.back().codePoint == engine::kEllipsis, c.expectedCut);
    ExpectInside(layout, kBox);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFitCaseTest,
    testing::Values(
        // Fits as it is: not touched.
        FitCase{"Fits", U"Privacy Policy", false, 30.0f, 50.0f, 1, false},
        // 30 code points on one line: 30 x 0.6 s <= 600 gives s = 33.3.
        FitCase{"Shrinks", Repeat(U"abcde", 6), false, 30.0f, 100.0f / 3.0f, 1, false},
        // 44 code points need s = 22.7 on one line, below the minimum: wrapped at 30 instead.
        FitCase{"WrapsAtTheMinimum", U"Do Not Sell or Share My Personal Information", false, 30.0f, 30.0f, 2,
                false},
        // A wrapping text shrinks while wrapping: six words of nine in two lines of three words,
        // 29 code points wide, at s = 600 / (29 x 0.6).
        FitCase{"ShrinksWhileWrapping", Repeat(U"abcdefghi ", 6), true, 20.0f, 600.0f / 17.4f, 2, false},
        // Too long for two lines at the minimum: cut, the second line ending with the ellipsis.
        FitCase{"Cuts", Repeat(U"word ", 40), false, 30.0f, 30.0f, 2, true},
        // A line break past the box cuts the text there.
        FitCase{"CutsAtALineBreak", U"one\ntwo\nthree", false, 30.0f, 30.0f, 2, true},
        // Forty CJK characters break between any two: two lines of twenty at 100 / 2.4.
        FitCase{"CjkShrinksWhileWrapping", Repeat(U"日本語の文", 8), true, 20.0f, 100.0f / 2.4f, 2, false},
        // A hundred at the minimum 30: two lines of 33, cut.
        FitCase{"CjkCuts", Repeat(U"日本語の文", 20), false, 30.0f, 30.0f, 2, true},
        // No smaller size allowed: wraps and cuts at the style's size.
        FitCase{"MinimumAboveTheSize", Repeat(U"abcde", 6), false, 80.0f, 50.0f, 1, true}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

TEST(TextFitTest, AWordWiderThanTheBoxIsCutWithTheEllipsisAtTheRightEdge) {
    // 200 code points without a space at the minimum 30: two lines, 33 and 32 + the ellipsis.
    const engine::TextLayoutResult layout = Fit(std::u32string(200, U'x'), false, 30.0f);
    ASSERT_TRUE(layout.truncated);
    EXPECT_EQ(layout.lineCount, 2);
    EXPECT_EQ(layout.glyphs.size(), 33u + 32u + 1u);
    EXPECT_EQ(layout.glyphs.back().index, engine::kNoCodePoint);
    EXPECT_LE(layout.glyphs.back().box.x + layout.glyphs.back().box.width, kBox.x + kBox.width + kTolerance);
}

TEST(TextFitTest, AHugeTextLaysOutOnlyWhatShows) {
    // A stored value of a megabyte (an attribution id, say) lays out as its first two lines.
    const engine::TextLayoutResult layout = Fit(std::u32string(1u << 20, U'7'), true, 30.0f);
    EXPECT_TRUE(layout.truncated);
    EXPECT_LT(layout.glyphs.size(), 100u);
    ExpectInside(layout, kBox);
}

TEST(TextFitTest, TheEllipsisFollowsAlignmentAndDropsTrailingSpaces) {
    const engine::TextLayoutResult layout = Fit(Repeat(U"word ", 40), false, 30.0f, TextAnchor::UpperRight);
    ASSERT_TRUE(layout.truncated);
    const engine::GlyphBox& ellipsis = layout.glyphs.back();
    const engine::GlyphBox& before = layout.glyphs[layout.glyphs.size() - 2];
    EXPECT_NE(before.codePoint, U' ');
    EXPECT_FLOAT_EQ(ellipsis.box.x, before.box.x + before.box.width);
    EXPECT_NEAR(ellipsis.box.x + ellipsis.box.width, kBox.x + kBox.width, kTolerance) << "right-aligned";
}

TEST(TextFitTest, ABoxWithoutHeightLaysOutAsWithoutFitting) {
    const engine::Rect flat{0.0f, 0.0f, 600.0f, 0.0f};
    const engine::TextLayoutResult layout =
        Fit(std::u32string(40, U'x'), false, 30.0f, TextAnchor::UpperLeft, flat);
    EXPECT_FLOAT_EQ(layout.fontSize, 50.0f);
    EXPECT_EQ(layout.glyphs.size(), 40u);
    EXPECT_FALSE(layout.truncated);
}

class TextFitLabelTest : public uitest::UIFixture {};

TEST_F(TextFitLabelTest, AFittedLabelFollowsItsBox) {
    engine::Canvas& canvas = MakeCanvas();
    engine::RectTransform& rect = MakeRect(canvas, "label", Vec2(0.0f), Vec2(600.0f, 100.0f));
    engine::Text& label = rect.gameObject().AddComponent<engine::Text>();
    label.SetFontSize(50.0f);
    label.SetWrap(false);
    label.SetFitToBox(true, 20.0f);
    label.SetText(std::string(30, 'a'));
    EXPECT_NEAR(label.Layout().fontSize, 100.0f / 3.0f, 0.25f);
    rect.SetSizeDelta(Vec2(900.0f, 100.0f));
    EXPECT_FLOAT_EQ(label.Layout().fontSize, 50.0f) << "room again: back at its own size";
    label.SetFitToBox(false);
    rect.SetSizeDelta(Vec2(300.0f, 100.0f));
    EXPECT_FLOAT_EQ(label.Layout().fontSize, 50.0f);
    EXPECT_EQ(label.Layout().glyphs.size(), 30u) << "not fitted: runs past its box";
}

}  // namespace
