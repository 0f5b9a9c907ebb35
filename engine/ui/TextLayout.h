#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "engine/ui/TextShaper.h"

namespace engine {

// One glyph per code point, without a font: face kNoFace, the glyph is the code point, every code
// point advances 0.6 em and lines are 1.2 em apart. Texts lay out with it until the renderer installs
// its fonts, and in headless runs.
class FixedAdvanceShaper : public TextShaper {
public:
    void Shape(std::u32string_view line, std::string_view language,
               std::vector<ShapedGlyph>& out) const override;
    float lineHeight() const override { return 1.2f; }
    float ascent() const override { return 0.95f; }
    float descent() const override { return 0.25f; }
};

// The engine service (Engine::Get<FontMetricsProvider>()) holding the shaper texts lay out with.
class FontMetricsProvider {
public:
    FontMetricsProvider() : m_shaper(std::make_shared<FixedAdvanceShaper>()) {}
    const TextShaper& shaper() const { return *m_shaper; }
    // Installed by the renderer when its fonts are loaded, before texts are hit-tested or drawn.
    void SetShaper(std::shared_ptr<const TextShaper> shaper);
    // The language texts are shown in, as a BCP 47 tag ("en", "ja", "zh-Hant", "ar"...): it picks
    // the faces for Han ideographs. Changing it lays every text out again.
    const std::string& language() const { return m_language; }
    void SetLanguage(std::string language);
    // Counts the shapers and languages installed, so that a layout kept from earlier ones is known
    // to be stale.
    uint64_t generation() const { return m_generation; }

private:
    std::shared_ptr<const TextShaper> m_shaper;
    std::string m_language = "en";
    uint64_t m_generation = 0;
};

enum class TextAnchor : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

struct TextStyle {
    float fontSize = 40.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    // Fit to the box: a text that overflows its rectangle at fontSize is laid out at the largest
    // size down to minFontSize at which it fits (wrapping or not, as wrap says); failing that it
    // is wrapped at minFontSize; failing that it is cut after the last line that fits, which ends
    // with an ellipsis. Needs a rectangle with a positive width and height; otherwise the text is
    // laid out as without fitting.
    bool fitToBox = false;
    float minFontSize = 0.0f;  // at most fontSize; 0 or less: fontSize (no shrinking)

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// One shaped glyph as laid out: its cell (advance wide, one line high) in the rectangle's local
// space, and what to draw there.
struct GlyphBox {
    size_t index = 0;        // code point index, in the displayed text, of the glyph's cluster
    char32_t codePoint = 0;  // the cluster's first code point
    int line = 0;
    Rect box;
    uint16_t face = kNoFace;  // the shaper's face and glyph (see ShapedGlyph)
    uint32_t glyph = 0;
    Vec2 offset{0.0f};  // of the glyph from its pen at box.x on the baseline, y up, at the laid-out size
};

struct TextLayoutResult {
    std::vector<GlyphBox> glyphs;  // line breaks themselves have no box
    int lineCount = 0;
    float lineHeight = 0.0f;
    float ascent = 0.0f;    // from the top of a line's cell down to its baseline
    float fontSize = 0.0f;  // the size the glyphs are laid out at (below the style's when fitted)
    // Cut to fit: the last line ends with the ellipsis (in a left-to-right line, the last glyph).
    bool truncated = false;
};

// The code point that ends a text cut to fit its box.
inline constexpr char32_t kEllipsis = 0x2026;
// The index of that ellipsis's glyph: it stands for no code point of the text.
inline constexpr size_t kNoCodePoint = static_cast<size_t>(-1);

// The one UTF-8 decoder of the engine (text layout, link regions and the GL renderer's pixel text
// all use it), strict: a byte that does not start a well-formed sequence (overlong forms,
// surrogates, values past U+10FFFF, cut sequences, stray continuation bytes) decodes to U+FFFD on
// its own and decoding goes on at the next byte.
struct Utf8CodePoint {
    char32_t code;
    size_t length;  // bytes taken from the text: 1 for a malformed byte
};
// The code point starting at offset (< text.size()). Pure.
Utf8CodePoint DecodeUtf8At(std::string_view text, size_t offset);

// Calls emit(codePoint) for each code point of the text, allocating nothing. Pure.
template <typename Emit>
void ForEachCodePoint(std::string_view text, Emit&& emit) {
    for (size_t i = 0; i < text.size();) {
        const Utf8CodePoint decoded = DecodeUtf8At(text, i);
        emit(decoded.code);
        i += decoded.length;
    }
}

// UTF-8 to code points, as ForEachCodePoint decodes them. Pure; any input is safe.
std::u32string DecodeUtf8(std::string_view text);
// The byte offset at which each code point of DecodeUtf8(text) starts. Pure.
std::vector<size_t> Utf8CodePointStarts(std::string_view text);

// Lays the code points out in the rectangle. Each paragraph (lines break at '\n') is shaped once at
// 1 em and measured by its clusters; when wrapping, lines break at the last opportunity before the
// right edge: after spaces, and between CJK characters (ideographs, kana, Hangul syllables,
// fullwidth forms) but never before closing nor after opening punctuation. A word wider than the
// rectangle breaks between clusters. Spaces at the end of a line hang past the edge. Each line is
// shaped again and its glyphs placed in visual order (a right-to-left run reads from the right).
// Lines beyond the rectangle are laid out too, unless the style fits the text to its box (see
// TextStyle::fitToBox). Pure; the renderer draws with the same layout the hit tests use.
TextLayoutResult LayoutText(const std::u32string& text, const TextStyle& style, const Rect& rect,
                            const TextShaper& shaper, std::string_view language);

}  // namespace engine
