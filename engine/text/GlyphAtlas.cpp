#include "engine/text/GlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/text/FontLibrary.h"

namespace engine {

namespace {

constexpr int kPadding = 1;  // empty pixels around every glyph, so filtering never reads a neighbour
constexpr int kInitialHeight = 256;
constexpr int kBakeSize = static_cast<int>(GlyphAtlas::kBakePixels);
constexpr int kTallestGlyph = 8 * kBakeSize;  // taller bitmaps are drawn as the box

// The missing glyph: an outlined box standing on the baseline, in pixels at the bake size.
constexpr int kBoxWidth = kBakeSize / 2;
constexpr int kBoxHeight = kBakeSize * 7 / 10;
constexpr int kBoxBearing = kBakeSize / 16;
constexpr int kBoxStroke = kBakeSize / 16;

uint64_t KeyOf(uint16_t face, uint32_t glyph) {
    return (static_cast<uint64_t>(face) << 32) | glyph;
}

// A bitmap and where its top-left pixel sits relative to the pen, y down, at the bake size.
struct Bitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<uint8_t> coverage;
};

Bitmap BoxBitmap() {
    Bitmap box{kBoxWidth, kBoxHeight, kBoxBearing, -kBoxHeight, {}};
    box.coverage.assign(static_cast<size_t>(kBoxWidth * kBoxHeight), 0);
    for (int y = 0; y < kBoxHeight; ++y) {
        for (int x = 0; x < kBoxWidth; ++x) {
            const bool edge = x < kBoxStroke || y < kBoxStroke || x >= kBoxWidth - kBoxStroke ||
                              y >= kBoxHeight - kBoxStroke;
            if (edge) box.coverage[static_cast<size_t>(y * kBoxWidth + x)] = 255;
        }
    }
    return box;
}

// Anti-aliased coverage of one glyph, unhinted like the shaper's advances; false when the face
// cannot draw it.
bool Rasterise(FT_Face face, uint32_t glyph, Bitmap& out) {
    if (glyph == 0 || glyph >= static_cast<uint32_t>(face->num_glyphs)) return false;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows > 0) return false;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = face->glyph->bitmap_left;
    out.top = -face->glyph->bitmap_top;
    out.coverage.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    // The pitch steps one row down, whichever way the rows are stored.
    const uint8_t* top = bitmap.pitch >= 0 ? bitmap.buffer : bitmap.buffer - (out.height - 1) * bitmap.pitch;
    for (int y = 0; y < out.height; ++y) {
        std::copy_n(top + y * bitmap.pitch, out.width,
                    out.coverage.begin() + static_cast<ptrdiff_t>(y) * out.width);
    }
    return true;
}

struct Entry {
    AtlasGlyph glyph;
    int x = 0;  // the padded rectangle in the atlas, pixels
    int y = 0;
    int width = 0;
    int height = 0;
};

struct Shelf {
    int y = 0;
    int height = 0;
    int used = 0;
};

}  // namespace

struct GlyphAtlas::Impl {
    static constexpr int kWidth = GlyphAtlas::kWidth;

    const FontLibrary& fonts;
    int height = kInitialHeight;
    std::vector<uint8_t> pixels;
    uint64_t generation = 1;
    std::vector<Shelf> shelves;
    int shelvesBottom = 0;
    Entry box;
    std::unordered_map<uint64_t, Entry> glyphs;  // node-based: references handed out stay valid
    std::unordered_set<FT_Face> sized;
    bool warnedFull = false;

    explicit Impl(const FontLibrary& library)
        : fonts(library), pixels(static_cast<size_t>(kWidth) * kInitialHeight, 0) {
        if (!Place(BoxBitmap(), box)) Log::Error("glyph atlas: no room for the missing glyph's box");
    }

    bool Place(const Bitmap& bitmap, Entry& entry);
    bool Reserve(int width, int height, int& x, int& y);
    bool Grow(int neededHeight);
    void UpdateTextureCoordinates(Entry& entry) const;
    const AtlasGlyph& Add(uint16_t face, uint32_t glyph);
};

void GlyphAtlas::Impl::UpdateTextureCoordinates(Entry& entry) const {
    if (entry.width == 0) return;
    entry.glyph.u0 = static_cast<float>(entry.x) / kWidth;
    entry.glyph.u1 = static_cast<float>(entry.x + entry.width) / kWidth;
    entry.glyph.v0 = static_cast<float>(entry.y) / static_cast<float>(height);
    entry.glyph.v1 = static_cast<float>(entry.y + entry.height) / static_cast<float>(height);
}

