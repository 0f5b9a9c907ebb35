#include "engine/ui/TextLayout.h"

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr float kFitTolerance = 1e-3f;

struct PlacedGlyph {
    size_t index;
    char32_t codePoint;
    float advance;
};

struct Line {
    std::vector<PlacedGlyph> glyphs;
    float pen = 0.0f;  // advance so far, hanging spaces included
};

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// Breaks text into lines (see LayoutText).
class LineBreaker {
public:
    LineBreaker(const TextStyle& style, float width, const FontMetrics& metrics)
        : m_style(style), m_width(width), m_metrics(metrics) {
        m_lines.emplace_back();
    }

    void Add(const std::u32string& text) {
        size_t i = 0;
        while (i < text.size()) {
            if (text[i] == U'\n') {
                m_lines.emplace_back();
                ++i;
                continue;
            }
            size_t wordEnd = i;
            while (wordEnd < text.size() && text[wordEnd] != U'\n' && !IsSpace(text[wordEnd])) ++wordEnd;
            AddWord(text, i, wordEnd);
            i = wordEnd;
            for (; i < text.size() && IsSpace(text[i]); ++i) Place(i, text[i]);
        }
    }

    std::vector<Line>& lines() { return m_lines; }

private:
    bool wrapping() const { return m_style.wrap && m_width > 0.0f; }
    float Advance(char32_t c) const { return m_metrics.Advance(c, m_style.fontSize); }
    bool Overflows(float extra) const { return m_lines.back().pen + extra > m_width + kFitTolerance; }

    void AddWord(const std::u32string& text, size_t begin, size_t end) {
        float width = 0.0f;
        for (size_t i = begin; i < end; ++i) width += Advance(text[i]);
        if (wrapping() && !m_lines.back().glyphs.empty() && Overflows(width)) m_lines.emplace_back();
        const bool breakInside = wrapping() && width > m_width + kFitTolerance;
        for (size_t i = begin; i < end; ++i) {
            if (breakInside && !m_lines.back().glyphs.empty() && Overflows(Advance(text[i])))
                m_lines.emplace_back();
            Place(i, text[i]);
        }
    }

    void Place(size_t index, char32_t c) {
        const float advance = Advance(c);
        m_lines.back().glyphs.push_back({index, c, advance});
        m_lines.back().pen += advance;
    }

    const TextStyle& m_style;
    float m_width;
    const FontMetrics& m_metrics;
    std::vector<Line> m_lines;
};

float VisibleWidth(const Line& line) {
    float width = line.pen;
    for (auto it = line.glyphs.rbegin(); it != line.glyphs.rend() && IsSpace(it->codePoint); ++it)
        width -= it->advance;
    return width;
}

int Column(TextAnchor anchor) {
    return static_cast<int>(anchor) % 3;
}

int Row(TextAnchor anchor) {
    return static_cast<int>(anchor) / 3;
}

}  // namespace

float FixedAdvanceMetrics::Advance(char32_t /*codePoint*/, float fontSize) const {
    return fontSize * 0.6f;
}

void FontMetricsProvider::SetMetrics(std::shared_ptr<const FontMetrics> metrics) {
    if (!metrics) return;
    m_metrics = std::move(metrics);
    ++m_generation;
}

Utf8CodePoint DecodeUtf8At(std::string_view text, size_t offset) {
    const auto lead = static_cast<unsigned char>(text[offset]);
    const int length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
    if (length == 0 || offset + length > text.size()) return {kReplacement, 1};
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    bool valid = true;
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[offset + k]);
        valid = valid && (next >> 6) == 0x2;
        code = (code << 6) | (next & 0x3F);
    }
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (!valid || code < kMinimum[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return {kReplacement, 1};
    }
    return {code, static_cast<size_t>(length)};
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    ForEachCodePoint(text, [&out](char32_t code) { out.push_back(code); });
    return out;
}

std::vector<size_t> Utf8CodePointStarts(std::string_view text) {
    std::vector<size_t> starts;
    starts.reserve(text.size());
    for (size_t i = 0; i < text.size(); i += DecodeUtf8At(text, i).length) starts.push_back(i);
    return starts;
}

TextLayoutResult LayoutText(const std::u32string& text, const TextStyle& style, const Rect& rect,
                            const FontMetrics& metrics) {
    LineBreaker breaker(style, rect.width, metrics);
    breaker.Add(text);
    std::vector<Line>& lines = breaker.lines();

    TextLayoutResult result;
    result.lineCount = static_cast<int>(lines.size());
    result.lineHeight = metrics.LineHeight(style.fontSize);
    const float total = result.lineHeight * static_cast<float>(lines.size());
    const int row = Row(style.alignment);
    const float top = row == 0   ? rect.y + rect.height
                      : row == 1 ? rect.y + (rect.height + total) * 0.5f
                                 : rect.y + total;
    for (size_t l = 0; l < lines.size(); ++l) {
        const float width = VisibleWidth(lines[l]);
        const int column = Column(style.alignment);
        float x = column == 0   ? rect.x
                  : column == 1 ? rect.x + (rect.width - width) * 0.5f
                                : rect.x + rect.width - width;
        const float lineTop = top - result.lineHeight * static_cast<float>(l);
        for (const PlacedGlyph& glyph : lines[l].glyphs) {
            result.glyphs.push_back({glyph.index, glyph.codePoint, static_cast<int>(l),
                                     Rect{x, lineTop - result.lineHeight, glyph.advance, result.lineHeight}});
            x += glyph.advance;
        }
    }
    return result;
}

}  // namespace engine
