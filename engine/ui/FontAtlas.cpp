/*
 * Reads a TrueType file, rasterises a fixed set of code ranges into one bitmap and answers glyph
 * lookups from it. Load hands the bytes to Pack, and a failure in reading or packing returns null
 * instead of a half-filled atlas. One running index per code point ties the packed characters,
 * glyph metrics and presence flags together. Lookups go through Find, and Glyph falls back to the
 * stored box.
 */
#include "engine/ui/FontAtlas.h"

#include <stb/stb_truetype.h>

#include <array>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

// Both ends are inclusive, hence the + 1 wherever a length is computed.
struct CodeRange {
    char32_t first;
    char32_t last;
};

// What the game's texts need: the glossary's European languages, the US state names, punctuation.
constexpr std::array<CodeRange, 11> kRanges{{
    {0x0020, 0x007E},  // ASCII
    {0x00A0, 0x024F},  // Latin-1 Supplement, Latin Extended-A and -B (Turkish, Romanian, …)
    {0x0370, 0x03FF},  // Greek
    {0x0400, 0x04FF},  // Cyrillic
    {0x2010, 0x205E},  // dashes, quotes, bullets, ellipsis
    {0x20A0, 0x20BF},  // currency signs
    {0x2100, 0x2122},  // letterlike symbols (№, ™)
    {0x2190, 0x21FF},  // arrows
    {0x2200, 0x22FF},  // mathematical operators (≡, ≠, ≤, …)
    {0x2713, 0x2717},  // check marks
    {0x25A0, 0x25CF},  // geometric shapes, among them the box that stands in for missing glyphs
}};
// Must stay inside one of kRanges (the last one holds it), or Find cannot return it and Pack falls
// back to '?'.
constexpr char32_t kBoxCodePoint = 0x25A1;
// Empty pixels kept between glyphs, so that filtered sampling at a glyph's edge does not pick up
// its neighbour.
constexpr int kPadding = 2;

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !bytes.empty();
}

}  // namespace

std::unique_ptr<FontAtlas> FontAtlas::Load(const std::string& path, std::string* error) {
    std::vector<uint8_t> data;
    if (!ReadFile(path, data)) {
        if (error) *error = "cannot read the font file " + path;
        return nullptr;
    }
    std::unique_ptr<FontAtlas> atlas(new FontAtlas());
    if (!atlas->Pack(data, error)) return nullptr;
    return atlas;
}

