#pragma once

#include <memory>

#include "engine/ui/FontAtlas.h"
#include "engine/ui/TextLayout.h"

namespace engine {

// The UI's text layout measured with the renderer's font: the advances and line height the glyphs
// are drawn with, so wrapping, alignment and link hit areas match the picture. Keeps the atlas
// alive as long as layout holds it. Pure.
class AtlasFontMetrics : public FontMetrics {
public:
    explicit AtlasFontMetrics(std::shared_ptr<const FontAtlas> atlas) : m_atlas(std::move(atlas)) {}

    float Advance(char32_t codePoint, float fontSize) const override {
        return m_atlas->Glyph(codePoint).advance * fontSize;
    }
    float LineHeight(float fontSize) const override { return m_atlas->lineHeight() * fontSize; }

private:
    std::shared_ptr<const FontAtlas> m_atlas;
};

}  // namespace engine
