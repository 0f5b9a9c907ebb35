/*
 * Keeps a label's text, its parsed links and its glyph layout in step by working lazily. A change
 * of text only marks the caches stale; the next reader parses, decodes to code points and lays
 * out. Hit tests go from screen point to local point to glyph cell, then match the glyph's code
 * point index against the link ranges.
 */
#include "engine/ui/Text.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Text::SetText(std::string text) {
    m_text = std::move(text);
    TextChanged();
}

void Text::SetRichText(bool richText) {
    m_richText = richText;
    TextChanged();
}

void Text::TextChanged() {
    m_parseDue = true;
    // The layout inputs don't record the text, so without this reset Layout() would keep showing
    // the old one.
    m_layoutInputs.reset();
}

const ParsedText& Text::Parsed() const {
    if (m_parseDue) {
        m_parsed = m_richText ? ParseLinkMarkup(m_text) : ParsedText{m_text, {}};
        m_codePoints = DecodeUtf8(m_parsed.display);
        m_parseDue = false;
    }
    return m_parsed;
}

namespace {

bool SameArea(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

const TextLayoutResult& Text::Layout() const {
    const RectTransform* rect = rectTransform();
    const Rect area = rect ? rect->rect() : Rect{};
    const FontMetricsProvider& provider = engine().Get<FontMetricsProvider>();
    const TextShaper& shaper = provider.shaper();
    // Style and language setters reset nothing; this comparison notices them. The generation also
    // catches a provider language change, which leaves the shaper pointer equal.
    const bool kept = m_layoutInputs && m_layoutInputs->style == m_style &&
                      m_layoutInputs->language == m_language && SameArea(m_layoutInputs->area, area) &&
                      m_layoutInputs->shaper == &shaper &&
                      m_layoutInputs->generation == provider.generation();
    if (!kept) {
        const std::string& language = m_language.empty() ? provider.language() : m_language;
        // Called for its side effect: it refreshes m_codePoints, which the next line reads.
        Parsed();
        m_layout = LayoutText(m_codePoints, m_style, area, shaper, language);
        m_layoutInputs = LayoutInputs{m_style, m_language, area, &shaper, provider.generation()};
    }
    return m_layout;
}

int Text::FindIntersectingLink(Vec2 screenPoint, const Camera* camera) const {
    const RectTransform* rect = rectTransform();
    const std::vector<TextLink>& textLinks = links();
    if (!rect || textLinks.empty()) return -1;
    const std::optional<Vec2> local = ScreenPointToLocalPointInRectangle(*rect, screenPoint, camera);
    if (!local) return -1;
    for (const GlyphBox& glyph : Layout().glyphs) {
        if (!glyph.box.Contains(*local)) continue;
        for (size_t i = 0; i < textLinks.size(); ++i) {
            const TextLink& link = textLinks[i];
            // Half-open range: first 3, last 7 covers indices 3 to 6. The ellipsis's kNoCodePoint
            // is never below last, so it hits no link.
            if (glyph.index >= link.first && glyph.index < link.last) return static_cast<int>(i);
        }
        return -1;
    }
    return -1;
}

std::optional<std::string> Text::LinkIdAt(Vec2 screenPoint) const {
    const Canvas* owner = canvas();
    if (!owner) return std::nullopt;
    const int index = FindIntersectingLink(screenPoint, owner->eventCamera());
    if (index < 0) return std::nullopt;
    return links()[static_cast<size_t>(index)].id;
}

}  // namespace engine
