#include "engine/ui/TextLayout.h"

#include <algorithm>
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

// Scripts written without spaces between words, where a line may break between any two characters.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x33FF) ||  // radicals, CJK punctuation, kana, bopomofo, compatibility
           (c >= 0x3400 && c <= 0x4DBF) ||  // ideographs, extension A
           (c >= 0x4E00 && c <= 0x9FFF) ||  // unified ideographs
           (c >= 0xAC00 && c <= 0xD7A3) ||  // Hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) ||  // compatibility forms
           (c >= 0xFF00 && c <= 0xFFEF) ||  // halfwidth and fullwidth forms
           (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographs
}

// Punctuation that must not start a line.
bool IsClosing(char32_t c) {
    static constexpr std::u32string_view kClosing = U"、。，．・：；？！ー）」』】〕〉》,.:;?!)]}";
    return kClosing.find(c) != std::u32string_view::npos;
}

// Brackets that must not end a line.
bool IsOpening(char32_t c) {
    static constexpr std::u32string_view kOpening = U"（「『【〔〈《([{";
    return kOpening.find(c) != std::u32string_view::npos;
}

enum class Direction : uint8_t { Neutral, LeftToRight, RightToLeft };

// The direction of a strong character (letters and ideographs; digits, spaces and punctuation are
// neutral here), enough to tell which way a paragraph or a line starts.
Direction StrongDirection(char32_t c) {
    if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC) ||
        (c >= 0x10800 && c <= 0x10FFF) || (c >= 0x1E800 && c <= 0x1EFFF) || c == 0x200F)
        return Direction::RightToLeft;
    const bool letter = (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
                        (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x58F) ||
                        (c >= 0x900 && c <= 0x1FFF) || (c >= 0x3040 && c <= 0x9FFF) ||
                        (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                        (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A) || c >= 0x20000 ||
                        c == 0x200E;
    return letter ? Direction::LeftToRight : Direction::Neutral;
}

template <typename CodePoints>
Direction FirstStrongDirection(const CodePoints& text) {
    for (const char32_t c : text) {
        const Direction direction = StrongDirection(c);
        if (direction != Direction::Neutral) return direction;
    }
    return Direction::Neutral;
}

// The text shaped once at 1 em, paragraph by paragraph, and measured by clusters: the advance of a
// cluster sits on its first code point, the others advance nothing and never start a line.
class MeasuredText {
public:
    MeasuredText(const std::u32string& text, const TextShaper& shaper, std::string_view language)
        : m_text(text),
          m_shaper(shaper),
          m_language(language),
          m_advance(text.size(), 0.0f),
          m_clusterStart(text.size(), 0),
          m_rightToLeft(text.size(), 0) {
        std::vector<ShapedGlyph> shaped;
        for (size_t begin = 0; begin <= text.size();) {
            size_t end = text.find(U'\n', begin);
            if (end == std::u32string::npos) end = text.size();
            MeasureParagraph(begin, end, shaped);
            begin = end + 1;
        }
        shaped.clear();
        shaper.Shape(std::u32string_view(&kEllipsis, 1), language, shaped);
        for (const ShapedGlyph& glyph : shaped) m_ellipsis += glyph.advance;
    }

    const std::u32string& text() const { return m_text; }
    const TextShaper& shaper() const { return m_shaper; }
    std::string_view language() const { return m_language; }
    float advance(size_t index) const { return m_advance[index]; }
    float ellipsis() const { return m_ellipsis; }
    bool clusterStart(size_t index) const { return m_clusterStart[index] != 0; }
    // Whether the paragraph holding a code point reads right to left (its first strong character).
    bool rightToLeft(size_t index) const { return m_rightToLeft[index] != 0; }

    // Whether a line may break between the code points at index - 1 and index without a space.
    bool BreaksBefore(size_t index) const {
        if (index == 0 || !clusterStart(index)) return false;
        const char32_t before = m_text[index - 1];
        const char32_t after = m_text[index];
        if (IsSpace(before) || IsSpace(after) || before == U'\n') return false;
        return (IsCjk(before) || IsCjk(after)) && !IsClosing(after) && !IsOpening(before);
    }

private:
    void MeasureParagraph(size_t begin, size_t end, std::vector<ShapedGlyph>& shaped) {
        if (begin >= end) return;
        const std::u32string_view paragraph = std::u32string_view(m_text).substr(begin, end - begin);
        if (FirstStrongDirection(paragraph) == Direction::RightToLeft)
            std::fill(m_rightToLeft.begin() + begin, m_rightToLeft.begin() + end, 1);
        shaped.clear();
        m_shaper.Shape(paragraph, m_language, shaped);
        m_clusterStart[begin] = 1;
        for (const ShapedGlyph& glyph : shaped) {
            const size_t index = begin + std::min<size_t>(glyph.cluster, end - begin - 1);
            m_advance[index] += glyph.advance;
            m_clusterStart[index] = 1;
        }
    }

    const std::u32string& m_text;
    const TextShaper& m_shaper;
    std::string_view m_language;
    std::vector<float> m_advance;         // ems
    std::vector<uint8_t> m_clusterStart;  // per code point
    std::vector<uint8_t> m_rightToLeft;   // per code point
    float m_ellipsis = 0.0f;
};

// Breaks text into lines (see LayoutText). When fitting a box it stops early, once the text
// cannot fit: more than lineLimit lines started, or a glyph past the right edge of an unwrapped line.
class LineBreaker {
public:
    LineBreaker(const MeasuredText& measured, const TextStyle& style, float width)
        : m_measured(measured), m_style(style), m_width(width) {
        m_lines.emplace_back();
    }
    LineBreaker(const MeasuredText& measured, const TextStyle& style, float width, size_t lineLimit)
        : LineBreaker(measured, style, width) {
        m_lineLimit = lineLimit;
        m_stopPastEdge = true;
    }

    void Add() {
        const std::u32string& text = m_measured.text();
        size_t i = 0;
        while (i < text.size() && !full()) {
            if (text[i] == U'\n') {
                m_lines.emplace_back();
                ++i;
                continue;
            }
            size_t wordEnd = i;
            while (wordEnd < text.size() && text[wordEnd] != U'\n' && !IsSpace(text[wordEnd]) &&
                   (wordEnd == i || !m_measured.BreaksBefore(wordEnd)))
                ++wordEnd;
            AddWord(i, wordEnd);
            i = wordEnd;
            for (; i < text.size() && IsSpace(text[i]); ++i) Place(i);
        }
    }

    std::vector<Line>& lines() { return m_lines; }
    // Stopped early: the text does not fit.
    bool full() const { return m_lines.size() > m_lineLimit || m_pastEdge; }

private:
    bool wrapping() const { return m_style.wrap && m_width > 0.0f; }
    float Advance(size_t index) const { return m_measured.advance(index) * m_style.fontSize; }
    bool Overflows(float extra) const { return m_lines.back().pen + extra > m_width + kFitTolerance; }

    void AddWord(size_t begin, size_t end) {
        // Measured only as far as needed: past the width the word breaks inside anyway.
        float width = 0.0f;
        for (size_t i = begin; i < end && width <= m_width + kFitTolerance; ++i) width += Advance(i);
        if (wrapping() && !m_lines.back().glyphs.empty() && Overflows(width)) m_lines.emplace_back();
        const bool breakInside = wrapping() && width > m_width + kFitTolerance;
        for (size_t i = begin; i < end && !full(); ++i) {
            if (breakInside && m_measured.clusterStart(i) && !m_lines.back().glyphs.empty() &&
                Overflows(Advance(i)))
                m_lines.emplace_back();
            Place(i);
        }
    }

    void Place(size_t index) {
        const char32_t c = m_measured.text()[index];
        const float advance = Advance(index);
        if (m_stopPastEdge && !wrapping() && !IsSpace(c) && Overflows(advance)) {
            m_pastEdge = true;
            return;
        }
        m_lines.back().glyphs.push_back({index, c, advance});
        m_lines.back().pen += advance;
    }

    const MeasuredText& m_measured;
    const TextStyle& m_style;
    float m_width;
    size_t m_lineLimit = std::numeric_limits<size_t>::max();
    bool m_stopPastEdge = false;
    bool m_pastEdge = false;
    std::vector<Line> m_lines;
};

size_t VisibleCount(const Line& line) {
    size_t count = line.glyphs.size();
    while (count > 0 && IsSpace(line.glyphs[count - 1].codePoint)) --count;
    return count;
}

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

void FixedAdvanceShaper::Shape(std::u32string_view line, std::string_view /*language*/,
                               std::vector<ShapedGlyph>& out) const {
    for (size_t i = 0; i < line.size(); ++i)
        out.push_back({kNoFace, static_cast<uint32_t>(line[i]), static_cast<uint32_t>(i), 0.6f, 0.0f, 0.0f});
}

void FontMetricsProvider::SetShaper(std::shared_ptr<const TextShaper> shaper) {
    if (!shaper) return;
    m_shaper = std::move(shaper);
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

// A line reads in its paragraph's direction even when it starts with a character of the other one
// (an Arabic paragraph's line starting with a Latin word): the shaper takes the direction from the
// line's first strong character, so such a line is shaped behind a mark of the paragraph's
// direction, whose own glyph is dropped again.
std::vector<ShapedGlyph> ShapeLine(const MeasuredText& measured, const std::u32string& text,
                                   bool rightToLeft) {
    const Direction paragraph = rightToLeft ? Direction::RightToLeft : Direction::LeftToRight;
    const Direction own = FirstStrongDirection(text);
    std::vector<ShapedGlyph> shaped;
    if (own == Direction::Neutral || own == paragraph) {
        measured.shaper().Shape(text, measured.language(), shaped);
        return shaped;
    }
    const std::u32string marked = (rightToLeft ? U"\u200F" : U"\u200E") + text;
    measured.shaper().Shape(marked, measured.language(), shaped);
    std::erase_if(shaped, [](const ShapedGlyph& glyph) { return glyph.cluster == 0; });
    for (ShapedGlyph& glyph : shaped) glyph.cluster = glyph.cluster > 0 ? glyph.cluster - 1 : 0;
    return shaped;
}

// Shapes the visible part of a line again and places its glyphs from x in visual order; the spaces it
// ends with hang after them.
void PlaceLine(const MeasuredText& measured, const Line& line, int lineNumber, float x, float bottom,
               float size, TextLayoutResult& result) {
    const size_t visible = VisibleCount(line);
    std::u32string text;
    text.reserve(visible);
    for (size_t k = 0; k < visible; ++k) text.push_back(line.glyphs[k].codePoint);
    const bool rightToLeft =
        visible > 0 && line.glyphs[0].index != kNoCodePoint && measured.rightToLeft(line.glyphs[0].index);
    for (const ShapedGlyph& glyph : ShapeLine(measured, text, rightToLeft)) {
        const size_t cluster = std::min<size_t>(glyph.cluster, visible - 1);
        const float advance = glyph.advance * size;
        result.glyphs.push_back({line.glyphs[cluster].index, text[cluster], lineNumber,
                                 Rect{x, bottom, advance, result.lineHeight}, glyph.face, glyph.glyph,
                                 Vec2(glyph.offsetX * size, glyph.offsetY * size)});
        x += advance;
    }
    for (size_t k = visible; k < line.glyphs.size(); ++k) {
        const PlacedGlyph& space = line.glyphs[k];
        result.glyphs.push_back({space.index, space.codePoint, lineNumber,
                                 Rect{x, bottom, space.advance, result.lineHeight}, kNoFace,
                                 static_cast<uint32_t>(space.codePoint), Vec2(0.0f)});
        x += space.advance;
    }
}

TextLayoutResult PlaceLines(const MeasuredText& measured, const std::vector<Line>& lines, float fontSize,
                            TextAnchor alignment, const Rect& rect) {
    TextLayoutResult result;
    result.lineCount = static_cast<int>(lines.size());
    result.lineHeight = measured.shaper().lineHeight() * fontSize;
    result.ascent = measured.shaper().ascent() * fontSize;
    result.fontSize = fontSize;
    const float total = result.lineHeight * static_cast<float>(lines.size());
    const int row = Row(alignment);
    const float top = row == 0   ? rect.y + rect.height
                      : row == 1 ? rect.y + (rect.height + total) * 0.5f
                                 : rect.y + total;
    for (size_t l = 0; l < lines.size(); ++l) {
        const float width = VisibleWidth(lines[l]);
        const int column = Column(alignment);
        const float x = column == 0   ? rect.x
                        : column == 1 ? rect.x + (rect.width - width) * 0.5f
                                      : rect.x + rect.width - width;
        const float lineTop = top - result.lineHeight * static_cast<float>(l);
        PlaceLine(measured, lines[l], static_cast<int>(l), x, lineTop - result.lineHeight, fontSize, result);
    }
    return result;
}

// Fitting a text to its box (TextStyle::fitToBox).
class BoxFitter {
public:
    BoxFitter(const MeasuredText& measured, const TextStyle& style, const Rect& rect)
        : m_measured(measured), m_style(style), m_rect(rect) {}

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
        const float lines = (m_rect.height + kFitTolerance) / (m_measured.shaper().lineHeight() * size);
        return static_cast<size_t>(std::max(0.0f, std::floor(lines)));
    }

    // Breaks the text at a size into m_lines, stopping past limit lines; false when it stopped.
    bool Break(float size, bool wrap, size_t limit) {
        TextStyle style = m_style;
        style.fontSize = size;
        style.wrap = wrap;
        LineBreaker breaker(m_measured, style, m_rect.width, limit);
        breaker.Add();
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
        return PlaceLines(m_measured, m_lines, size, m_style.alignment, m_rect);
    }

    // Wrapped at size, cut after the lines the box holds (at least one), the last ending with an
    // ellipsis that fits beside what stays of it.
    TextLayoutResult PlaceCut(float size) {
        const size_t room = std::max<size_t>(1, LinesThatFit(size));
        Break(size, true, room);
        m_lines.resize(std::min(m_lines.size(), room));
        Line& last = m_lines.back();
        const float ellipsis = m_measured.ellipsis() * size;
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

    const MeasuredText& m_measured;
    const TextStyle& m_style;
    const Rect& m_rect;
    std::vector<Line> m_lines;
};

}  // namespace

TextLayoutResult LayoutText(const std::u32string& text, const TextStyle& style, const Rect& rect,
                            const TextShaper& shaper, std::string_view language) {
    const MeasuredText measured(text, shaper, language);
    if (style.fitToBox && rect.width > 0.0f && rect.height > 0.0f)
        return BoxFitter(measured, style, rect).Layout();
    LineBreaker breaker(measured, style, rect.width);
    breaker.Add();
    return PlaceLines(measured, breaker.lines(), style.fontSize, style.alignment, rect);
}

}  // namespace engine
