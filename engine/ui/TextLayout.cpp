#include "engine/ui/TextLayout.h"

#include <cmath>
#include <limits>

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

// Breaks text into lines (see LayoutText). When fitting a box it stops early, once the text
// cannot fit: more than lineLimit lines started, or a glyph past the right edge of an unwrapped line.
class LineBreaker {
public:
    LineBreaker(const TextStyle& style, float width, const FontMetrics& metrics)
        : m_style(style), m_width(width), m_metrics(metrics) {
        m_lines.emplace_back();
    }
    LineBreaker(const TextStyle& style, float width, const FontMetrics& metrics, size_t lineLimit)
        : LineBreaker(style, width, metrics) {
        m_lineLimit = lineLimit;
        m_stopPastEdge = true;
    }

    void Add(const std::u32string& text) {
        size_t i = 0;
        while (i < text.size() && !full()) {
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
    // Stopped early: the text does not fit.
    bool full() const { return m_lines.size() > m_lineLimit || m_pastEdge; }

private:
    bool wrapping() const { return m_style.wrap && m_width > 0.0f; }
    float Advance(char32_t c) const { return m_metrics.Advance(c, m_style.fontSize); }
    bool Overflows(float extra) const { return m_lines.back().pen + extra > m_width + kFitTolerance; }

    void AddWord(const std::u32string& text, size_t begin, size_t end) {
        // Measured only as far as needed: past the width the word breaks inside anyway.
        float width = 0.0f;
        for (size_t i = begin; i < end && width <= m_width + kFitTolerance; ++i) width += Advance(text[i]);
        if (wrapping() && !m_lines.back().glyphs.empty() && Overflows(width)) m_lines.emplace_back();
        const bool breakInside = wrapping() && width > m_width + kFitTolerance;
        for (size_t i = begin; i < end && !full(); ++i) {
            if (breakInside && !m_lines.back().glyphs.empty() && Overflows(Advance(text[i])))
                m_lines.emplace_back();
            Place(i, text[i]);
        }
    }

    void Place(size_t index, char32_t c) {
        const float advance = Advance(c);
        if (m_stopPastEdge && !wrapping() && !IsSpace(c) && Overflows(advance)) {
            m_pastEdge = true;
            return;
        }
        m_lines.back().glyphs.push_back({index, c, advance});
        m_lines.back().pen += advance;
    }

    const TextStyle& m_style;
    float m_width;
    const FontMetrics& m_metrics;
    size_t m_lineLimit = std::numeric_limits<size_t>::max();
    bool m_stopPastEdge = false;
    bool m_pastEdge = false;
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

void FontMetricsProvider::SetLanguage(std::string language) {
    if (language == m_language) return;
    m_language = std::move(language);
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

namespace {

TextLayoutResult PlaceLines(const std::vector<Line>& lines, float fontSize, TextAnchor alignment,
                            const Rect& rect, const FontMetrics& metrics) {
    TextLayoutResult result;
    result.lineCount = static_cast<int>(lines.size());
    result.lineHeight = metrics.LineHeight(fontSize);
    result.fontSize = fontSize;
    const float total = result.lineHeight * static_cast<float>(lines.size());
    const int row = Row(alignment);
    const float top = row == 0   ? rect.y + rect.height
                      : row == 1 ? rect.y + (rect.height + total) * 0.5f
                                 : rect.y + total;
    for (size_t l = 0; l < lines.size(); ++l) {
        const float width = VisibleWidth(lines[l]);
        const int column = Column(alignment);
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

// Fitting a text to its box (TextStyle::fitToBox).
class BoxFitter {
public:
    BoxFitter(const std::u32string& text, const TextStyle& style, const Rect& rect,
              const FontMetrics& metrics)
        : m_text(text), m_style(style), m_rect(rect), m_metrics(metrics) {}

    TextLayoutResult Layout() {
        const float largest = m_style.fontSize;
        const float smallest = m_style.minFontSize > 0.0f ? std::min(m_style.minFontSize, largest) : largest;
        if (Fits(largest, m_style.wrap)) return Place(largest);
        if (Fits(smallest, m_style.wrap)) return Place(LargestFitting(smallest, largest));
        if (Fits(smallest, true)) return Place(smallest);
        return PlaceCut(smallest);
    }

private:
    static constexpr int kSearchSteps = 8;  // the size found is within 1/256 of the range

    size_t LinesThatFit(float size) const {
        const float lines = (m_rect.height + kFitTolerance) / m_metrics.LineHeight(size);
        return static_cast<size_t>(std::max(0.0f, std::floor(lines)));
    }

    // Breaks the text at a size into m_lines, stopping past limit lines; false when it stopped.
    bool Break(float size, bool wrap, size_t limit) {
        TextStyle style = m_style;
        style.fontSize = size;
        style.wrap = wrap;
        LineBreaker breaker(style, m_rect.width, m_metrics, limit);
        breaker.Add(m_text);
        const bool whole = !breaker.full();
        m_lines = std::move(breaker.lines());
        return whole;
    }

    bool Fits(float size, bool wrap) {
        if (!Break(size, wrap, LinesThatFit(size))) return false;
        for (const Line& line : m_lines) {
            if (VisibleWidth(line) > m_rect.width + kFitTolerance) return false;
        }
        return true;
    }

    // Fits(low) holds; the largest size up to high that fits, the lines left broken at it.
    float LargestFitting(float low, float high) {
        for (int step = 0; step < kSearchSteps; ++step) {
            const float middle = 0.5f * (low + high);
            if (Fits(middle, m_style.wrap))
                low = middle;
            else
                high = middle;
        }
        Fits(low, m_style.wrap);
        return low;
    }

    TextLayoutResult Place(float size) const {
        return PlaceLines(m_lines, size, m_style.alignment, m_rect, m_metrics);
    }

    // Wrapped at size, cut after the lines the box holds (at least one), the last ending with an
    // ellipsis that fits beside what stays of it.
    TextLayoutResult PlaceCut(float size) {
        const size_t room = std::max<size_t>(1, LinesThatFit(size));
        Break(size, true, room);
        m_lines.resize(std::min(m_lines.size(), room));
        Line& last = m_lines.back();
        const float ellipsis = m_metrics.Advance(kEllipsis, size);
        auto dropTrailingSpaces = [&last] {
            while (!last.glyphs.empty() && IsSpace(last.glyphs.back().codePoint)) Drop(last);
        };
        dropTrailingSpaces();
        while (!last.glyphs.empty() && last.pen + ellipsis > m_rect.width + kFitTolerance) Drop(last);
        dropTrailingSpaces();
        last.glyphs.push_back({kNoCodePoint, kEllipsis, ellipsis});
        last.pen += ellipsis;
        TextLayoutResult result = Place(size);
        result.truncated = true;
        return result;
    }

    static void Drop(Line& line) {
        line.pen -= line.glyphs.back().advance;
        line.glyphs.pop_back();
    }

    const std::u32string& m_text;
    const TextStyle& m_style;
    const Rect& m_rect;
    const FontMetrics& m_metrics;
    std::vector<Line> m_lines;
};

}  // namespace

TextLayoutResult LayoutText(const std::u32string& text, const TextStyle& style, const Rect& rect,
                            const FontMetrics& metrics) {
    if (style.fitToBox && rect.width > 0.0f && rect.height > 0.0f)
        return BoxFitter(text, style, rect, metrics).Layout();
    LineBreaker breaker(style, rect.width, metrics);
    breaker.Add(text);
    return PlaceLines(breaker.lines(), style.fontSize, style.alignment, rect, metrics);
}

}  // namespace engine
