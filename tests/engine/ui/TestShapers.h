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

// Hebrew letters stand in for a joining right-to-left script: a line that starts with one runs right
// to left as a whole (its glyphs come out reversed), and each letter's glyph is its code point times
// four plus its joined form, from the letters beside it in the shaped line. Everything else is one
// glyph per code point. Every glyph is 0.5 em wide.
class JoiningRightToLeftShaper : public engine::TextShaper {
public:
    enum Form : uint32_t { kIsolated, kInitial, kMedial, kFinal };
    static bool IsLetter(char32_t c) { return c >= 0x05D0 && c <= 0x05EA; }
    static uint32_t FormOf(const engine::ShapedGlyph& glyph) { return glyph.glyph % 4; }

    void Shape(std::u32string_view line, std::string_view,
               std::vector<engine::ShapedGlyph>& out) const override {
        const size_t first = out.size();
        for (size_t i = 0; i < line.size(); ++i) {
            uint32_t glyph = static_cast<uint32_t>(line[i]);
            if (IsLetter(line[i])) {
                const bool before = i > 0 && IsLetter(line[i - 1]);
                const bool after = i + 1 < line.size() && IsLetter(line[i + 1]);
                const Form form = before && after ? kMedial : before ? kFinal : after ? kInitial : kIsolated;
                glyph = glyph * 4 + form;
            }
            out.push_back({0, glyph, static_cast<uint32_t>(i), 0.5f, 0.0f, 0.0f});
        }
        if (!line.empty() && IsLetter(line[0]))
            std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
    }
    float lineHeight() const override { return 1.2f; }
    float ascent() const override { return 0.9f; }
    float descent() const override { return 0.3f; }
};

}  // namespace testing_shapers
