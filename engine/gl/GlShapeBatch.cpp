/*
 * Gathers rectangles and glyphs as quads and draws them with one program and one font texture, so
 * shapes and text keep the order they were added in. Between Begin and End the drawing methods add
 * vertices; they are sent to GL when the clip changes, when the batch is full and at the end. A
 * glyph's texture coordinates stay open until then, because the atlas can change size while more
 * glyphs come in.
 */
#include "engine/gl/GlShapeBatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/gl/GlShaderSources.h"
#include "engine/ui/TextLayout.h"

namespace engine::gl {
namespace {

constexpr size_t kMaxQuads = 8192;  // per draw; more flush early

// Records the buffer bound to GL_ARRAY_BUFFER at the call, so the vertex buffer must be bound
// first; it needs no storage yet. The offset is passed as a pointer because GL takes it so.
void SetAttribute(GLuint index, GLint components, size_t offset, GLsizei stride) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
}

}  // namespace

GlShapeBatch::GlShapeBatch(GlyphAtlas& atlas, const TextShaper& shaper)
    : m_atlas(atlas), m_shaper(shaper), m_shader("shapes", shaders::kShapeVertex, shaders::kShapeFragment) {
    m_viewProjection = m_shader.Uniform("uViewProjection");
    m_font = m_shader.Uniform("uFont");

    glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, -0.5f);  // small text stays crisp

    glGenVertexArrays(1, &m_vertexArray);
    glBindVertexArray(m_vertexArray);
    glGenBuffers(1, &m_vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    const GLsizei stride = sizeof(Vertex);
    SetAttribute(0, 3, offsetof(Vertex, position), stride);
    SetAttribute(1, 2, offsetof(Vertex, uv), stride);
    SetAttribute(2, 4, offsetof(Vertex, color), stride);
    SetAttribute(3, 4, offsetof(Vertex, shape), stride);
    SetAttribute(4, 2, offsetof(Vertex, style), stride);
    // The indices never change and cover a full batch: quad 1 uses 4, 5, 6 and 4, 6, 7. A draw of
    // more than kMaxQuads would read past them, which is why Quad and Glyph flush at that count.
    std::vector<uint32_t> indices;
    indices.reserve(kMaxQuads * 6);
    for (uint32_t q = 0; q < kMaxQuads; ++q) {
        const uint32_t v = q * 4;
        indices.insert(indices.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
    }
    glGenBuffers(1, &m_indexBuffer);
    // This binding is stored in the vertex array, so it is made while the array is bound, and
    // Flush gets the indices back by binding the array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    m_vertices.reserve(1024);
}

GlShapeBatch::~GlShapeBatch() {
    glDeleteBuffers(1, &m_indexBuffer);
    glDeleteBuffers(1, &m_vertexBuffer);
    glDeleteVertexArrays(1, &m_vertexArray);
    glDeleteTextures(1, &m_texture);
}

// Keeps a pointer to stats until End, so the object must live that long.
void GlShapeBatch::Begin(const Mat4& viewProjection, bool depthTest, RenderStats& stats) {
    m_stats = &stats;
    m_vertices.clear();
    m_pendingGlyphs.clear();
    // Reset together with the scissor test, so that SetClip compares against what GL really has.
    m_clip.reset();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);  // a world-space panel shows from both sides
    if (depthTest) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // Quads may be hidden by the world but write no depth, so a see-through edge does not block
    // what is drawn behind it later.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque picture stays opaque: 0.5 over 1 gives 0.5 + 0.5
    // = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    m_shader.Use();
    GlShader::Set(m_viewProjection, viewProjection);
    GlShader::Set(m_font, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_texture);
}

void GlShapeBatch::SetClip(const std::optional<PixelRect>& clip) {
    const bool same = clip.has_value() == m_clip.has_value() &&
                      (!clip || (clip->x == m_clip->x && clip->y == m_clip->y &&
                                 clip->width == m_clip->width && clip->height == m_clip->height));
    if (same) return;
    // What has been gathered belongs to the old clip and must be drawn under it. An equal clip
    // returns above, which keeps the batch whole.
    Flush();
    m_clip = clip;
    if (m_clip) {
        glEnable(GL_SCISSOR_TEST);
        // GL counts y from the bottom of the target, and the clip must do so too. A negative size
        // would be a GL error; zero draws nothing.
        glScissor(m_clip->x, m_clip->y, std::max(m_clip->width, 0), std::max(m_clip->height, 0));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void GlShapeBatch::Rectangle(const QuadCorners& corners, Vec2 size, float radius, const Color& color) {
    const Vec2 half = glm::abs(size) * 0.5f;
    // At most half the shorter side: 40 by 10 with radius 20 gets 5, which makes the ends half
    // circles.
    const float r = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    Quad(corners, {Vec2(0.0f), Vec2(0.0f), Vec2(0.0f), Vec2(0.0f)}, half, r, 0.0f, color);
}

void GlShapeBatch::Glyph(const QuadCorners& corners, uint16_t face, uint32_t glyph, const Color& color) {
    // Quad makes the same test, but too late for the pending entry, which would then write its
    // coordinates into the next quad.
    if (color.a <= 0.0f) return;
    // Room is made before the vertex position is noted. A flush inside Quad would meet an entry
    // whose vertices do not exist yet.
    if (m_vertices.size() / 4 >= kMaxQuads) Flush();
    m_pendingGlyphs.push_back({m_vertices.size(), face, glyph});
    Quad(corners, {Vec2(0.0f), Vec2(0.0f), Vec2(0.0f), Vec2(0.0f)}, Vec2(0.0f), 0.0f, 1.0f, color);
}

void GlShapeBatch::UploadAtlas() {
    // The width test forces the first upload even if the generations happen to agree.
    if (m_atlas.generation() == m_uploadedGeneration && m_textureWidth > 0) return;
    glBindTexture(GL_TEXTURE_2D, m_texture);
    // Rows are packed at one byte per pixel; GL's usual alignment of 4 would skew widths that are
    // not a multiple of four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (m_atlas.width() != m_textureWidth || m_atlas.height() != m_textureHeight) {
        m_textureWidth = m_atlas.width();
        m_textureHeight = m_atlas.height();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, m_textureWidth, m_textureHeight, 0, GL_RED, GL_UNSIGNED_BYTE,
                     m_atlas.pixels().data());
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_textureWidth, m_textureHeight, GL_RED, GL_UNSIGNED_BYTE,
                        m_atlas.pixels().data());
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The minifying filter reads the smaller levels, which would otherwise still show the old
    // atlas.
    glGenerateMipmap(GL_TEXTURE_2D);
    m_uploadedGeneration = m_atlas.generation();
}

