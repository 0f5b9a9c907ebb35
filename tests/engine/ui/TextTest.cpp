/*
 * Checks how a label's source string becomes display text, link ranges, glyph boxes and answers to
 * pointer queries. The parameterized suites pass literal strings straight to the free functions
 * for link markup and UTF-8, without a scene. The fixture tests put a label on a canvas and follow
 * the whole path: markup is parsed, the shaper and the rectangle turn the display text into glyph
 * boxes, and a screen point is matched to a link through those boxes. The expected positions come
 * from the geometry set in MakeText, so changing its size, font size or placement changes the
 * numbers in the tests too.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "tests/engine/ui/TestShapers.h"
#include "tests/engine/ui/UIFixture.h"

using engine::TextLink;
using engine::Vec2;
using testing::ElementsAre;

namespace {

struct MarkupCase {
    const char* source;
    const char* display;
    // Ranges are half-open and count code points of display, not bytes of source. In "Read the
    // terms." the nine code points before the link give it 9 to 14.
    std::vector<TextLink> links;
};

class LinkMarkupTest : public testing::TestWithParam<MarkupCase> {};

// Both halves of the result are compared, since a tag removed from the text shifts the positions
// of the links behind it.
TEST_P(LinkMarkupTest, StripsTagsAndKeepsRegionsAsCodePointRanges) {
    const engine::ParsedText parsed = engine::ParseLinkMarkup(GetParam().source);
    EXPECT_EQ(parsed.display, GetParam().display);
    EXPECT_EQ(parsed.links, GetParam().links);
}

// A new opening tag ends the region before it, and a region left open runs to the end of the text:
// "open " is 5 long and "to the end" 10, hence 5 to 15. A closing tag with no region and a tag
// without its ">" stay as plain text, while a region with nothing in it yields no link. An invalid
// byte still counts as one position, which is why "y" sits at 11 after "bad \xff byte ".
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkMarkupTest,
    testing::Values(MarkupCase{"plain text", "plain text", {}},
                    MarkupCase{"Read the <link=\"https://a.example/terms\">terms</link>.",
                               "Read the terms.",
                               {{"https://a.example/terms", 9, 14}}},
                    MarkupCase{
                        "<link='a'>A</link> and <link=b>B</link>", "A and B", {{"a", 0, 1}, {"b", 6, 7}}},
                    MarkupCase{"日本<link=\"x\">語の</link>", "日本語の", {{"x", 2, 4}}},
                    MarkupCase{"open <link=\"x\">to the end", "open to the end", {{"x", 5, 15}}},
                    MarkupCase{"<link=\"a\">one<link=\"b\">two</link>", "onetwo", {{"a", 0, 3}, {"b", 3, 6}}},
                    MarkupCase{"stray </link> stays", "stray </link> stays", {}},
                    MarkupCase{"broken <link=\"x\" here", "broken <link=\"x\" here", {}},
                    MarkupCase{"empty <link=\"x\"></link>!", "empty !", {}},
                    MarkupCase{"bad \xff byte <link=\"x\">y</link>", "bad \xff byte y", {{"x", 11, 12}}},
                    // A character split by a tag joins up once the tag is gone: it belongs to the
                    // region its first byte lies in, and no region reaches past the text.
                    MarkupCase{"\xe2\x82<link=\"a\">\xac</link>", "\xe2\x82\xac", {}},
                    MarkupCase{"<link=\"a\">\xe2\x82</link>\xac!", "\xe2\x82\xac!", {{"a", 0, 1}}}));

class TextTest : public uitest::UIFixture {
protected:
    // A 600 x 100 label at reference (0, 0) of the canvas, text from its top-left corner,
    // size 50: each code point 30 wide, lines 60 apart.
    engine::Text& MakeText(engine::Canvas& canvas, const std::string& text) {
        // Centred on the canvas, the label spans -300 to 300 across and -50 to 50 upwards. The
        // first line therefore takes y from 50 down to -10, and its middle is the 20 that Glyph
        // returns.
        engine::RectTransform& rect = MakeRect(canvas, "label", Vec2(0.0f), Vec2(600.0f, 100.0f));
        engine::Text& label = rect.gameObject().AddComponent<engine::Text>();
        label.SetFontSize(50.0f);
        label.SetText(text);
        return label;
    }

    // The reference point of the centre of code point i on line 0.
    static Vec2 Glyph(int i) { return Vec2(-300.0f + 30.0f * i + 15.0f, 20.0f); }
};

// The name serves both as the test's suffix and as its printed value, so the raw and partly
// invalid bytes of text stay out of the reports.
struct Utf8Case {
    const char* name;
    std::string text;
    std::u32string codePoints;
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside
// Utf8Case. Without it a failing case would be shown as a dump of the object's bytes.
void PrintTo(const Utf8Case& utf8, std::ostream* out) {
    *out << utf8.name;
}

class Utf8DecodeTest : public testing::TestWithParam<Utf8Case> {};

// The layout's decoder and the one the renderer walks text with are one: both give these.
TEST_P(Utf8DecodeTest, EveryWellFormedSequenceDecodesAndEveryOtherByteIsOneReplacement) {
    EXPECT_EQ(engine::DecodeUtf8(GetParam().text), GetParam().codePoints);
    std::u32string walked;
    // The walker reports code points one at a time, so they are collected to compare order and
    // count with the whole-string decoder.
    engine::ForEachCodePoint(GetParam().text, [&walked](char32_t code) { walked.push_back(code); });
    EXPECT_EQ(walked, GetParam().codePoints);
    // There is one start offset for each decoded code point, replacements included. Only the count
    // is compared here, not the offsets themselves.
    EXPECT_EQ(engine::Utf8CodePointStarts(GetParam().text).size(), GetParam().codePoints.size());
}

// U+FFFD, the Unicode replacement character.
constexpr char32_t kBad = 0xFFFD;
// The invalid cases expect one replacement per byte, not one per broken sequence: the overlong "/"
// in two bytes gives two, the surrogate U+D800 in three bytes gives three, and the value just past
// U+10FFFF gives four. The stray continuation is written as two adjacent literals because a hex
// escape takes in every hex digit that follows, so "\x80a" would be read as a single escape. The
// last argument turns each name into a test name, so names must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8DecodeTest,
    testing::Values(Utf8Case{"Ascii", "a/", U"a/"}, Utf8Case{"TwoBytes", "\xc3\xa9", U"\u00e9"},
                    Utf8Case{"ThreeBytes", "\xe2\x82\xac", U"\u20ac"},
                    Utf8Case{"FourBytes", "\xf0\x9f\x9a\x81", U"\U0001f681"},
                    Utf8Case{"HighestCodePoint", "\xf4\x8f\xbf\xbf", U"\U0010ffff"},
                    Utf8Case{"OverlongSlash", "\xc0\xaf", {kBad, kBad}},
                    Utf8Case{"OverlongThreeBytes", "\xe0\x80\xaf", {kBad, kBad, kBad}},
                    Utf8Case{"Surrogate", "\xed\xa0\x80", {kBad, kBad, kBad}},
                    Utf8Case{"PastTheLastCodePoint", "\xf4\x90\x80\x80", {kBad, kBad, kBad, kBad}},
                    Utf8Case{"CutSequence", "\xe2\x82", {kBad, kBad}},
                    Utf8Case{"StrayContinuation",
                             "\x80"
                             "a",
                             {kBad, U'a'}},
                    Utf8Case{"NoLeadByte", "\xff", {kBad}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextTest, WrapsBeforeAWordThatCrossesTheEdgeAndBreaksLongWords) {
    engine::Canvas& canvas = MakeCanvas();
    // 20 code points fit on a line.
    engine::Text& label = MakeText(canvas, "abcdefghij klmnopqrstuvwxyzABCDEFG");
    // This is a copy, so its glyphs can still be read further down after the label's text has
    // changed and been laid out again.
    const auto layout = label.Layout();
    EXPECT_EQ(layout.lineCount, 3);  // "abcdefghij ", then 20 of the long word, then its rest
    ASSERT_EQ(layout.glyphs.size(), 34u);
    EXPECT_EQ(layout.glyphs[10].line, 0);  // the space hangs at the end of line 0
    EXPECT_EQ(layout.glyphs[11].line, 1);
    EXPECT_FLOAT_EQ(layout.glyphs[11].box.x, -300.0f);
    EXPECT_EQ(layout.glyphs[30].line, 1);
    EXPECT_EQ(layout.glyphs[31].line, 2);
    // The second word is 11 long, so 10 + 1 + 11 = 22 would pass the 20 that fit. It is short
    // enough for a line of its own and moves there whole.
    label.SetText("abcdefghij klmnopqrstu");  // the second word moves to a line of its own
    EXPECT_EQ(label.Layout().lineCount, 2);
    label.SetText("abcdefghij klmnopqrstuvwxyzABCDEFG");
    EXPECT_FLOAT_EQ(layout.glyphs[0].box.y + layout.glyphs[0].box.height, 50.0f);  // top of the rect
    // With wrapping off the width no longer breaks lines, but a newline in the text still does.
    label.SetWrap(false);
    EXPECT_EQ(label.Layout().lineCount, 1);
    label.SetText("a\nb");
    EXPECT_EQ(label.Layout().lineCount, 2);
}

TEST_F(TextTest, KeepsItsLayoutUntilTheRectangleOrTheShaperChange) {
    engine::Canvas& canvas = MakeCanvas();
    engine::Text& label = MakeText(canvas, "abcdefghij klmnopqrst");
    // The address of the glyph array tells a layout that was kept from an equal one that was made
    // again, which comparing values could not do.
    const engine::GlyphBox* kept = label.Layout().glyphs.data();
    EXPECT_EQ(label.Layout().glyphs.data(), kept) << "nothing changed: laid out once";
    EXPECT_EQ(label.Layout().lineCount, 2);

    // The text is 21 code points long, one more than 600 units hold. At 1200 units 40 fit, so a
    // single line shows that the kept layout was dropped, and it starts at the new left edge,
    // -600.
    label.rectTransform()->SetSizeDelta(Vec2(1200.0f, 100.0f));
    EXPECT_EQ(label.Layout().lineCount, 1);
    EXPECT_FLOAT_EQ(label.Layout().glyphs[0].box.x, -600.0f);

    // At size 50 an advance of 0.8 em is 40 units, so glyph 20 starts at -600 + 20 * 40 = 200. The
    // label itself is not touched, so the change has to reach it through the provider.
    engine().Get<engine::FontMetricsProvider>().SetShaper(  // every code point 0.8 em
        std::make_shared<testing_shapers::AdvanceShaper>([](char32_t) { return 0.8f; }));
    EXPECT_FLOAT_EQ(label.Layout().glyphs[0].box.width, 40.0f);
    EXPECT_FLOAT_EQ(label.Layout().glyphs[20].box.x, 200.0f);
}

// Draws every glyph with a face numbered after the language's first letter, as a font library
// picks the Han face by language.
class LanguageFaceShaper : public testing_shapers::AdvanceShaper {
public:
    LanguageFaceShaper() : AdvanceShaper([](char32_t) { return 0.5f; }) {}
    void Shape(std::u32string_view line, std::string_view language,
               std::vector<engine::ShapedGlyph>& out) const override {
        // The base class fills in the glyphs first, and the loop then replaces the face of each.
        // An empty language gives face 0, so "en" and "ja" can be told apart as 'e' and 'j'.
        AdvanceShaper::Shape(line, language, out);
        for (engine::ShapedGlyph& glyph : out) glyph.face = language.empty() ? 0 : language[0];
    }
};

// The text stays the same throughout, so a changed face can only come from a new layout. The
// label's own language is set, then the shown one is changed beneath it, then the own one is
// cleared to fall back on the shown one.
TEST_F(TextTest, ItsOwnLanguageWinsOverTheShownOneAndIsPartOfWhatItsLayoutKeeps) {
    auto& provider = engine().Get<engine::FontMetricsProvider>();
    provider.SetShaper(std::make_shared<LanguageFaceShaper>());
    provider.SetLanguage("en");
    engine::Canvas& canvas = MakeCanvas();
    engine::Text& name = MakeText(canvas, "直");
    EXPECT_EQ(name.Layout().glyphs[0].face, 'e');
    name.SetLanguage("zh-Hant");
    EXPECT_EQ(name.Layout().glyphs[0].face, 'z') << "laid out again for its own language";
    provider.SetLanguage("ja");
    EXPECT_EQ(name.Layout().glyphs[0].face, 'z') << "the shown language does not reach it";
    name.SetLanguage("");
    EXPECT_EQ(name.Layout().glyphs[0].face, 'j') << "without one it follows the shown language";
}

TEST_F(TextTest, AlignmentPlacesLinesInTheRectangle) {
    engine::Canvas& canvas = MakeCanvas();
    engine::Text& label = MakeText(canvas, "ab");
    // "ab" is 60 wide and one line is 60 high, so centring puts its lower left corner at (-30,
    // -30). At the lower right, the last glyph ends at 300 and the line rests on -50.
    label.SetAlignment(engine::TextAnchor::MiddleCenter);
    auto box = label.Layout().glyphs[0].box;
    EXPECT_FLOAT_EQ(box.x, -30.0f);
    EXPECT_FLOAT_EQ(box.y, -30.0f);
    label.SetAlignment(engine::TextAnchor::LowerRight);
    box = label.Layout().glyphs[1].box;
    EXPECT_FLOAT_EQ(box.x + box.width, 300.0f);
    EXPECT_FLOAT_EQ(box.y, -50.0f);
}

TEST_F(TextTest, LinkUnderThePointerOnAnOverlay) {
    engine::Canvas& canvas = MakeCanvas();
    engine::Text& label = MakeText(canvas, "See <link=\"https://a.example/privacy\">privacy</link> page");
    EXPECT_EQ(label.displayText(), "See privacy page");
    EXPECT_EQ(label.text(), "See <link=\"https://a.example/privacy\">privacy</link> page");
    // In "See privacy page" the link covers code points 4 to 10, so the first and last of them are
    // probed, then one on either side of the link.
    EXPECT_EQ(label.LinkIdAt(Screen(Glyph(4))), "https://a.example/privacy");
    EXPECT_EQ(label.LinkIdAt(Screen(Glyph(10))), "https://a.example/privacy");
    EXPECT_EQ(label.LinkIdAt(Screen(Glyph(2))), std::nullopt);                       // "See"
    EXPECT_EQ(label.LinkIdAt(Screen(Glyph(12))), std::nullopt);                      // "page"
    // The point is at y -40, still inside the label's rectangle but under the only line, so being
    // within the rectangle is not enough for a hit.
    EXPECT_EQ(label.LinkIdAt(Screen(Glyph(5) + Vec2(0.0f, -60.0f))), std::nullopt);  // below the line
    // The result is an index into the label's links, with -1 for no hit. The second argument is
    // the camera the canvas is seen through, null for an overlay.
    EXPECT_EQ(label.FindIntersectingLink(Screen(Glyph(5)), nullptr), 0);
}

TEST_F(TextTest, LinkOnACameraCanvasIsFoundThroughItsCamera) {
    engine::Canvas& canvas = MakeCanvas();
    engine::Camera& camera =
        MakeCamera(engine::Vec3(100.0f, -40.0f, 7.0f), engine::Vec3(10.0f, 200.0f, 0.0f));
    canvas.SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
    canvas.SetWorldCamera(&camera);
    canvas.SetPlaneDistance(1.0f);
    engine::Text& label = MakeText(canvas, "<link=\"a\">one</link> <link=\"b\">two</link>");
    // LinkIdAt takes no camera, so it has to go by the canvas's own. "one two" puts the links at 0
    // to 2 and 4 to 6, with the space at 3.
    EXPECT_EQ(label.LinkIdAt(Screen(Glyph(1))), "a");
    EXPECT_EQ(label.LinkIdAt(Screen(Glyph(5))), "b");
    EXPECT_EQ(label.LinkIdAt(Screen(Glyph(3))), std::nullopt);  // the space between
    EXPECT_EQ(label.FindIntersectingLink(Screen(Glyph(5)), &camera), 1);
    // Taken as an overlay, the screen point misses the text on the camera's plane.
    EXPECT_EQ(label.FindIntersectingLink(Screen(Glyph(5)), nullptr), -1);
    // The canvas follows its camera (the event system places canvases before every raycast).
    camera.transform().SetPosition(engine::Vec3(-3.0f, 2.0f, 1.0f));
    // The canvas is placed anew in front of the moved camera during the frame, and the same pixel
    // then finds the same link again.
    Step();
    EXPECT_EQ(label.LinkIdAt(Screen(Glyph(5))), "b");
}

TEST_F(TextTest, InstalledShaperDrivesLayoutAndHits) {
    engine::Canvas& canvas = MakeCanvas();
    engine::Text& label = MakeText(canvas, "WW<link=\"x\">i</link>");
    // Each 'W' is now 50 wide and the "i" 25, so the link spans 100 to 125 from the left edge. The
    // point at 112 hits it and the one at 90 is still in the second 'W'.
    engine().Get<engine::FontMetricsProvider>().SetShaper(  // wide glyphs for 'W', as a real font has
        std::make_shared<testing_shapers::AdvanceShaper>([](char32_t c) { return c == U'W' ? 1.0f : 0.5f; },
                                                         1.0f));
    EXPECT_EQ(label.LinkIdAt(Screen(Vec2(-300.0f + 100.0f + 12.0f, 25.0f))), "x");
    EXPECT_EQ(label.LinkIdAt(Screen(Vec2(-300.0f + 90.0f, 25.0f))), std::nullopt);
}

// The markup is read when asked for: what is shown follows every change, whenever it was last read,
// and matches a label made with the final text and setting.
TEST_F(TextTest, ShownTextAndLinksFollowEachChangeAfterAnEarlierRead) {
    engine::Canvas& canvas = MakeCanvas();
    engine::Text& label = MakeText(canvas, "<link=\"a\">one</link>");
    // These two reads come first on purpose: they give the label results it could wrongly keep
    // after the changes below.
    ASSERT_EQ(label.displayText(), "one");
    ASSERT_EQ(label.Layout().glyphs.size(), 3u);
    label.SetText("<link=\"b\">two</link> three");
    EXPECT_EQ(label.displayText(), "two three");
    ASSERT_EQ(label.links().size(), 1u);
    EXPECT_EQ(label.links().front().id, "b");
    EXPECT_EQ(label.LinkIdAt(Screen(Glyph(1))), "b");
    EXPECT_EQ(label.LinkIdAt(Screen(Glyph(5))), std::nullopt);
    label.SetRichText(false);
    EXPECT_EQ(label.displayText(), "<link=\"b\">two</link> three");
    EXPECT_TRUE(label.links().empty());
    // A second label receives the same text and setting without having been laid out before, so it
    // shows what the first should look like with no earlier state.
    engine::Text& plain = MakeText(canvas, label.text());
    plain.SetRichText(false);
    EXPECT_EQ(label.Layout().glyphs.size(), plain.Layout().glyphs.size());
    EXPECT_EQ(label.LinkIdAt(Screen(Glyph(1))), std::nullopt);
}

TEST_F(TextTest, RichTextOffShowsMarkupAsWritten) {
    engine::Canvas& canvas = MakeCanvas();
    engine::Text& label = MakeText(canvas, "<link=\"x\">y</link>");
    // Turning rich text off keeps the tags in the display text and leaves the list of links empty.
    label.SetRichText(false);
    EXPECT_EQ(label.displayText(), "<link=\"x\">y</link>");
    EXPECT_TRUE(label.links().empty());
}

}  // namespace
