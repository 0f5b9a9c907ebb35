/*
 * Turns a line of UTF-32 text into positioned glyphs drawn from an ordered list of font faces.
 * Loading opens each face with both FreeType and HarfBuzz, and one unusable face fails the whole
 * load. Shaping passes the line through stages that must keep their order, since later ones read
 * what earlier ones left in shared scratch vectors: cleaned text, scripts, bidi levels, a face per
 * character, runs, visual order and finally glyphs. Metrics and glyph positions are in ems, so a
 * caller scales them by the font size.
 */
#include "engine/text/FontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <cctype>
#include <map>

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kZeroWidthSpace = 0x200B;

// The faces of Han ideographs differ by the language they are drawn for.
enum class HanLanguage : uint8_t { None, Japanese, Korean, Simplified, Traditional };

// Ignores case and takes underscores as hyphens, so zh_TW becomes zh-tw. What follows the primary
// tag is searched with a hyphen on both sides ("-tw-"), so that only whole subtags match. Chinese
// with no listed script or region counts as simplified; languages other than ja, ko and zh give
// None.
HanLanguage HanLanguageOf(std::string_view tag) {
    std::string lower;
    lower.reserve(tag.size());
    for (char c : tag) {
        lower.push_back(c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    const std::string primary = lower.substr(0, lower.find('-'));
    if (primary == "ja") return HanLanguage::Japanese;
    if (primary == "ko") return HanLanguage::Korean;
    if (primary != "zh") return HanLanguage::None;
    // Script subtags decide; regions only when no script subtag is given (zh-Hant-CN is traditional).
    const std::string rest = lower.size() > 2 ? lower.substr(2) + "-" : std::string("-");
    if (rest.find("-hant-") != std::string::npos) return HanLanguage::Traditional;
    if (rest.find("-hans-") != std::string::npos) return HanLanguage::Simplified;
    for (const char* region : {"-tw-", "-hk-", "-mo-"}) {
        if (rest.find(region) != std::string::npos) return HanLanguage::Traditional;
    }
    return HanLanguage::Simplified;
}

// Kana and bopomofo are written among Han ideographs and drawn by the same faces, so one run holds
// them all; Hangul keeps runs of its own (always the Korean face).
hb_script_t RunScriptOf(hb_script_t script) {
    switch (script) {
        case HB_SCRIPT_HIRAGANA:
        case HB_SCRIPT_KATAKANA:
        case HB_SCRIPT_BOPOMOFO:
            return HB_SCRIPT_HAN;
        default:
            return script;
    }
}

// Scripts that say nothing about the face to use: ResolveScripts replaces them with a neighbour's
// script where there is one, and PreferredFace answers -1 for those that remain.
bool IsNeutralScript(hb_script_t script) {
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Unicode's Default_Ignorable_Code_Point: joiners, bidi controls, variation selectors and the like,
// drawn as nothing.
bool IsDefaultIgnorable(char32_t c) {
    static constexpr std::pair<char32_t, char32_t> kRanges[] = {
        {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C}, {0x115F, 0x1160}, {0x17B4, 0x17B5},
        {0x180B, 0x180F},   {0x200B, 0x200F},   {0x202A, 0x202E}, {0x2060, 0x206F}, {0x3164, 0x3164},
        {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3},
        {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
    };
    for (const auto& [first, last] : kRanges) {
        // The ranges must stay in ascending order: a character below one start lies in a gap, and
        // no later range can hold it. 0x2010, for example, passes the range ending at 0x200F and
        // stops at the one starting at 0x202A.
        if (c < first) return false;
        if (c <= last) return true;
    }
    return false;
}

bool IsMark(hb_unicode_funcs_t* unicode, char32_t c) {
    const hb_unicode_general_category_t category = hb_unicode_general_category(unicode, c);
    return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

// What can be shaped: invalid code points become the replacement character, and control
// characters nothing visible (a zero-width space), one for one so indices stay the line's.
char32_t Shapeable(char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
    if (IsControl(c)) return kZeroWidthSpace;
    return c;
}

// Decides whether a line needs the bidi algorithm. Without one of these types no character can
// reach an odd level, so ResolveLevels leaves the whole line at level 0.
bool MayBeRightToLeft(FriBidiCharType type) {
    return FRIBIDI_IS_RTL(type) || type == FRIBIDI_TYPE_AN || type == FRIBIDI_TYPE_RLE ||
           type == FRIBIDI_TYPE_RLO || type == FRIBIDI_TYPE_RLI || type == FRIBIDI_TYPE_FSI;
}

// Holds plain handles and has no destructor, so a copy shares them and Impl's destructor releases
// them. The scripts and language say which text prefers this face; Covers asks the font itself
// what it can draw.
struct Face {
    FT_Face freeType = nullptr;
    hb_font_t* font = nullptr;
    float emPerUnit = 1.0f;
    std::vector<hb_script_t> scripts;
    HanLanguage language = HanLanguage::None;

    bool Serves(hb_script_t script) const {
        return std::find(scripts.begin(), scripts.end(), script) != scripts.end();
    }
    bool Covers(char32_t c) const {
        hb_codepoint_t glyph = 0;
        // Glyph 0 is the font's missing-glyph shape, so a mapping to it counts as not covered.
        return hb_font_get_nominal_glyph(font, c, &glyph) && glyph != 0;
    }
};

// Splits the list at spaces and commas, skipping empty pieces and codes HarfBuzz rejects. "Hang
// Hani" gives Hangul and Han. Codes pass through RunScriptOf because runs carry only merged
// scripts: a face listed for Hiragana must be found for Han runs.
std::vector<hb_script_t> ParseScripts(const std::string& codes) {
    std::vector<hb_script_t> scripts;
    size_t start = 0;
    while (start < codes.size()) {
        size_t end = codes.find_first_of(" ,", start);
        if (end == std::string::npos) end = codes.size();
        if (end > start) {
            const std::string code = codes.substr(start, end - start);
            const hb_script_t script = hb_script_from_string(code.c_str(), static_cast<int>(code.size()));
            if (script != HB_SCRIPT_UNKNOWN && script != HB_SCRIPT_INVALID)
                scripts.push_back(RunScriptOf(script));
        }
        start = end + 1;
    }
    return scripts;
}

// A stretch of the line shaped in one call: one script, one direction, one face.
struct Run {
    // Character positions in the line's logical order; they stay so after ReorderRuns has moved
    // the runs themselves.
    uint32_t start = 0;
    uint32_t length = 0;
    // An odd level reads right to left, an even one left to right.
    FriBidiLevel level = 0;
    hb_script_t script = HB_SCRIPT_COMMON;
    uint16_t face = 0;
};

// An opening bracket waiting for its pair, for the pair to share a script.
struct OpenBracket {
    char32_t closing = 0;
    size_t index = 0;
};
// Bounds the backward search for a pair. When the list is full the oldest opening bracket is
// dropped, and its closing one then takes the script before it like other punctuation.
constexpr size_t kBracketDepth = 64;

}  // namespace

struct FontLibrary::Impl {
    FT_Library freeType = nullptr;
    // One blob per path, shared by the faces of a font collection.
    std::map<std::string, hb_blob_t*> files;
    std::vector<Face> faces;
    // These three are in ems and hold placeholders until ReadLineMetrics takes over the first
    // face's values.
    float lineHeight = 1.2f;
    float ascent = 0.9f;
    float descent = 0.3f;

    // Scratch of Shape, kept to spare allocations (main thread only).
    mutable hb_buffer_t* buffer = nullptr;
    mutable std::u32string text;
    mutable std::vector<hb_script_t> scripts;
    mutable std::vector<FriBidiCharType> bidiTypes;
    mutable std::vector<FriBidiBracketType> brackets;
    mutable std::vector<FriBidiLevel> levels;
    mutable std::vector<uint16_t> faceOf;
    mutable std::vector<Run> runs;
    mutable std::vector<OpenBracket> openBrackets;
    mutable std::map<std::string, hb_language_t, std::less<>> languages;

    // FreeType's library goes last, because closing it also frees its faces and a later
    // FT_Done_Face would touch freed memory. The null checks let a load that stopped halfway be
    // torn down the same way.
    ~Impl() {
        for (Face& face : faces) {
            if (face.font) hb_font_destroy(face.font);
            if (face.freeType) FT_Done_Face(face.freeType);
        }
        for (auto& [path, blob] : files) hb_blob_destroy(blob);
        if (buffer) hb_buffer_destroy(buffer);
        if (freeType) FT_Done_FreeType(freeType);
    }

    bool Open(const FontFaceSource& source, std::string* error);
    void ReadLineMetrics();
    int FirstServing(hb_script_t script) const;
    int HanFace(HanLanguage language) const;
    int PreferredFace(hb_script_t script, HanLanguage language) const;
    uint16_t FallbackFace(char32_t c, HanLanguage language) const;
    void ResolveScripts() const;
    FriBidiParType ResolveLevels() const;
    void ChooseFaces(HanLanguage language) const;
    void SplitRuns() const;
    void ReorderRuns() const;
    hb_language_t Language(std::string_view tag) const;
    void ShapeRun(const Run& run, hb_language_t language, std::vector<ShapedGlyph>& out) const;
};

// On false the partly opened face may remain in the list, with no HarfBuzz font, so the library
// must then be discarded, as Load does.
bool FontLibrary::Impl::Open(const FontFaceSource& source, std::string* error) {
    auto fail = [&](const std::string& reason) {
        if (error) *error = source.path + " (face " + std::to_string(source.index) + "): " + reason;
        return false;
    };
    Face face;
    if (FT_New_Face(freeType, source.path.c_str(), source.index, &face.freeType) != 0) {
        return fail("cannot be read as a font");
    }
    faces.push_back(face);  // owned from here, so a failure below still closes it
    Face& opened = faces.back();
    // ReadLineMetrics divides by units_per_EM, so a zero has to be refused here.
    if (!FT_IS_SCALABLE(opened.freeType) || opened.freeType->units_per_EM == 0) {
        return fail("is not a scalable font");
    }
    // An existing entry is left alone, so a second face from the same file reuses the blob without
    // reading the file again.
    auto [file, added] = files.try_emplace(source.path, nullptr);
    if (added) file->second = hb_blob_create_from_file_or_fail(source.path.c_str());
    if (!file->second) return fail("cannot be opened");
    hb_face_t* hbFace = hb_face_create(file->second, static_cast<unsigned>(source.index));
    const unsigned upem = hb_face_get_upem(hbFace);
    // HarfBuzz returns an empty face, not null, for data it cannot use; the glyph count is what
    // reveals it.
    if (hb_face_get_glyph_count(hbFace) == 0 || upem == 0) {
        hb_face_destroy(hbFace);
        return fail("holds no glyphs");
    }
    opened.font = hb_font_create(hbFace);
    // The font keeps its own reference to the face, so this one can be given up.
    hb_face_destroy(hbFace);
    // Positions in font units, unhinted: divided by the em they scale linearly to any size.
    hb_font_set_scale(opened.font, static_cast<int>(upem), static_cast<int>(upem));
    // Turns font units into ems: at 2048 units per em, an advance of 1024 becomes 0.5.
    opened.emPerUnit = 1.0f / static_cast<float>(upem);
    opened.scripts = ParseScripts(source.script);
    opened.language = HanLanguageOf(source.language);
    return true;
}

// One line height for every language, from the first face, so a text does not jump when the
// language changes; the other default faces draw within it.
void FontLibrary::Impl::ReadLineMetrics() {
    // Load refuses an empty list, so a first face exists by now.
    const FT_Face first = faces.front().freeType;
    const float perEm = 1.0f / static_cast<float>(first->units_per_EM);
    ascent = static_cast<float>(first->ascender) * perEm;
    // FreeType gives the descender as negative below the baseline. Flipping the sign makes descent
    // a positive distance: -240 at 1000 units per em becomes 0.24.
    descent = static_cast<float>(-first->descender) * perEm;
    lineHeight = static_cast<float>(first->height) * perEm;
}

// List order is priority: the earliest face naming the script wins. A result of -1 means no face
// names it, not that no face can draw it.
int FontLibrary::Impl::FirstServing(hb_script_t script) const {
    for (size_t i = 0; i < faces.size(); ++i) {
        if (faces[i].Serves(script)) return static_cast<int>(i);
    }
    return -1;
}

// Han takes the face of the language; Korean text without such a face takes the Hangul one.
int FontLibrary::Impl::HanFace(HanLanguage language) const {
    for (size_t i = 0; i < faces.size(); ++i) {
        if (faces[i].Serves(HB_SCRIPT_HAN) && faces[i].language == language) return static_cast<int>(i);
    }
    const int hangul = language == HanLanguage::Korean ? FirstServing(HB_SCRIPT_HANGUL) : -1;
    // With the default faces, Han inside English text matches no language above and gets face 2,
    // the first one serving Han.
    return hangul >= 0 ? hangul : FirstServing(HB_SCRIPT_HAN);
}

// Returns -1 for no preference, and ChooseFaces then picks by coverage for each character. Hangul
// without a face of its own is sent to the Korean Han face, the reverse of the substitution in
// HanFace.
int FontLibrary::Impl::PreferredFace(hb_script_t script, HanLanguage language) const {
    if (IsNeutralScript(script)) return -1;
    if (script == HB_SCRIPT_HAN) return HanFace(language);
    const int serving = FirstServing(script);
    if (serving < 0 && script == HB_SCRIPT_HANGUL) return HanFace(HanLanguage::Korean);
    return serving;
}

// The first face that draws c, those for the text's language first; face 0 (its missing glyph)
// when none does.
uint16_t FontLibrary::Impl::FallbackFace(char32_t c, HanLanguage language) const {
    // None has to skip this pass: it would match the faces without a Han language and put them
    // ahead of the list's order.
    if (language != HanLanguage::None) {
        for (size_t i = 0; i < faces.size(); ++i) {
            if (faces[i].language == language && faces[i].Covers(c)) return static_cast<uint16_t>(i);
        }
    }
    for (size_t i = 0; i < faces.size(); ++i) {
        if (faces[i].Covers(c)) return static_cast<uint16_t>(i);
    }
    return 0;
}

// Common and inherited characters (spaces, digits, punctuation, marks) take the script of the
// run they are in: the one before them, or at the line's start the first one after. A closing
// bracket takes the script of its opening one, so a pair is drawn by one face.
void FontLibrary::Impl::ResolveScripts() const {
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    scripts.resize(text.size());
    openBrackets.clear();
    hb_script_t last = HB_SCRIPT_COMMON;
    // The text's size stands for "no real script seen yet".
    size_t firstReal = text.size();
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        const hb_script_t script = RunScriptOf(hb_unicode_script(unicode, c));
        if (!IsNeutralScript(script)) {
            last = script;
            if (firstReal == text.size()) firstReal = i;
            scripts[i] = last;
            continue;
        }
        // Before the first real script this is still Common; the loop at the end fills those
        // places in.
        scripts[i] = last;
        const hb_unicode_general_category_t category = hb_unicode_general_category(unicode, c);
        if (category == HB_UNICODE_GENERAL_CATEGORY_OPEN_PUNCTUATION) {
            if (openBrackets.size() == kBracketDepth) openBrackets.erase(openBrackets.begin());
            // Mirroring gives the character to wait for: "(" waits for ")". An opening character
            // without a mirrored form gets itself back, which no closing character equals, so it
            // stays unpaired.
            openBrackets.push_back({hb_unicode_mirroring(unicode, c), i});
        } else if (category == HB_UNICODE_GENERAL_CATEGORY_CLOSE_PUNCTUATION) {
            // Searches from the innermost bracket outwards. In "(a[b)" the ")" skips "[" and
            // matches "(", and the resize drops both, so the unclosed "[" cannot pair later across
            // it.
            for (size_t open = openBrackets.size(); open-- > 0;) {
                if (openBrackets[open].closing != c) continue;
                // An opening bracket before the first letter takes that letter's script later.
                const hb_script_t opening = scripts[openBrackets[open].index];
                // In Latin text with a bracketed Hebrew word, the ")" becomes Latin like its "("
                // where it would otherwise be Hebrew. The running script is left as it was, so a
                // space after the bracket still takes Hebrew.
                if (!IsNeutralScript(opening)) scripts[i] = opening;
                openBrackets.resize(open);
                break;
            }
        }
    }
    // A line of digits or punctuation alone stays Common, and its faces are chosen by coverage.
    if (firstReal == text.size()) return;
    // In "12 ab" the digits and the space become Latin. The loop ends by itself at the first real
    // script.
    for (size_t i = 0; i < text.size() && IsNeutralScript(scripts[i]); ++i) scripts[i] = scripts[firstReal];
}

FriBidiParType FontLibrary::Impl::ResolveLevels() const {
    const auto length = static_cast<FriBidiStrIndex>(text.size());
    bidiTypes.resize(text.size());
    levels.assign(text.size(), 0);
    const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data());
    fribidi_get_bidi_types(chars, length, bidiTypes.data());
    if (std::none_of(bidiTypes.begin(), bidiTypes.end(), MayBeRightToLeft)) return FRIBIDI_PAR_LTR;
    brackets.resize(text.size());
    fribidi_get_bracket_types(chars, length, bidiTypes.data(), brackets.data());
    // Neutral on input lets fribidi take the direction from the first strong character and write
    // it back here.
    FriBidiParType direction = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(bidiTypes.data(), brackets.data(), length, &direction,
                                            levels.data()) == 0) {
        // The call returns the highest level plus one, so 0 means failure, not a line without
        // right-to-left text. Such a line is then laid out left to right.
        levels.assign(text.size(), 0);
        return FRIBIDI_PAR_LTR;
    }
    // Trailing whitespace goes back to the paragraph's level (the rest of the line rule).
    const FriBidiLevel reordered =
        fribidi_reorder_line(0, bidiTypes.data(), length, 0, direction, levels.data(), nullptr, nullptr);
    // Zero means failure here too. The call above was given no text or index map to rearrange, so
    // it only adjusts levels; the reordering itself is done on whole runs by ReorderRuns.
    if (reordered == 0) levels.assign(text.size(), 0);
    return direction;
}

// A run keeps the face of its script as long as that face draws it, so Arabic is joined by one
// face; only what it lacks goes to another face (a mark stays with its base).
void FontLibrary::Impl::ChooseFaces(HanLanguage language) const {
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    faceOf.resize(text.size());
    int preferred = -1;
    // No character carries this script, so the first one always triggers a lookup. After that the
    // face list is searched again only where the script changes.
    hb_script_t preferredFor = HB_SCRIPT_INVALID;
    for (size_t i = 0; i < text.size(); ++i) {
        if (scripts[i] != preferredFor) {
            preferredFor = scripts[i];
            preferred = PreferredFace(preferredFor, language);
        }
        const char32_t c = text[i];
        if (IsDefaultIgnorable(c)) {
            // Staying with the previous face keeps an invisible character from splitting a run: a
            // joiner between two Arabic letters must reach the shaper together with them. At the
            // line's start there is no previous face, so the preferred one is used, or face 0
            // without a preference.
            faceOf[i] = i > 0 ? faceOf[i - 1] : static_cast<uint16_t>(std::max(preferred, 0));
        } else if (preferred >= 0 && faces[static_cast<size_t>(preferred)].Covers(c)) {
            faceOf[i] = static_cast<uint16_t>(preferred);
        } else if (i > 0 && IsMark(unicode, c) && faces[faceOf[i - 1]].Covers(c)) {
            // The preferred face lacks this mark but the previous character's face has it. Sharing
            // that face lets both fall into one run, where the shaper can place the mark on its
            // base.
            faceOf[i] = faceOf[i - 1];
        } else {
            faceOf[i] = FallbackFace(c, language);
        }
    }
}

// One shaping call takes one level, script and face, so neighbours join only when all three agree.
// "ab", a space and two Hebrew letters give a run of 3 and a run of 2, the space sharing the
// script and level of "ab".
void FontLibrary::Impl::SplitRuns() const {
    runs.clear();
    for (uint32_t i = 0; i < text.size(); ++i) {
        if (!runs.empty()) {
            Run& last = runs.back();
            const uint32_t previous = i - 1;
            if (levels[previous] == levels[i] && scripts[previous] == scripts[i] &&
                faceOf[previous] == faceOf[i]) {
                ++last.length;
                continue;
            }
        }
        runs.push_back({i, 1, levels[i], scripts[i], faceOf[i]});
    }
}

// Visual order: from the highest level down to the lowest odd one, every sequence of runs at that
// level or above is reversed.
void FontLibrary::Impl::ReorderRuns() const {
    // Only whole runs are moved. The glyphs inside a right-to-left run need no reversal, as
    // HarfBuzz already returns them in visual order.
    if (runs.empty()) return;
    int highest = 0;
    // Higher than bidi levels go, so a line without odd levels skips the loop below.
    int lowestOdd = 1000;
    for (const Run& run : runs) {
        highest = std::max(highest, static_cast<int>(run.level));
        if (run.level % 2 == 1) lowestOdd = std::min(lowestOdd, static_cast<int>(run.level));
    }
    // Runs at levels 0, 1, 2, 1: level 2 reverses a single run and changes nothing, then level 1
    // reverses the last three, giving the order 0, 3, 2, 1.
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (size_t i = 0; i < runs.size();) {
            if (runs[i].level < level) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < runs.size() && runs[end].level >= level) ++end;
            std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i),
                         runs.begin() + static_cast<std::ptrdiff_t>(end));
            i = end;
        }
    }
}