bool FontAtlas::Pack(const std::vector<uint8_t>& fontData, std::string* error) {
    stbtt_fontinfo font;
    // Index 0 takes the first font of a collection; a negative offset means the data is not a
    // recognised font.
    const int offset = stbtt_GetFontOffsetForIndex(fontData.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&font, fontData.data(), offset)) {
        if (error) *error = "not a TrueType font";
        return false;
    }
    const float emScale = stbtt_ScaleForMappingEmToPixels(&font, kBakePixels);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &lineGap);
    // Converts font units to ems: with 2048 units per em, emScale is 64 / 2048 = 0.03125 and perEm
    // is 1 / 2048, so an ascent of 1536 becomes 0.75.
    const float perEm = emScale / kBakePixels;
    m_ascent = static_cast<float>(ascent) * perEm;
    // stb_truetype gives descent as negative below the baseline, so the sign is flipped here, and
    // subtracting it in the next line adds its size to the line height.
    m_descent = static_cast<float>(-descent) * perEm;
    m_lineHeight = static_cast<float>(ascent - descent + lineGap) * perEm;

    size_t total = 0;
    for (const CodeRange& range : kRanges) {
        // ASCII has 95 entries at offset 0, so the second range starts at 95 and, being 432 long,
        // puts the third at 527.
        m_ranges.push_back({range.first, range.last, total});
        total += range.last - range.first + 1;
    }
    std::vector<stbtt_packedchar> packed(total);
    std::vector<stbtt_pack_range> ranges;
    for (size_t i = 0; i < kRanges.size(); ++i) {
        stbtt_pack_range range{};
        // STBTT_POINT_SIZE makes the size count per em instead of from ascent to descent, matching
        // emScale.
        range.font_size = STBTT_POINT_SIZE(kBakePixels);
        range.first_unicode_codepoint_in_range = static_cast<int>(kRanges[i].first);
        range.num_chars = static_cast<int>(kRanges[i].last - kRanges[i].first + 1);
        // Points into packed, which must therefore not be resized until packing is done.
        range.chardata_for_range = packed.data() + m_ranges[i].offset;
        ranges.push_back(range);
    }

    // The smallest of a few sizes that holds every glyph.
    bool done = false;
    for (const auto& [w, h] : {std::pair{1024, 1024}, std::pair{2048, 1024}, std::pair{2048, 2048}}) {
        // Each try starts from a cleared bitmap of its own size, so nothing of a failed smaller
        // one remains.
        m_pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        stbtt_pack_context context;
        if (!stbtt_PackBegin(&context, m_pixels.data(), w, h, 0, kPadding, nullptr)) break;
        const int ok = stbtt_PackFontRanges(&context, fontData.data(), 0, ranges.data(),
                                            static_cast<int>(ranges.size()));
        stbtt_PackEnd(&context);
        if (ok) {
            m_width = w;
            m_height = h;
            done = true;
            break;
        }
    }
    if (!done) {
        if (error) *error = "the glyphs do not fit in the atlas";
        return false;
    }

    m_glyphs.resize(total);
    m_present.resize(total);
    const float pixel = 1.0f / kBakePixels;
    for (size_t r = 0; r < m_ranges.size(); ++r) {
        for (char32_t code = m_ranges[r].first; code <= m_ranges[r].last; ++code) {
            const size_t index = m_ranges[r].offset + (code - m_ranges[r].first);
            const stbtt_packedchar& c = packed[index];
            GlyphMetrics& glyph = m_glyphs[index];
            glyph.advance = c.xadvance * pixel;
            glyph.left = c.xoff * pixel;
            glyph.top = c.yoff * pixel;
            glyph.right = c.xoff2 * pixel;
            glyph.bottom = c.yoff2 * pixel;
            glyph.u0 = static_cast<float>(c.x0) / static_cast<float>(m_width);
            glyph.v0 = static_cast<float>(c.y0) / static_cast<float>(m_height);
            glyph.u1 = static_cast<float>(c.x1) / static_cast<float>(m_width);
            glyph.v1 = static_cast<float>(c.y1) / static_cast<float>(m_height);
            // Glyph index 0 is the font's missing-glyph entry, so a code point that maps to it
            // does not count as present.
            m_present[index] = stbtt_FindGlyphIndex(&font, static_cast<int>(code)) != 0;
        }
    }
    // Needs m_present filled. The fallback reads entry 63 - 32 = 31 directly, so m_box is set even
    // when the font lacks the box.
    const GlyphMetrics* box = Find(kBoxCodePoint);
    m_box = box ? *box : m_glyphs[m_ranges[0].offset + ('?' - m_ranges[0].first)];
    return true;
}

const GlyphMetrics* FontAtlas::Find(char32_t codePoint) const {
    for (const Range& range : m_ranges) {
        if (codePoint >= range.first && codePoint <= range.last) {
            const size_t index = range.offset + (codePoint - range.first);
            return m_present[index] ? &m_glyphs[index] : nullptr;
        }
    }
    return nullptr;
}

bool FontAtlas::Covers(char32_t codePoint) const {
    return Find(codePoint) != nullptr;
}

const GlyphMetrics& FontAtlas::Glyph(char32_t codePoint) const {
    const GlyphMetrics* glyph = Find(codePoint);
    return glyph ? *glyph : m_box;
}

}  // namespace engine
