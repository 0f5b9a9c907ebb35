#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class FontLibrary;

// Where a glyph sits in the atlas and how its quad is placed at the pen, in ems (multiply by the
// font size). y grows downwards from the baseline, as in the atlas.
struct AtlasGlyph {
    float left = 0.0f;  // quad corners relative to the pen on the baseline
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    // Atlas coordinates 0..1 of the atlas's current size: when the atlas grows it rewrites them in
    // every glyph it handed out, so read them after the frame's last Glyph call (a vertex buffer
    // built from them is built again when generation() changes).
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 0.0f;
    float v1 = 0.0f;
};

// A one-channel coverage atlas that rasterises glyphs (FreeType) the first time they are asked for
// and grows when full, so any language's glyphs fit without a fixed set. Needs no GL: the GL side
// uploads pixels() again when generation() changes. Main thread only.
// The width is fixed; the height doubles when the shelves are full, keeping every placed glyph's
// pixels where they are. Past kMaxHeight nothing more is placed: a glyph that does not fit is drawn
// as the missing glyph's box (logged once), and the glyphs already placed stay.
// References returned by Glyph stay valid for the atlas's life.
class GlyphAtlas {
public:
    static constexpr float kBakePixels = 64.0f;  // pixels per em
    static constexpr int kWidth = 2048;
    static constexpr int kMaxHeight = 8192;

    explicit GlyphAtlas(const FontLibrary& fonts);
    ~GlyphAtlas();

    // face kNoFace or a glyph the face lacks: the box of a missing glyph.
    const AtlasGlyph& Glyph(uint16_t face, uint32_t glyph);

    int width() const;
    int height() const;
    // Coverage 0..255, width() x height(), top row first.
    const std::vector<uint8_t>& pixels() const;
    // Changes whenever pixels or the size change.
    uint64_t generation() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
