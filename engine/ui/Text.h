#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextMarkup.h"
namespace engine {

class Camera;

// A text label. text() is the text as set, link markup included (so code can edit and write it
// back); displayText() is what is shown, and links() the link regions as ranges of its code points.
// Layout uses the engine's FontMetricsProvider (its shaper and language); hit tests and the renderer use the
// same layout. Set from anything on the main thread.
class Text final : public Graphic {
public:
    const std::string& text() const { return m_text; }
    void SetText(std::string text);
    const std::string& displayText() const { return Parsed().display; }
    const std::vector<TextLink>& links() const { return Parsed().links; }
    // With rich text off, markup is shown as written and there are no links.
    bool richText() const { return m_richText; }
    void SetRichText(bool richText);

    float fontSize() const { return m_style.fontSize; }
    void SetFontSize(float size) { m_style.fontSize = size; }
    TextAnchor alignment() const { return m_style.alignment; }
    void SetAlignment(TextAnchor alignment) { m_style.alignment = alignment; }
    bool wrap() const { return m_style.wrap; }
    void SetWrap(bool wrap) { m_style.wrap = wrap; }
    // Fits the text to its rectangle (TextStyle::fitToBox): shrinks it down to minFontSize, then
    // wraps it, then cuts it with an ellipsis. Layout().fontSize tells the size it is shown at.
    bool fitToBox() const { return m_style.fitToBox; }
    float minFontSize() const { return m_style.minFontSize; }
    void SetFitToBox(bool fit, float minFontSize = 0.0f) {
        m_style.fitToBox = fit;
        m_style.minFontSize = minFontSize;
    }
    const TextStyle& style() const { return m_style; }
    // A BCP 47 tag the text is laid out in instead of the provider's language, such as a
    // language's own name in a list of languages (its Han drawn in that language's face); empty:
    // the provider's.
    const std::string& language() const { return m_language; }
    void SetLanguage(std::string language) { m_language = std::move(language); }

    // The glyph cells in the RectTransform's local space. Laid out again only when the text, its
    // style, its rectangle, its language, the shaper or the shown language changed since the last call (texts
    // are drawn every frame); the reference stays valid until the next call.
    const TextLayoutResult& Layout() const;

    // The index of the link region under a screen point, or -1. camera is the camera the text's
    // canvas renders through; none for a screen overlay.
    int FindIntersectingLink(Vec2 screenPoint, const Camera* camera) const;
    // The id of the link under a screen point, mapping through the text's own canvas.
    std::optional<std::string> LinkIdAt(Vec2 screenPoint) const;

private:
    // The markup is read when first asked for (a label built but never shown, as in a headless run,
    // never reads it), and again after each change of the text or of rich text.
    const ParsedText& Parsed() const;
    void TextChanged();

    std::string m_text;
    bool m_richText = true;
    mutable bool m_parseDue = false;
    mutable ParsedText m_parsed;
    mutable std::u32string m_codePoints;
    TextStyle m_style;
    std::string m_language;

    // The last layout and what it was made from.
    struct LayoutInputs {
        TextStyle style;
        std::string language;
        Rect area;
        const TextShaper* shaper = nullptr;
        uint64_t generation = 0;
    };
    mutable TextLayoutResult m_layout;
    mutable std::optional<LayoutInputs> m_layoutInputs;  // empty: no layout kept
};

}  // namespace engine