hb_language_t FontLibrary::Impl::Language(std::string_view tag) const {
    // The map's transparent comparison finds a string_view without building a string. HarfBuzz
    // keeps languages for the life of the process, so the cached handles need no release.
    auto found = languages.find(tag);
    if (found != languages.end()) return found->second;
    const hb_language_t language = hb_language_from_string(tag.data(), static_cast<int>(tag.size()));
    languages.emplace(std::string(tag), language);
    return language;
}

void FontLibrary::Impl::ShapeRun(const Run& run, hb_language_t language,
                                 std::vector<ShapedGlyph>& out) const {
    const Face& face = faces[run.face];
    hb_buffer_clear_contents(buffer);
    // The whole line is the context, so letters at a run's edge join as they do inside it.
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), static_cast<int>(text.size()),
                        run.start, static_cast<int>(run.length));
    hb_buffer_set_direction(buffer, run.level % 2 == 1 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, IsNeutralScript(run.script) ? HB_SCRIPT_COMMON : run.script);
    hb_buffer_set_language(buffer, language);
    // Keeps a mark's cluster apart from its base's, where the default level would merge them.
    // MissingCodePoints depends on this to name the exact character that has no glyph.
    hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
    int flags = HB_BUFFER_FLAG_DEFAULT;
    // Only runs touching the line's logical ends get these flags, wherever reordering has placed
    // them on screen.
    if (run.start == 0) flags |= HB_BUFFER_FLAG_BOT;
    if (run.start + run.length == text.size()) flags |= HB_BUFFER_FLAG_EOT;
    hb_buffer_set_flags(buffer, static_cast<hb_buffer_flags_t>(flags));
    hb_shape(face.font, buffer, nullptr, 0);

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    for (unsigned i = 0; i < count; ++i) {
        ShapedGlyph glyph;
        glyph.face = run.face;
        // After shaping this field holds a glyph index in the face, no longer a character.
        glyph.glyph = infos[i].codepoint;
        // Counts from the line's start, not the run's, because the whole text was given to the
        // buffer. A ligature reports a single cluster for several characters.
        glyph.cluster = infos[i].cluster;
        glyph.advance = static_cast<float>(positions[i].x_advance) * face.emPerUnit;
        glyph.offsetX = static_cast<float>(positions[i].x_offset) * face.emPerUnit;
        glyph.offsetY = static_cast<float>(positions[i].y_offset) * face.emPerUnit;
        out.push_back(glyph);
    }
}

