// Texts with link markup come from assets and glossary cells: any bytes must parse, and the link
// regions must describe code points of the displayed text that the layout can hit.
#include <string>

#include "engine/ui/TextLayout.h"
#include "engine/ui/TextMarkup.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    using fuzzcheck::Check;
    const std::string_view text = fuzzcheck::AsText(data, size);
    const engine::ParsedText parsed = engine::ParseLinkMarkup(text);
    Check(parsed.display.size() <= text.size(), "markup only removes bytes");

    const std::u32string codePoints = engine::DecodeUtf8(parsed.display);
    size_t previousEnd = 0;
    for (const engine::TextLink& link : parsed.links) {
        Check(link.first < link.last, "a link covers text");
        Check(link.last <= codePoints.size(), "a link lies within the displayed text");
        Check(previousEnd <= link.first, "links are ordered and do not overlap");
        previousEnd = link.last;
    }

    const engine::FixedAdvanceShaper shaper;
    const engine::TextLayoutResult layout = engine::LayoutText(
        codePoints, {.fontSize = 20.0f}, engine::Rect{0.0f, 0.0f, 200.0f, 100.0f}, shaper, "en");
    for (const engine::GlyphBox& glyph : layout.glyphs) {
        Check(glyph.index < codePoints.size(), "a glyph is a displayed code point");
    }
    return 0;
}
