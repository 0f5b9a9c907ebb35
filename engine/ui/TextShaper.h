#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

// One glyph of a shaped line, in ems (multiply by the font size).
struct ShapedGlyph {
    uint16_t face = 0;     // the shaper's own face number; the glyph atlas keys on face and glyph
    uint32_t glyph = 0;    // glyph id in the face; 0 is the face's missing glyph (drawn as a box)
    uint32_t cluster = 0;  // index, in the shaped text, of the first code point the glyph draws
    float advance = 0.0f;  // along the line, to the right
    float offsetX = 0.0f;  // from the pen, to the right
    float offsetY = 0.0f;  // from the baseline, upwards
};

// The face number of glyphs made without a font (fixed metrics): glyph is then the code point.
inline constexpr uint16_t kNoFace = 0xFFFF;

// Turns text into positioned glyphs. Text layout measures and places with it; the renderer draws the
// glyphs it returns. Called on the main thread; must give the same glyphs for the same input.
class TextShaper {
public:
    virtual ~TextShaper() = default;
    // Shapes one line (no '\n') at 1 em and appends its glyphs to out in visual order, left to right
    // as drawn: split into runs by script and direction (the Unicode bidirectional algorithm, the
    // paragraph direction taken from the first strong character), each run shaped with one face
    // chosen for its script and language. language is a BCP 47 tag ("en", "ja", "ko", "zh-Hans",
    // "zh-Hant", "ar"...); it picks the face for Han ideographs.
    virtual void Shape(std::u32string_view line, std::string_view language,
                       std::vector<ShapedGlyph>& out) const = 0;
    // Ems between two baselines, from the baseline up to the top of tall glyphs, and down to the lowest.
    virtual float lineHeight() const = 0;
    virtual float ascent() const = 0;
    virtual float descent() const = 0;
};

}  // namespace engine
