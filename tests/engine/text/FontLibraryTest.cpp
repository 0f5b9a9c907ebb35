/*
 * Shapes lines with the font library and checks which face draws each code point, which glyph it
 * becomes and where it stands on the line. Expectations are written as clusters, the index in the
 * text that a glyph comes from, listed from left to right on screen, so right-to-left text shows
 * falling numbers. Most tests share the default fonts, while a few load a smaller set of faces to
 * isolate one rule. One fixture also runs the texts of the game's JSON assets through shaping and
 * a glyph atlas, and helper functions judge whether Arabic letters are joined.
 */
#include "engine/text/FontLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/Log.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/TextLayout.h"
#include "tests/engine/text/TextFonts.h"

namespace {

using engine::ShapedGlyph;
using tests::Clusters;
using tests::DefaultFaceFor;
using tests::DefaultFonts;
using tests::Shaped;

// Both ends are included: Ascending(4, 5) gives 4, 5. A first above last gives an empty list.
std::vector<uint32_t> Ascending(uint32_t first, uint32_t last) {
    std::vector<uint32_t> indices;
    for (uint32_t i = first; i <= last; ++i) indices.push_back(i);
    return indices;
}

// The arguments keep their low-to-high order: Descending(0, 2) gives 2, 1, 0.
std::vector<uint32_t> Descending(uint32_t first, uint32_t last) {
    std::vector<uint32_t> indices = Ascending(first, last);
    std::reverse(indices.begin(), indices.end());
    return indices;
}

// Chains index runs into the expected order of a line that changes direction.
std::vector<uint32_t> Joined(std::initializer_list<std::vector<uint32_t>> pieces) {
    std::vector<uint32_t> joined;
    for (const auto& piece : pieces) joined.insert(joined.end(), piece.begin(), piece.end());
    return joined;
}

struct ScriptCase {
    const char* name;
    const char* language;
    std::u32string text;
    const char* script;  // of the face expected to draw every glyph
    const char* faceLanguage;
    bool rightToLeft;
};

void PrintTo(const ScriptCase& sample, std::ostream* out) {
    *out << sample.name;
}

class ScriptFaceTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptFaceTest, OneFaceDrawsTheLineInReadingOrder) {
    const ScriptCase& sample = GetParam();
    const std::vector<ShapedGlyph> glyphs = Shaped(DefaultFonts(), sample.text, sample.language);
    // The samples must shape to one glyph per code point, with no ligatures or combining marks, or
    // this count and the cluster lists below would not match.
    ASSERT_EQ(glyphs.size(), sample.text.size());
    const uint16_t face = DefaultFaceFor(sample.script, sample.faceLanguage);
    for (const ShapedGlyph& glyph : glyphs) {
        EXPECT_EQ(glyph.face, face) << "cluster " << glyph.cluster;
        // Glyph 0 is a font's missing-glyph box, so the right face alone is not enough.
        EXPECT_NE(glyph.glyph, 0u) << "cluster " << glyph.cluster;
        EXPECT_GT(glyph.advance, 0.0f) << "cluster " << glyph.cluster;
    }
    // The text must not be empty, or the subtraction would wrap around.
    const auto last = static_cast<uint32_t>(sample.text.size() - 1);
    // The nine code points of the Arabic sample are expected as clusters 8 down to 0.
    EXPECT_EQ(Clusters(glyphs), sample.rightToLeft ? Descending(0, last) : Ascending(0, last));
}