FontLibrary::FontLibrary() : m_impl(std::make_unique<Impl>()) {}
FontLibrary::~FontLibrary() = default;

std::unique_ptr<FontLibrary> FontLibrary::Load(const std::vector<FontFaceSource>& faces, std::string* error) {
    // Keeps face indices below kNoFace, so that value can never name a real face.
    if (faces.empty() || faces.size() >= kNoFace) {
        if (error) *error = faces.empty() ? "no font face given" : "too many font faces";
        return nullptr;
    }
    std::unique_ptr<FontLibrary> library(new FontLibrary());
    Impl& impl = *library->m_impl;
    if (FT_Init_FreeType(&impl.freeType) != 0) {
        if (error) *error = "the font rasteriser cannot start";
        return nullptr;
    }
    for (const FontFaceSource& source : faces) {
        if (!impl.Open(source, error)) return nullptr;
    }
    impl.ReadLineMetrics();
    impl.buffer = hb_buffer_create();
    // hb_buffer_create does not return null when memory runs out but an inert buffer, so success
    // has to be asked for.
    if (!hb_buffer_allocation_successful(impl.buffer)) {
        if (error) *error = "no memory for the text shaper";
        return nullptr;
    }
    return library;
}

// The order matters: the first face sets the line metrics and supplies the missing glyph, and the
// Japanese face comes first among the Han ones, so it serves Han text in other languages. The four
// CJK entries are faces of one collection file, told apart by index.
std::vector<FontFaceSource> FontLibrary::DefaultFaces() {
    const std::string cjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    return {
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, "Latn Grek Cyrl", ""},
        {"/usr/share/fonts/truetype/noto/NotoSansArabicUI-Regular.ttf", 0, "Arab", ""},
        {cjk, 0, "Hani", "ja"},
        {cjk, 1, "Hang Hani", "ko"},
        {cjk, 2, "Hani", "zh-Hans"},
        {cjk, 3, "Hani", "zh-Hant"},
    };
}

