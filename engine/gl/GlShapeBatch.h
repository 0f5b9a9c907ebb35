#pragma once

#include <epoxy/gl.h>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/gl/GlShader.h"
#include "engine/gl/RenderSettings.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/TextShaper.h"

namespace engine::gl {

// Corners of a flat quad in the order bottom-left, bottom-right, top-right, top-left.
using QuadCorners = std::array<Vec3, 4>;

// A clip rectangle in framebuffer pixels, origin bottom-left.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Flat shapes and text drawn in batches: rectangles with optional round corners (anti-aliased by
// distance, at any scale) and glyphs from the glyph atlas, in the order they are added. The atlas
// texture is uploaded again when the atlas changed, before each draw, so glyphs rasterised during a
// frame draw in it. Between
// Begin and End everything shares one view-projection and one clip rectangle; changing the clip
// starts a new draw. Used by the UI and the debug overlay with the renderer's context current.
class GlShapeBatch {
public:
    // shaper shapes the pixel text; atlas holds the glyphs of everything drawn.
    GlShapeBatch(GlyphAtlas& atlas, const TextShaper& shaper);
    ~GlShapeBatch();
    GlShapeBatch(const GlShapeBatch&) = delete;
    GlShapeBatch& operator=(const GlShapeBatch&) = delete;

    GlyphAtlas& atlas() { return m_atlas; }

    // viewProjection maps the corners given below to clip space; depthTest for shapes in the 3D world.
    void Begin(const Mat4& viewProjection, bool depthTest, RenderStats& stats);
    void SetClip(const std::optional<PixelRect>& clip);
    // size is the rectangle's width and height in its own units, radius the corner radius in them.
    void Rectangle(const QuadCorners& corners, Vec2 size, float radius, const Color& color);
    // A glyph of the atlas over the quad (placed by the caller from GlyphAtlas::Glyph).
    void Glyph(const QuadCorners& corners, uint16_t face, uint32_t glyph, const Color& color);
    void End();

    // Screen-pixel helpers for overlays (y up): a rectangle, and a line of text with its baseline at
    // y, returning the pen position after it.
    void PixelRectangle(float x, float y, float width, float height, float radius, const Color& color);
    float PixelText(std::string_view utf8, float x, float baseline, float pixelSize, const Color& color);

private:
    struct Vertex {
        Vec3 position;
        Vec2 uv;
        Vec4 color;
        Vec4 shape;  // local x, y from the centre; half width, half height
        Vec2 style;  // corner radius, kind
    };

    // A glyph quad whose atlas coordinates are filled in at the draw: the atlas may grow before it.
    struct PendingGlyph {
        size_t firstVertex;
        uint16_t face;
        uint32_t glyph;
    };

    void Flush();
    void UploadAtlas();
    void Quad(const QuadCorners& corners, const std::array<Vec2, 4>& uv, Vec2 half, float radius, float kind,
              const Color& color);

    GlyphAtlas& m_atlas;
    const TextShaper& m_shaper;
    uint64_t m_uploadedGeneration = 0;
    int m_textureWidth = 0;
    int m_textureHeight = 0;
    std::vector<PendingGlyph> m_pendingGlyphs;
    std::vector<ShapedGlyph> m_shaped;
    GlShader m_shader;
    GLint m_viewProjection = -1;
    GLint m_font = -1;
    GLuint m_texture = 0;
    GLuint m_vertexArray = 0;
    GLuint m_vertexBuffer = 0;
    GLuint m_indexBuffer = 0;
    size_t m_capacity = 0;
    std::vector<Vertex> m_vertices;
    std::optional<PixelRect> m_clip;
    RenderStats* m_stats = nullptr;
};

}  // namespace engine::gl
