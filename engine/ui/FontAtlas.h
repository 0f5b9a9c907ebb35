#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// One packed glyph: where it sits in the atlas and how it is placed at the pen, in ems (multiply
// by the font size). y grows downwards from the baseline, as in the atlas.
struct GlyphMetrics {
    float advance = 0.0f;
    float left = 0.0f;  // quad corners relative to the pen on the baseline
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float u0 = 0.0f;  // atlas coordinates 0..1
    float v0 = 0.0f;
    float u1 = 0.0f;
    float v1 = 0.0f;
};

// A font's glyphs rasterised once into a one-channel coverage atlas (stb_truetype): Latin with its
// accented letters (Latin-1, Extended-A and -B), Greek, Cyrillic, common punctuation, currency signs,
// arrows, mathematical operators and a few symbols. Other code points draw as a box (U+25A1) and advance like
// it. Built at start-up by the renderer, read-only afterwards; the pixels are uploaded to a texture by the GL
// side. Needs no GL: packing and metrics are tested without a window.
class FontAtlas {
public:
    static constexpr float kBakePixels = 64.0f;  // pixels per em in the atlas

    // Reads a TrueType file and packs it; returns null and says why in error when the file cannot
    // be read or parsed.
    static std::unique_ptr<FontAtlas> Load(const std::string& path, std::string* error);

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Coverage 0..255, width() x height(), top row first.
    const std::vector<uint8_t>& pixels() const { return m_pixels; }

    // Whether the font has its own glyph for the code point (else the box stands in).
    bool Covers(char32_t codePoint) const;
    const GlyphMetrics& Glyph(char32_t codePoint) const;
    // Ems from the baseline up to the top of the tallest glyphs, and down (positive) to the lowest.
    float ascent() const { return m_ascent; }
    float descent() const { return m_descent; }
    // Ems between two baselines.
    float lineHeight() const { return m_lineHeight; }

private:
    struct Range {
        char32_t first;
        char32_t last;
        size_t offset;  // index of the first glyph in m_glyphs
    };

    FontAtlas() = default;
    bool Pack(const std::vector<uint8_t>& fontData, std::string* error);
    const GlyphMetrics* Find(char32_t codePoint) const;

    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_pixels;
    std::vector<Range> m_ranges;
    std::vector<GlyphMetrics> m_glyphs;
    std::vector<bool> m_present;  // the font has a glyph of its own, per entry of m_glyphs
    GlyphMetrics m_box;
    float m_ascent = 0.0f;
    float m_descent = 0.0f;
    float m_lineHeight = 0.0f;
};

// The DejaVu Sans file of Debian's fonts-dejavu-core.
inline const char kDefaultFontPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace engine