void GlShapeBatch::Quad(const QuadCorners& corners, const std::array<Vec2, 4>& uv, Vec2 half, float radius,
                        float kind, const Color& color) {
    if (color.a <= 0.0f) return;
    if (m_vertices.size() / 4 >= kMaxQuads) Flush();
    // The same order round the quad as corners and uv; a different one would distort the shape.
    const std::array<Vec2, 4> local{Vec2(-half.x, -half.y), Vec2(half.x, -half.y), Vec2(half.x, half.y),
                                    Vec2(-half.x, half.y)};
    const Vec4 rgba(color.r, color.g, color.b, color.a);
    for (int i = 0; i < 4; ++i) {
        m_vertices.push_back({corners[i], uv[i], rgba, Vec4(local[i], half), Vec2(radius, kind)});
    }
}

void GlShapeBatch::Flush() {
    if (m_vertices.empty()) return;
    // Every glyph is in the atlas by now, so its coordinates hold for this draw.
    for (const PendingGlyph& pending : m_pendingGlyphs) {
        const AtlasGlyph& glyph = m_atlas.Glyph(pending.face, pending.glyph);
        // The first corner is the glyph's bottom left, as PixelText passes it, and takes v1.
        const std::array<Vec2, 4> uv{Vec2(glyph.u0, glyph.v1), Vec2(glyph.u1, glyph.v1),
                                     Vec2(glyph.u1, glyph.v0), Vec2(glyph.u0, glyph.v0)};
        for (size_t i = 0; i < 4; ++i) m_vertices[pending.firstVertex + i].uv = uv[i];
    }
    m_pendingGlyphs.clear();
    // After the lookups, so that the texture holds the atlas the coordinates were taken from.
    UploadAtlas();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glBindVertexArray(m_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    const size_t bytes = m_vertices.size() * sizeof(Vertex);
    // Grows by at least half: with 1000 bytes and a need of 1100 it becomes 1500, so a slowly
    // growing batch does not resize at each flush.
    if (bytes > m_capacity) m_capacity = std::max(bytes, m_capacity + m_capacity / 2);
    // Asking for storage without data lets the driver hand out a fresh block and not wait for an
    // earlier draw that still reads the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m_vertices.data());
    const size_t quads = m_vertices.size() / 4;
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    if (m_stats) {
        ++m_stats->drawCalls;
        m_stats->triangles += quads * 2;
    }
    m_vertices.clear();
}

void GlShapeBatch::End() {
    // Before the state is put back, since the remaining quads need the blending, clip and depth
    // settings of this batch.
    Flush();
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    m_stats = nullptr;
}

void GlShapeBatch::PixelRectangle(float x, float y, float width, float height, float radius,
                                  const Color& color) {
    Rectangle({Vec3(x, y, 0.0f), Vec3(x + width, y, 0.0f), Vec3(x + width, y + height, 0.0f),
               Vec3(x, y + height, 0.0f)},
              Vec2(width, height), radius, color);
}

float GlShapeBatch::PixelText(std::string_view utf8, float x, float baseline, float pixelSize,
                              const Color& color) {
    // Start and baseline are rounded to whole pixels, the advances are not, so spacing errors do
    // not add up along the line. The returned pen is where further text can go on.
    float pen = std::round(x);
    const float base = std::round(baseline);
    m_shaped.clear();
    m_shaper.Shape(DecodeUtf8(utf8), "en", m_shaped);
    for (const ShapedGlyph& shaped : m_shaped) {
        // Needed here for the glyph's outline only; its texture coordinates are left to Flush.
        const AtlasGlyph glyph = m_atlas.Glyph(shaped.face, shaped.glyph);
        const float penX = pen + shaped.offsetX * pixelSize;
        const float penY = base + shaped.offsetY * pixelSize;
        const float left = penX + glyph.left * pixelSize;
        const float right = penX + glyph.right * pixelSize;
        const float top = penY - glyph.top * pixelSize;  // the atlas measures y downwards
        const float bottom = penY - glyph.bottom * pixelSize;
        // A glyph without width, such as a space, adds no quad but still moves the pen: an advance
        // of 0.5 at size 20 is 10 pixels.
        if (right > left) {
            Glyph({Vec3(left, bottom, 0.0f), Vec3(right, bottom, 0.0f), Vec3(right, top, 0.0f),
                   Vec3(left, top, 0.0f)},
                  shaped.face, shaped.glyph, color);
        }
        pen += shaped.advance * pixelSize;
    }
    return pen;
}

}  // namespace engine::gl