// Doubles the height until the rows fit; the pixels placed so far keep their place, only the
// texture coordinates of every glyph change.
bool GlyphAtlas::Impl::Grow(int neededHeight) {
    int grown = height;
    while (grown < neededHeight) grown *= 2;
    if (grown > kMaxHeight) return false;
    height = grown;
    pixels.resize(static_cast<size_t>(kWidth) * static_cast<size_t>(height), 0);
    UpdateTextureCoordinates(box);
    for (auto& [key, entry] : glyphs) UpdateTextureCoordinates(entry);
    ++generation;
    return true;
}

// Shelf packing: a glyph goes on the first shelf tall enough (and not much taller) with room left,
// or opens a new shelf at the bottom.
bool GlyphAtlas::Impl::Reserve(int width, int rectHeight, int& x, int& y) {
    for (Shelf& shelf : shelves) {
        if (rectHeight <= shelf.height && rectHeight * 4 >= shelf.height * 3 &&
            shelf.used + width <= kWidth) {
            x = shelf.used;
            y = shelf.y;
            shelf.used += width;
            return true;
        }
    }
    if (width > kWidth) return false;
    if (shelvesBottom + rectHeight > height && !Grow(shelvesBottom + rectHeight)) return false;
    shelves.push_back({shelvesBottom, rectHeight, width});
    x = 0;
    y = shelvesBottom;
    shelvesBottom += rectHeight;
    return true;
}

bool GlyphAtlas::Impl::Place(const Bitmap& bitmap, Entry& entry) {
    entry = Entry{};
    if (bitmap.width == 0 || bitmap.height == 0) return true;  // nothing to draw (a space)
    const int width = bitmap.width + 2 * kPadding;
    const int rectHeight = bitmap.height + 2 * kPadding;
    int x = 0, y = 0;
    if (!Reserve(width, rectHeight, x, y)) return false;
    for (int row = 0; row < bitmap.height; ++row) {
        const auto source = bitmap.coverage.begin() + static_cast<ptrdiff_t>(row) * bitmap.width;
        const size_t target =
            static_cast<size_t>(y + kPadding + row) * kWidth + static_cast<size_t>(x + kPadding);
        std::copy_n(source, bitmap.width, pixels.begin() + static_cast<ptrdiff_t>(target));
    }
    entry.x = x;
    entry.y = y;
    entry.width = width;
    entry.height = rectHeight;
    constexpr float kEmPerPixel = 1.0f / GlyphAtlas::kBakePixels;
    entry.glyph.left = static_cast<float>(bitmap.left - kPadding) * kEmPerPixel;
    entry.glyph.top = static_cast<float>(bitmap.top - kPadding) * kEmPerPixel;
    entry.glyph.right = entry.glyph.left + static_cast<float>(width) * kEmPerPixel;
    entry.glyph.bottom = entry.glyph.top + static_cast<float>(rectHeight) * kEmPerPixel;
    UpdateTextureCoordinates(entry);
    ++generation;
    return true;
}

const AtlasGlyph& GlyphAtlas::Impl::Add(uint16_t face, uint32_t glyph) {
    auto* freeType = static_cast<FT_Face>(fonts.freeTypeFace(face));
    if (!freeType) return box.glyph;  // not a face of the library
    if (sized.insert(freeType).second) FT_Set_Pixel_Sizes(freeType, 0, kBakeSize);
    // A glyph that cannot be drawn or placed is remembered as the box, so it is not tried again.
    Bitmap bitmap;
    Entry entry = box;
    if (Rasterise(freeType, glyph, bitmap) && bitmap.height <= kTallestGlyph && !Place(bitmap, entry)) {
        entry = box;
        if (!warnedFull) {
            Log::Warn("glyph atlas: full at {}x{}; glyphs that do not fit are drawn as boxes", kWidth,
                      height);
            warnedFull = true;
        }
    }
    return glyphs.emplace(KeyOf(face, glyph), entry).first->second.glyph;
}

GlyphAtlas::GlyphAtlas(const FontLibrary& fonts) : m_impl(std::make_unique<Impl>(fonts)) {}
GlyphAtlas::~GlyphAtlas() = default;

const AtlasGlyph& GlyphAtlas::Glyph(uint16_t face, uint32_t glyph) {
    if (face == kNoFace || glyph == 0) return m_impl->box.glyph;
    auto found = m_impl->glyphs.find(KeyOf(face, glyph));
    if (found != m_impl->glyphs.end()) return found->second.glyph;
    return m_impl->Add(face, glyph);
}

int GlyphAtlas::width() const {
    return kWidth;
}
int GlyphAtlas::height() const {
    return m_impl->height;
}
const std::vector<uint8_t>& GlyphAtlas::pixels() const {
    return m_impl->pixels;
}
uint64_t GlyphAtlas::generation() const {
    return m_impl->generation;
}

}  // namespace engine