// Appends to out without clearing it, with glyphs in visual order from left to right. An empty
// line adds nothing. Though const, it overwrites the shared scratch, so calls must not overlap.
void FontLibrary::Shape(std::u32string_view line, std::string_view language,
                        std::vector<ShapedGlyph>& out) const {
    Impl& impl = *m_impl;
    if (line.empty()) return;
    impl.text.resize(line.size());
    std::transform(line.begin(), line.end(), impl.text.begin(), Shapeable);
    impl.ResolveScripts();
    impl.ResolveLevels();
    impl.ChooseFaces(HanLanguageOf(language));
    impl.SplitRuns();
    impl.ReorderRuns();
    const hb_language_t hbLanguage = impl.Language(language);
    // An estimate only: ligatures give fewer glyphs than characters, decompositions more.
    out.reserve(out.size() + line.size());
    for (const Run& run : impl.runs) impl.ShapeRun(run, hbLanguage, out);
}

float FontLibrary::lineHeight() const {
    return m_impl->lineHeight;
}
float FontLibrary::ascent() const {
    return m_impl->ascent;
}
float FontLibrary::descent() const {
    return m_impl->descent;
}
size_t FontLibrary::faceCount() const {
    return m_impl->faces.size();
}

// Shapes the line just as Shape would for drawing and collects the characters that ended as glyph
// 0, each once, in visual order.
std::u32string FontLibrary::MissingCodePoints(std::u32string_view line, std::string_view language) const {
    std::vector<ShapedGlyph> glyphs;
    Shape(line, language, glyphs);
    std::u32string missing;
    for (const ShapedGlyph& glyph : glyphs) {
        if (glyph.glyph != 0 || glyph.cluster >= line.size()) continue;
        // Read from the caller's line, not the shaped text, where control and invalid characters
        // have been replaced. That is also why controls must be skipped again below.
        const char32_t c = line[glyph.cluster];
        if (IsControl(c) || IsDefaultIgnorable(c)) continue;
        if (missing.find(c) == std::u32string::npos) missing.push_back(c);
    }
    return missing;
}

// The result is an FT_Face still owned by the library and valid only as long as it lives. An index
// past the end, kNoFace included, gives null.
void* FontLibrary::freeTypeFace(uint16_t face) const {
    return face < m_impl->faces.size() ? m_impl->faces[face].freeType : nullptr;
}

}  // namespace engine
