#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "tests/engine/ui/TestShapers.h"
#include "tests/engine/ui/UIFixture.h"

using engine::Vec2;
using testing_shapers::JoiningRightToLeftShaper;

namespace {

// Size 10 with the fixed shaper: every code point 6 wide, so a box of n x 6 holds n code points.
engine::TextLayoutResult Lay(const std::u32string& text, int columns, const engine::TextShaper& shaper) {
    engine::TextStyle style;
    style.fontSize = 10.0f;
    return engine::LayoutText(
        text, style, engine::Rect{0.0f, 0.0f, 6.0f * static_cast<float>(columns), 100.0f}, shaper, "ja");
}

// The code points of each line, in the order of their boxes from the left.
std::vector<std::u32string> Lines(const engine::TextLayoutResult& layout) {
    std::vector<std::u32string> lines(static_cast<size_t>(layout.lineCount));
    for (const engine::GlyphBox& glyph : layout.glyphs)
        lines.at(static_cast<size_t>(glyph.line)) += glyph.codePoint;
    return lines;
}

struct BreakCase {
    const char* name;
    std::u32string text;
    int columns;
    std::vector<std::u32string> lines;

    friend void PrintTo(const BreakCase& c, std::ostream* out) { *out << c.name; }
};

class LineBreakTest : public testing::TestWithParam<BreakCase> {};

TEST_P(LineBreakTest, BreaksAtTheLastOpportunityBeforeTheEdge) {
    EXPECT_EQ(Lines(Lay(GetParam().text, GetParam().columns, engine::FixedAdvanceShaper())),
              GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineBreakTest,
    testing::Values(
        BreakCase{"IdeographsWithoutSpaces", U"日本語の文章です", 3, {U"日本語", U"の文章", U"です"}},
        BreakCase{"HangulSyllablesAndSpaces", U"안녕하세요 세계", 3, {U"안녕하", U"세요 ", U"세계"}},
        // 。 may not start a line: it goes down with the character before it.
        BreakCase{"NotBeforeClosingPunctuation", U"今日は。明日", 3, {U"今日", U"は。明", U"日"}},
        BreakCase{"NotBeforeAsciiClosingPunctuation", U"日本語,です", 3, {U"日本", U"語,で", U"す"}},
        // 「 may not end a line, 」 not start one.
        BreakCase{"NotAfterOpeningBrackets", U"日本「語」です", 3, {U"日本", U"「語」", U"です"}},
        BreakCase{"MixedLatinAndCjk", U"Hello世界 ok", 6, {U"Hello世", U"界 ok"}},
        BreakCase{"LatinOnlyAtSpaces", U"abc def", 5, {U"abc ", U"def"}},
        BreakCase{"AWordWiderThanTheBoxBreaksInside", U"abcdefgh", 3, {U"abc", U"def", U"gh"}},
        BreakCase{"ALineBreakStartsALine", U"日\n本語", 3, {U"日", U"本語"}}),
    [](const testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

// The clusters of a line from left to right.
std::vector<size_t> VisualClusters(const engine::TextLayoutResult& layout, int line) {
    std::vector<const engine::GlyphBox*> boxes;
    for (const engine::GlyphBox& glyph : layout.glyphs)
        if (glyph.line == line) boxes.push_back(&glyph);
    std::sort(boxes.begin(), boxes.end(), [](auto* a, auto* b) { return a->box.x < b->box.x; });
    std::vector<size_t> clusters;
    for (const engine::GlyphBox* box : boxes) clusters.push_back(box->index);
    return clusters;
}

TEST(RightToLeftLayoutTest, EachLineIsShapedOnItsOwnAndReadsFromTheRight) {
    // Six letters with no space, three to a line (0.5 em at size 10: 5 wide; the box is 15).
    const JoiningRightToLeftShaper shaper;
    engine::TextStyle style;
    style.fontSize = 10.0f;
    const engine::Rect box{0.0f, 0.0f, 15.0f, 100.0f};
    const engine::TextLayoutResult layout = engine::LayoutText(U"אבגדהו", style, box, shaper, "he");
    ASSERT_EQ(layout.lineCount, 2);
    EXPECT_EQ(VisualClusters(layout, 0), (std::vector<size_t>{2, 1, 0}));
    EXPECT_EQ(VisualClusters(layout, 1), (std::vector<size_t>{5, 4, 3}));
    // The glyphs are joined within each line: the letter ending a line takes its final form.
    for (const engine::GlyphBox& glyph : layout.glyphs) {
        const uint32_t form = glyph.glyph % 4;
        const size_t inLine = glyph.index % 3;
        EXPECT_EQ(form, inLine == 0   ? JoiningRightToLeftShaper::kInitial
                        : inLine == 1 ? JoiningRightToLeftShaper::kMedial
                                      : JoiningRightToLeftShaper::kFinal)
            << "code point " << glyph.index;
    }
    // Aligned upper left as asked, not mirrored.
    EXPECT_FLOAT_EQ(std::min_element(layout.glyphs.begin(), layout.glyphs.end(),
                                     [](auto& a, auto& b) { return a.box.x < b.box.x; })
                        ->box.x,
                    0.0f);
}

struct DirectionCase {
    const char* name;
    std::u32string text;
    std::vector<std::vector<size_t>> lines;  // the clusters of each line from the left

    friend void PrintTo(const DirectionCase& c, std::ostream* out) { *out << c.name; }
};

class LineDirectionTest : public testing::TestWithParam<DirectionCase> {};

// Five glyphs to a line: each line reads in its paragraph's direction, whatever it starts with.
TEST_P(LineDirectionTest, ALineReadsInItsParagraphsDirection) {
    const JoiningRightToLeftShaper shaper;
    engine::TextStyle style;
    style.fontSize = 10.0f;
    const engine::TextLayoutResult layout =
        engine::LayoutText(GetParam().text, style, engine::Rect{0.0f, 0.0f, 25.0f, 100.0f}, shaper, "he");
    ASSERT_EQ(layout.lineCount, static_cast<int>(GetParam().lines.size()));
    for (int line = 0; line < layout.lineCount; ++line)
        EXPECT_EQ(VisualClusters(layout, line), GetParam().lines[static_cast<size_t>(line)])
            << "line " << line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineDirectionTest,
    testing::Values(
        // Its second line starts with a Latin word, yet the paragraph reads right to left. (The
        // space ending the first line hangs on the right, unseen, as in any line.)
        DirectionCase{"RightToLeftParagraph", U"אבג de הו", {{2, 1, 0, 3}, {8, 7, 6, 4, 5}}},
        // Its second line starts with Hebrew, yet the paragraph reads left to right.
        DirectionCase{"LeftToRightParagraph", U"abc אב de", {{0, 1, 2, 3}, {5, 4, 6, 7, 8}}}),
    [](const testing::TestParamInfo<DirectionCase>& info) { return std::string(info.param.name); });

class ShapedTextLinkTest : public uitest::UIFixture {};

TEST_F(ShapedTextLinkTest, ALinkIsHitWhereItsClustersAreDrawn) {
    engine().Get<engine::FontMetricsProvider>().SetShaper(std::make_shared<JoiningRightToLeftShaper>());
    engine::Canvas& canvas = MakeCanvas();
    engine::RectTransform& rect = MakeRect(canvas, "label", Vec2(0.0f), Vec2(600.0f, 100.0f));
    engine::Text& label = rect.gameObject().AddComponent<engine::Text>();
    label.SetFontSize(50.0f);  // 25 wide a glyph, from x = -300
    label.SetText("<link=\"first\">אב</link> גד");
    // Read from the right: the linked first word is drawn at the right end of the five glyphs.
    auto at = [&](int column) { return Screen(Vec2(-300.0f + 25.0f * column + 12.0f, 20.0f)); };
    EXPECT_EQ(label.LinkIdAt(at(4)), "first");
    EXPECT_EQ(label.LinkIdAt(at(3)), "first");
    EXPECT_EQ(label.LinkIdAt(at(2)), std::nullopt);  // the space
    EXPECT_EQ(label.LinkIdAt(at(0)), std::nullopt);
}

}  // namespace