// Greek, Cyrillic and Turkish expect the same face as Latin. The Korean sample ends in a Han
// character, which must stay with the Korean face instead of moving to a Han one.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptFaceTest,
    ::testing::Values(ScriptCase{"LatinAccents", "fr", U"Déjà où ça", "Latn", "", false},
                      ScriptCase{"Greek", "el", U"Όροι χρήσης", "Latn", "", false},
                      ScriptCase{"Cyrillic", "ru", U"Условия", "Latn", "", false},
                      ScriptCase{"Turkish", "tr", U"Kullanım Koşulları İğ", "Latn", "", false},
                      ScriptCase{"Arabic", "ar", U"مرحبا بكم", "Arab", "", true},
                      ScriptCase{"Japanese", "ja", U"利用規約に同意するカ", "Hani", "ja", false},
                      ScriptCase{"Korean", "ko", U"이용약관 語", "Hang", "ko", false},
                      ScriptCase{"SimplifiedChinese", "zh-Hans", U"使用条款", "Hani", "zh-Hans", false},
                      ScriptCase{"TraditionalChinese", "zh-Hant", U"使用條款", "Hani", "zh-Hant", false}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

// The table fixes how a tag picks a face. Case and underscores do not matter, and a region stands
// in for a missing script, so zh-TW means zh-Hant. A script that is given wins over the region:
// zh-Hans-TW stays zh-Hans. Plain zh means zh-Hans, and a language without Han of its own, or no
// language, falls back to ja.
TEST(FontLibraryTest, TheSameHanCodePointTakesTheFaceOfTheLanguage) {
    const struct {
        const char* language;
        const char* faceLanguage;
    } cases[] = {
        {"ja", "ja"},           {"ja-JP", "ja"},           {"ko", "ko"},           {"ko_KR", "ko"},
        {"zh", "zh-Hans"},      {"zh-CN", "zh-Hans"},      {"zh-Hans", "zh-Hans"}, {"zh_CN", "zh-Hans"},
        {"zh-Hant", "zh-Hant"}, {"zh-TW", "zh-Hant"},      {"zh-HK", "zh-Hant"},   {"zh-Hant-CN", "zh-Hant"},
        {"ZH-hant", "zh-Hant"}, {"zh-Hans-TW", "zh-Hans"}, {"en", "ja"},           {"", "ja"},
    };
    for (const auto& sample : cases) {
        const std::vector<ShapedGlyph> glyphs = Shaped(DefaultFonts(), U"直", sample.language);
        ASSERT_EQ(glyphs.size(), 1u) << sample.language;
        EXPECT_EQ(glyphs[0].face, DefaultFaceFor("Hani", sample.faceLanguage)) << sample.language;
    }
}

// Kana goes to whichever Han face the language selects, even a Chinese one, with English falling
// back to Japanese. Hangul keeps the Korean face whatever the language.
TEST(FontLibraryTest, KanaFollowsTheLanguageAndHangulIsAlwaysKorean) {
    EXPECT_EQ(Shaped(DefaultFonts(), U"かな", "en")[0].face, DefaultFaceFor("Hani", "ja"));
    EXPECT_EQ(Shaped(DefaultFonts(), U"かな", "zh-Hant")[0].face, DefaultFaceFor("Hani", "zh-Hant"));
    EXPECT_EQ(Shaped(DefaultFonts(), U"한글", "ja")[0].face, DefaultFaceFor("Hang", "ko"));
    EXPECT_EQ(Shaped(DefaultFonts(), U"한글", "zh-Hans")[0].face, DefaultFaceFor("Hang", "ko"));
}

// Every text the wizard and the menus show, in the language of its column.
class AssetTextTest : public ::testing::Test {
protected:
    // A file that cannot be opened leaves a failed stream, on which parse throws, so a missing
    // asset fails the test.
    static nlohmann::json Asset(const std::string& name) {
        std::ifstream file(std::string(ZEPHRA_SOURCE_DIR) + "/assets/Tollvane/" + name + ".json");
        return nlohmann::json::parse(file);
    }
    // The BCP 47 tag of a column; a column missing here fails the test, so a new one is mapped.
    static std::string LanguageOf(const std::string& column) {
        static const std::map<std::string, std::string> languages = {
            {"japan", "ja"},
            {"english", "en"},
            {"english_us", "en-US"},
            {"english_gb", "en-GB"},
            {"english_uk", "en-GB"},
            {"english_us_long", "en-US"},
            {"french", "fr"},
            {"german", "de"},
            {"italian", "it"},
            {"spanish", "es"},
            {"spanish_mexico", "es-MX"},
            {"portuguese", "pt-PT"},
            {"portuguese_brazil", "pt-BR"},
            {"dutch", "nl"},
            {"greek", "el"},
            {"russian", "ru"},
            {"swedish", "sv"},
            {"turkish", "tr"},
            {"arabic", "ar"},
            {"korean", "ko"},
            {"chinese_simple", "zh-Hans"},
            {"chinese", "zh-Hant"},
            {"indonesian", "id"},
        };
        auto found = languages.find(column);
        if (found == languages.end()) {
            // ADD_FAILURE does not stop the test, so the English fallback lets the remaining cells
            // be checked in the same run.
            ADD_FAILURE() << "no language for the column " << column;
            return "en";
        }
        return found->second;
    }
    // Reports each code point without a glyph along with the cell it came from, then asks the
    // atlas for the glyphs of the shaped line, so that the atlas fills up over the whole test.
    void ExpectDrawn(const std::string& text, const std::string& language, const std::string& where) {
        const std::u32string line = engine::DecodeUtf8(text);
        const std::u32string missing = DefaultFonts().MissingCodePoints(line, language);
        for (char32_t c : missing) {
            ADD_FAILURE() << where << " (" << language << "): U+" << std::hex << static_cast<uint32_t>(c)
                          << " missing in \"" << text << "\"";
        }
        for (const ShapedGlyph& glyph : Shaped(DefaultFonts(), line, language))
            m_atlas.Glyph(glyph.face, glyph.glyph);
        ++m_cells;
    }
    size_t m_cells = 0;
    // Declared before the atlas so that, by member order, the capture already exists when the
    // atlas is built and still exists when it is destroyed.
    engine::LogCapture m_log;
    engine::GlyphAtlas m_atlas{DefaultFonts()};
};

TEST_F(AssetTextTest, EveryCellIsDrawnInItsLanguage) {
    const nlohmann::json glossary = Asset("GlossaryDefine");
    const nlohmann::json countries = Asset("CountryDefine");
    for (const auto& row : glossary.at("GlossarySheet")) {
        for (const auto& [column, text] : row.items())
            ExpectDrawn(text, LanguageOf(column), "glossary " + column);
    }
    for (const auto& row : countries.at("CountryInfos")) {
        for (const auto& [column, text] : row.items()) {
            // These three columns are not in the language map, so passing them on would be
            // reported as unmapped languages.
            if (column != "isFlag" && column != "isCountry" && column != "eea") {
                ExpectDrawn(text, LanguageOf(column), "country " + column);
            }
        }
    }
    const nlohmann::json settings = Asset("UserInitialSettingsDefine");
    // The language list shows every name whatever the current language is.
    for (const auto& name : settings.at("m_languagesDraw")) {
        // Shaping each name under several languages matters because the language changes which
        // face is tried first.
        for (const char* language : {"en", "ja", "ko", "zh-Hans", "zh-Hant", "ar", "ru"}) {
            ExpectDrawn(name, language, "language name");
        }
    }
    for (const auto& state : settings.at("m_usStateNames")) ExpectDrawn(state, "en-US", "state");
    const nlohmann::json labels = Asset("GameLabelDefine");
    for (const auto& row : labels.at("LabelSheet")) {
        for (const auto& [column, text] : row.items()) {
            if (column != "key") ExpectDrawn(text, LanguageOf(column), "label " + column);
        }
    }
    EXPECT_GT(m_cells, 1000u);  // the assets were read, not skipped
    // All of them fit in one atlas at once.
    EXPECT_EQ(m_log.Count("glyph atlas: full"), 0u);
}

TEST(FontLibraryTest, ArabicLettersShapeToTheirJoinedForms) {
    const std::u32string word = U"بين";  // beh, yeh, noon: initial, medial and final forms
    const std::vector<ShapedGlyph> joined = Shaped(DefaultFonts(), word, "ar");
    ASSERT_EQ(joined.size(), word.size());
    EXPECT_EQ(Clusters(joined), Descending(0, 2));
    for (const ShapedGlyph& glyph : joined) {
        // Shapes the letter again without its neighbours, which gives its isolated form to compare
        // with.
        const std::vector<ShapedGlyph> alone = Shaped(DefaultFonts(), word.substr(glyph.cluster, 1), "ar");
        ASSERT_EQ(alone.size(), 1u);
        // Glyph numbers have meaning only within one face, so the faces must match before the
        // glyphs are compared.
        EXPECT_EQ(glyph.face, alone[0].face);
        EXPECT_NE(glyph.glyph, alone[0].glyph) << "letter " << glyph.cluster << " is not joined";
    }
}

// Between the two ranges lie the marks U+064B to U+065F and the digits U+0660 to U+0669, which
// must not count as letters.
bool IsArabicLetter(char32_t c) {
    return (c >= 0x0620 && c <= 0x064A) || (c >= 0x0671 && c <= 0x06D3);
}
// Marks sit on a letter without breaking its join to the next one, so the search for a neighbour
// steps over them.
bool IsArabicMark(char32_t c) {
    return (c >= 0x064B && c <= 0x065F) || c == 0x0670;
}
// Letters that join only the letter before them (alef, dal, reh, waw and their kin), and hamza,
// which joins neither.
bool JoinsTheNextLetter(char32_t c) {
    static const std::u32string kRightJoiningOnly =
        U"\u0621\u0622\u0623\u0624\u0625\u0627\u0629\u062F"
        U"\u0630\u0631\u0632\u0648\u0671";
    // A code point outside the letter ranges gives false, so callers need no separate check.
    return IsArabicLetter(c) && kRightJoiningOnly.find(c) == std::u32string::npos;
}

// The letters of the line that stand in their isolated form although a neighbour joins them, and
// whether its Arabic letters read from the right.
struct ArabicShaping {
    // Indices into the line. A letter in the middle of a word is tested once with each neighbour,
    // so it can appear twice.
    std::vector<size_t> unjoined;
    // Starts true, so a line with no Arabic letter, or just one, counts as reading from the right.
    bool rightToLeft = true;
};
// Shapes the whole line once, then compares the letters that should be joined with the same
// letters shaped alone.
ArabicShaping ShapeArabic(const std::u32string& line) {
    const std::vector<ShapedGlyph> glyphs = Shaped(DefaultFonts(), line, "ar");
    // True if some glyph of this cluster differs from the isolated form, or if no glyph carries
    // the cluster at all. False means the letter was drawn exactly as it would be alone.
    const auto joinedForm = [&](size_t index) {
        const uint32_t isolated = Shaped(DefaultFonts(), line.substr(index, 1), "ar").front().glyph;
        bool drawn = false;
        for (const ShapedGlyph& glyph : glyphs) {
            if (glyph.cluster != index) continue;
            drawn = true;
            if (glyph.glyph != isolated) return true;
        }
        return !drawn;  // merged into a ligature with its neighbour
    };
    ArabicShaping result;
    for (size_t i = 0; i < line.size(); ++i) {
        if (!JoinsTheNextLetter(line[i])) continue;
        // For beh, shadda, yeh at indices 0 to 2, next moves from 1 to 2, so beh is paired with
        // yeh and not with the mark.
        size_t next = i + 1;
        while (next < line.size() && IsArabicMark(line[next])) ++next;
        // Nothing joins at the end of the line, before a character that is not an Arabic letter,
        // or before hamza, which does not connect to the letter before it.
        if (next == line.size() || !IsArabicLetter(line[next]) || line[next] == U'\u0621') continue;
        if (!joinedForm(i)) result.unjoined.push_back(i);
        if (!joinedForm(next)) result.unjoined.push_back(next);
    }
    // Left to right on screen, the letters come last to first.
    std::optional<uint32_t> previous;
    // Walks the glyphs from left to right. Spaces, digits and Latin are passed over, and so are
    // further glyphs of the same letter, so only the order of the Arabic letters is judged:
    // clusters 5, 4, 2 pass, while 2 followed by 4 does not.
    for (const ShapedGlyph& glyph : glyphs) {
        if (!IsArabicLetter(line[glyph.cluster]) || previous == glyph.cluster) continue;
        if (previous && glyph.cluster > *previous) result.rightToLeft = false;
        previous = glyph.cluster;
    }
    return result;
}

TEST(FontLibraryTest, EveryArabicLabelIsJoinedAndReadsFromTheRight) {
    std::ifstream file(std::string(ZEPHRA_SOURCE_DIR) + "/assets/Tollvane/GameLabelDefine.json");
    const nlohmann::json labels = nlohmann::json::parse(file);
    // Counts pairs of directly adjacent joining letters, without stepping over marks. It serves
    // only to prove that the Arabic column held real text.
    size_t pairs = 0;
    for (const auto& row : labels.at("LabelSheet")) {
        const std::u32string line = engine::DecodeUtf8(row.at("arabic").get<std::string>());
        const ArabicShaping shaping = ShapeArabic(line);
        for (size_t index : shaping.unjoined)
            ADD_FAILURE() << row.at("key") << ": letter " << index << " is not joined";
        EXPECT_TRUE(shaping.rightToLeft) << row.at("key");
        // Written as i + 1 < size because size() - 1 would wrap around for an empty cell.
        for (size_t i = 0; i + 1 < line.size(); ++i)
            pairs += JoinsTheNextLetter(line[i]) && IsArabicLetter(line[i + 1]);
    }
    EXPECT_GT(pairs, 100u) << "the Arabic cells were read";
}

// In the first case the Arabic word has clusters 0 to 2, the number 4 and 5, and the Latin word 7
// to 9, so from the left the screen shows 7, 8, 9, 6, 4, 5, 3, 2, 1, 0. The last case has no
// strong letter at all and stays left to right under English.
TEST(FontLibraryTest, MixedDirectionsComeOutInVisualOrder) {
    const struct {
        const char* language;
        std::u32string text;
        std::vector<uint32_t> visual;
    } cases[] = {
        // A right-to-left paragraph: the Latin word and the number keep their own order inside it.
        {"ar", U"بين 12 abc", Joined({Ascending(7, 9), {6}, Ascending(4, 5), {3}, Descending(0, 2)})},
        // The first strong letter decides, whatever the language says.
        {"en", U"بين abc", Joined({Ascending(4, 6), {3}, Descending(0, 2)})},
        {"ar", U"go بين now", Joined({Ascending(0, 2), Descending(3, 5), Ascending(6, 9)})},
        // Neutral characters before the first letter take the paragraph's direction.
        {"ar", U"(بين) 7", Joined({{6}, Descending(0, 5)})},
        {"en", U"12 - 34!", Ascending(0, 7)},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(Clusters(Shaped(DefaultFonts(), cases[i].text, cases[i].language)), cases[i].visual)
            << "case " << i;
    }
}

TEST(FontLibraryTest, BracketsAreMirroredInRightToLeftRuns) {
    // One face for everything, so the brackets' glyphs are comparable.
    std::string error;
    const auto fonts = engine::FontLibrary::Load({engine::FontLibrary::DefaultFaces().front()}, &error);
    ASSERT_NE(fonts, nullptr) << error;
    const uint32_t open = Shaped(*fonts, U"(", "en")[0].glyph;
    const uint32_t close = Shaped(*fonts, U")", "en")[0].glyph;
    // If both brackets had the same glyph, the comparisons below would pass without any mirroring.
    ASSERT_NE(open, close);
    const std::vector<ShapedGlyph> glyphs = Shaped(*fonts, U"(بين)", "ar");
    ASSERT_EQ(glyphs.size(), 5u);
    // The brackets are clusters 0 and 4. Cluster 4, the closing one, comes first because the line
    // reads from the right.
    EXPECT_EQ(glyphs.front().cluster, 4u);
    EXPECT_EQ(glyphs.front().glyph, open);  // the closing bracket, drawn at the left, opens
    EXPECT_EQ(glyphs.back().cluster, 0u);
    EXPECT_EQ(glyphs.back().glyph, close);
}

TEST(FontLibraryTest, OnlyWhatARunsFaceLacksGoesToAnotherFace) {
    // The ideographic comma joins the Latin run, which DejaVu draws, but DejaVu lacks it: it goes to
    // the first face that has it, those of the language first.
    const uint16_t latin = DefaultFaceFor("Latn");
    for (const auto& [language, faceLanguage] : {std::pair{"en", "ja"}, {"zh-Hant", "zh-Hant"}}) {
        // The code points are O, K, the ideographic comma and x, so glyph 2 is the comma. The x
        // after it must return to the Latin face.
        const std::vector<ShapedGlyph> glyphs = Shaped(DefaultFonts(), U"OK\u3001x", language);
        ASSERT_EQ(glyphs.size(), 4u);
        EXPECT_EQ(glyphs[0].face, latin);
        EXPECT_EQ(glyphs[1].face, latin);
        EXPECT_EQ(glyphs[2].face, DefaultFaceFor("Hani", faceLanguage)) << language;
        EXPECT_EQ(glyphs[3].face, latin);
        for (const ShapedGlyph& glyph : glyphs) EXPECT_NE(glyph.glyph, 0u) << language;
    }
}

// The opening bracket is cluster 4, the Han text 5 to 7 and the closing bracket 8. The closing one
// directly follows Han text, yet must take the face of its partner and not that of its neighbour.
TEST(FontLibraryTest, ABracketPairIsDrawnByOneFace) {
    const std::u32string line = U"abc (日本語) x";  // the Japanese face has brackets too
    const std::vector<ShapedGlyph> glyphs = Shaped(DefaultFonts(), line, "en");
    // Looks a glyph up by cluster, so the checks do not depend on glyph positions. kNoFace is
    // returned after the failure is recorded.
    const auto faceAt = [&](uint32_t cluster) {
        for (const ShapedGlyph& glyph : glyphs) {
            if (glyph.cluster == cluster) return glyph.face;
        }
        ADD_FAILURE() << "no glyph for " << cluster;
        return engine::kNoFace;
    };
    EXPECT_EQ(faceAt(4), DefaultFaceFor("Latn"));
    EXPECT_EQ(faceAt(8), faceAt(4));
    EXPECT_EQ(faceAt(6), DefaultFaceFor("Hani", "ja"));
}

TEST(FontLibraryTest, ReportsOnlyCodePointsNoFaceDraws) {
    const std::u32string line = U"a\u200D\u200C\u0007\U0010FFFDb\u2060\uFE0F\U000E0001\t";
    // Of the ten code points, only the one at index 4 counts as missing. The joiners, controls,
    // variation selector, language tag and tab are expected to have no drawing and are not
    // reported.
    EXPECT_EQ(DefaultFonts().MissingCodePoints(line, "en"), U"\U0010FFFD");
    const std::vector<ShapedGlyph> glyphs = Shaped(DefaultFonts(), line, "en");
    const auto missing =
        std::find_if(glyphs.begin(), glyphs.end(), [](const ShapedGlyph& g) { return g.cluster == 4; });
    ASSERT_NE(missing, glyphs.end());
    // A code point that no face draws still gets a glyph: number 0 of the first face.
    EXPECT_EQ(missing->face, 0u);
    EXPECT_EQ(missing->glyph, 0u);
    // The symbols the menus draw beside the texts.
    EXPECT_EQ(DefaultFonts().MissingCodePoints(U"≡ ↻ ✓ … € “”", "ja"), U"");
}

TEST(FontLibraryTest, AnyLineIsSafeToShape) {
    // Repeats the piece until the line is long enough, then cuts it to exactly the wanted length.
    // The piece must not be empty, or the loop would not end.
    const auto repeated = [](std::u32string_view piece, size_t length) {
        std::u32string line;
        while (line.size() < length) line += piece;
        line.resize(length);
        return line;
    };
    // U+202B opens a right-to-left embedding and U+202C closes one. 300 levels exceed the depth of
    // 125 that the Unicode bidirectional algorithm allows, so the surplus has to be handled as
    // overflow.
    const std::u32string embeddings =
        std::u32string(300, U'\u202B') + U"abc بين" + std::u32string(300, U'\u202C');
    const std::u32string lines[] = {
        U"",
        std::u32string{char32_t{0xD800}, U'a', char32_t{0x110000}, char32_t{0xFFFFFFFF}, char32_t{0xDFFF}},
        U"\u0301\u0651\u064E",        // marks with no base
        U"a\u0301\U0010FFFD\u0651",   // a mark after a glyph nobody draws
        U"\t\r\x01\x7F\u200F\u202E",  // controls only
        repeated(U"abc ", 100000),
        repeated(U"利用規約に同意する。", 100000),
        repeated(U"aب1 (", 100000),  // a direction change at every code point
        embeddings,
    };
    for (const std::u32string& line : lines) {
        const std::vector<ShapedGlyph> glyphs = Shaped(DefaultFonts(), line, "ar");
        // An empty line gives no glyphs, and any other line gives at least one, even if it holds
        // nothing but controls.
        EXPECT_EQ(glyphs.empty(), line.empty()) << line.size();
        for (const ShapedGlyph& glyph : glyphs) {
            // Users of the glyphs index the line by cluster and the library by face, so both must
            // stay in range for malformed text too.
            ASSERT_LT(glyph.cluster, line.size());
            ASSERT_LT(glyph.face, DefaultFonts().faceCount());
            ASSERT_TRUE(std::isfinite(glyph.advance) && std::isfinite(glyph.offsetX) &&
                        std::isfinite(glyph.offsetY));
        }
        // Invalid code points draw as the replacement character, not as missing glyphs.
        const std::u32string invalid{char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000},
                                     char32_t{0xFFFFFFFF}};
        // The first 64 code points are enough here, because the line with the invalid values is
        // only five long.
        EXPECT_EQ(DefaultFonts().MissingCodePoints(line.substr(0, 64), "en").find_first_of(invalid),
                  std::u32string::npos);
    }
    // Index 5 is the repeated "abc " line, so the order of the table matters. Its 100000 code
    // points must give as many glyphs, with nothing cut off.
    EXPECT_EQ(Shaped(DefaultFonts(), lines[5], "en").size(), lines[5].size());
}

