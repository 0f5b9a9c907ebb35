#pragma once

#include <algorithm>
#include <functional>
#include <utility>

#include "engine/ui/TextLayout.h"

namespace testing_shapers {

// One glyph per code point, each advancing as the function says (ems), lines lineHeight ems apart.
class AdvanceShaper : public engine::TextShaper {
public:
    explicit AdvanceShaper(std::function<float(char32_t)> advance, float lineHeight = 1.2f)
        : m_advance(std::move(advance)), m_lineHeight(lineHeight) {}
    void Shape(std::u32string_view line, std::string_view,
               std::vector<engine::ShapedGlyph>& out) const override {
        for (size_t i = 0; i < line.size(); ++i)
            out.push_back({engine::kNoFace, static_cast<uint32_t>(line[i]), static_cast<uint32_t>(i),
                           m_advance(line[i]), 0.0f, 0.0f});
    }
    float lineHeight() const override { return m_lineHeight; }
    float ascent() const override { return 0.8f * m_lineHeight; }
    float descent() const override { return 0.2f * m_lineHeight; }

private:
    std::function<float(char32_t)> m_advance;
    float m_lineHeight;
};

// Hebrew letters stand in for a joining right-to-left script, shaped by a small bidirectional
// algorithm: a line whose first strong character (a Hebrew or ASCII letter, or the marks U+200F and
// U+200E) is Hebrew reads right to left, its runs of ASCII letters left to right inside it; in a
// left-to-right line the runs of Hebrew letters are reversed. Each letter's glyph is its code point
// times four plus its joined form, from the Hebrew letters beside it in the line. The marks advance
// nothing, every other glyph 0.5 em.
class JoiningRightToLeftShaper : public engine::TextShaper {
public:
    enum Form : uint32_t { kIsolated, kInitial, kMedial, kFinal };
    static bool IsLetter(char32_t c) { return c >= 0x05D0 && c <= 0x05EA; }
    static bool IsLatin(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

    void Shape(std::u32string_view line, std::string_view,
               std::vector<engine::ShapedGlyph>& out) const override {
        bool rightToLeft = false;
        for (const char32_t c : line) {
            if (IsLetter(c) || c == 0x200F || IsLatin(c) || c == 0x200E) {
                rightToLeft = IsLetter(c) || c == 0x200F;
                break;
            }
        }
        std::vector<engine::ShapedGlyph> glyphs;
        for (size_t i = 0; i < line.size(); ++i) {
            uint32_t glyph = static_cast<uint32_t>(line[i]);
            if (IsLetter(line[i])) {
                const bool before = i > 0 && IsLetter(line[i - 1]);
                const bool after = i + 1 < line.size() && IsLetter(line[i + 1]);
                const Form form = before && after ? kMedial : before ? kFinal : after ? kInitial : kIsolated;
                glyph = glyph * 4 + form;
            }
            const bool mark = line[i] == 0x200E || line[i] == 0x200F;
            glyphs.push_back({0, glyph, static_cast<uint32_t>(i), mark ? 0.0f : 0.5f, 0.0f, 0.0f});
        }
        // Reverses the runs of the other direction in place, then the whole line when it reads right to left.
        auto isOther = [&](const engine::ShapedGlyph& g) {
            const char32_t c = line[g.cluster];
            return rightToLeft ? IsLatin(c) : IsLetter(c);
        };
        for (auto it = glyphs.begin(); it != glyphs.end();) {
            if (!isOther(*it)) {
                ++it;
                continue;
            }
            auto end = std::find_if_not(it, glyphs.end(), isOther);
            std::reverse(it, end);
            it = end;
        }
        if (rightToLeft) std::reverse(glyphs.begin(), glyphs.end());
        out.insert(out.end(), glyphs.begin(), glyphs.end());
    }
    float lineHeight() const override { return 1.2f; }
    float ascent() const override { return 0.9f; }
    float descent() const override { return 0.3f; }
};

}  // namespace testing_shapers