TEST(FontLibraryTest, WithoutAKoreanFaceHangulTakesAHanFace) {
    const std::vector<engine::FontFaceSource> defaults = engine::FontLibrary::DefaultFaces();
    // DefaultFaceFor returns positions in DefaultFaces(), so they can index that list. In the new
    // library the order of this vector sets the numbers: Latin is 0 and the Han face is 1.
    std::vector<engine::FontFaceSource> faces = {defaults[DefaultFaceFor("Latn")],
                                               defaults[DefaultFaceFor("Hani", "zh-Hans")]};
    std::string error;
    const auto fonts = engine::FontLibrary::Load(faces, &error);
    ASSERT_NE(fonts, nullptr) << error;
    for (const ShapedGlyph& glyph : Shaped(*fonts, U"한語", "ko")) {
        // Both the Hangul syllable and the Han character must come from the Han face, with a real
        // glyph, although the language is Korean.
        EXPECT_EQ(glyph.face, 1u);
        EXPECT_NE(glyph.glyph, 0u);
    }
}

TEST(FontLibraryTest, LoadNamesTheFaceItCannotOpen) {
    const std::string notAFont = std::string(ZEPHRA_SOURCE_DIR) + "/assets/Tollvane/GlossaryDefine.json";
    const std::string collection = engine::FontLibrary::DefaultFaces().back().path;
    // The faulty face is the last in each list, which the loop relies on when it looks for its
    // path. The three cases are a file that does not exist, a file that is not a font, placed
    // after a good face, and a face index of 99 in a real font file.
    const std::vector<std::vector<engine::FontFaceSource>> failing = {
        {{"/nonexistent/font.ttf", 0, "", ""}},
        {engine::FontLibrary::DefaultFaces().front(), {notAFont, 0, "", ""}},
        {{collection, 99, "Hani", "ja"}},
    };
    for (const auto& faces : failing) {
        std::string error;
        EXPECT_EQ(engine::FontLibrary::Load(faces, &error), nullptr);
        EXPECT_NE(error.find(faces.back().path), std::string::npos) << error;
    }
    std::string error;
    // An empty list has no path to name, but must still fail with a message.
    EXPECT_EQ(engine::FontLibrary::Load({}, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

}  // namespace
