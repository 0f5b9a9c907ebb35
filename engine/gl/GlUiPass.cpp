/*
 * Turns the UI's graphics into rectangles and glyphs in a shared shape batch. Collect runs first
 * and stores an item for each graphic with its kind, camera, layer bit and clip; RenderCamera and
 * RenderOverlays then filter that list and keep its order, so later graphics land on top where
 * depth does not decide. Items hold plain pointers, so graphics and cameras must stay alive until
 * the drawing after Collect is done.
 */
#include "engine/gl/GlUiPass.h"

#include <glm/ext/matrix_clip_space.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::gl {
namespace {

constexpr float kUnderlineOffset = 0.12f;  // below the baseline, in ems
// Also in ems: at font size 20 the line runs from 2.4 to 3.6 units below the baseline.
constexpr float kUnderlineThickness = 0.06f;

// RectTransform lists corners bottom-left, top-left, top-right, bottom-right.
QuadCorners FromWorldCorners(const std::array<Vec3, 4>& corners, const Mat4& drawn) {
    auto at = [&](const Vec3& corner) { return Vec3(drawn * Vec4(corner, 1.0f)); };
    // Indices 1 and 3 trade places to suit the batch's order; unchanged, the quad's width and
    // height would be matched to the wrong sides.
    return {at(corners[0]), at(corners[3]), at(corners[2]), at(corners[1])};
}

QuadCorners LocalQuad(const Mat4& toWorld, float left, float bottom, float right, float top) {
    auto at = [&](float x, float y) { return Vec3(toWorld * Vec4(x, y, 0.0f, 1.0f)); };
    return {at(left, bottom), at(right, bottom), at(right, top), at(left, top)};
}

// Spaces and control codes take up room but have no picture; 0x3000 is the ideographic space and
// 0xFEFF the byte order mark.
bool Draws(char32_t code) {
    return code > U' ' && code != 0x3000 && code != 0xFEFF;
}

}  // namespace

GlUiPass::GlUiPass(Engine& engine, GlShapeBatch& shapes) : m_engine(engine), m_shapes(shapes) {}

void GlUiPass::Collect(int width, int height) {
    // Emptied before the lookup, so that without an event system nothing from the last frame is
    // drawn.
    m_items.clear();
    m_width = width;
    m_height = height;
    EventSystem* events = m_engine.Find<EventSystem>();
    if (!events) return;
    events->VisitGraphics(
        [this](Graphic& graphic, Canvas& canvas, const std::vector<const RectTransform*>& masks) {
            Item item;
            item.graphic = &graphic;
            const Canvas& root = canvas.rootCanvas();
            if (canvas.drawsAsOverlay()) {
                item.kind = Kind::Overlay;
            } else if (root.renderMode() == RenderMode::ScreenSpaceCamera) {
                item.kind = Kind::CameraPlane;
                item.camera = root.worldCamera();
            } else {
                item.kind = Kind::World;
                item.camera = canvas.eventCamera();
                // Just world-space items are corrected; the others keep the identity matrix.
                item.drawn = m_engine.drawnPoses().CorrectionFor(graphic.transform());
            }
            const int layer = graphic.gameObject().layer();
            // A layer outside 0 to 31 gets no bit, which keeps the shift defined and matches no
            // culling mask.
            item.layerBit = layer >= 0 && layer < 32 ? 1u << layer : 0u;
            if (!masks.empty()) item.clip = ClipOf(masks, item.kind == Kind::Overlay ? nullptr : item.camera);
            m_items.push_back(item);
        });
}

// Intersects the masks' pixel bounds, starting from the whole screen. A mask counts as the upright
// box around its corners, so a turned one lets through more than its own shape. Without a camera
// the corners are taken as pixels already.
std::optional<PixelRect> GlUiPass::ClipOf(const std::vector<const RectTransform*>& masks,
                                          const Camera* camera) const {
    Vec2 low(0.0f);
    Vec2 high(static_cast<float>(m_width), static_cast<float>(m_height));
    const Mat4 viewProjection = camera ? camera->ViewProjectionMatrix() : Mat4(1.0f);
    for (const RectTransform* mask : masks) {
        Vec2 maskLow(INFINITY);
        Vec2 maskHigh(-INFINITY);
        bool behind = false;
        for (const Vec3& corner : mask->WorldCorners()) {
            Vec2 pixel(corner);
            if (camera) {
                const Vec4 clip = viewProjection * Vec4(corner, 1.0f);
                behind = behind || clip.w <= 1e-6f;
                // From clip space to pixels: on a screen 800 wide, x = -0.5 after the divide lands
                // at (-0.25 + 0.5) * 800 = 200.
                pixel = (Vec2(clip) / clip.w * 0.5f + 0.5f) * Vec2(m_width, m_height);
            }
            maskLow = glm::min(maskLow, pixel);
            maskHigh = glm::max(maskHigh, pixel);
        }
        if (behind) continue;  // a mask reaching behind the camera clips nothing it can show
        low = glm::max(low, maskLow);
        high = glm::min(high, maskHigh);
    }
    // Rounded outwards to keep partly covered pixels: 10.3 to 20.2 gives x 10 and width 11. Masks
    // that do not overlap leave high below low; the max turns that into size 0, as GL rejects a
    // negative scissor size.
    const Vec2 from = glm::floor(low);
    const Vec2 to = glm::max(glm::ceil(high), from);
    return PixelRect{static_cast<int>(from.x), static_cast<int>(from.y), static_cast<int>(to.x - from.x),
                     static_cast<int>(to.y - from.y)};
}

void GlUiPass::RenderCamera(const Camera& camera, RenderStats& stats, CameraCanvases which) {
    const bool plane = which != CameraCanvases::WorldSpace;
    const bool world = which != CameraCanvases::CameraPlane;
    auto drawnHere = [&](const Item& item) {
        // A camera-plane item belongs to its one camera, while a world item is drawn by any camera
        // whose mask has its layer.
        return (plane && item.kind == Kind::CameraPlane && item.camera == &camera) ||
               (world && item.kind == Kind::World && (camera.cullingMask() & item.layerBit));
    };
    if (std::none_of(m_items.begin(), m_items.end(), drawnHere)) return;
    m_shapes.Begin(camera.ViewProjectionMatrix(), true, stats);
    for (const Item& item : m_items) {
        if (!drawnHere(item)) continue;
        // Set even when the item has no clip, so that the previous item's does not carry over.
        m_shapes.SetClip(item.clip);
        Draw(item);
    }
    m_shapes.End();
}

void GlUiPass::RenderOverlays(int width, int height, RenderStats& stats) {
    if (std::none_of(m_items.begin(), m_items.end(),
                     [](const Item& item) { return item.kind == Kind::Overlay; }))
        return;
    // Overlay elements sit at their screen pixel; z is free, so the depth range is generous.
    const Mat4 pixels =
        glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -100000.0f, 100000.0f);
    m_shapes.Begin(pixels, false, stats);
    for (const Item& item : m_items) {
        if (item.kind != Kind::Overlay) continue;
        m_shapes.SetClip(item.clip);
        Draw(item);
    }
    m_shapes.End();
}

void GlUiPass::Draw(const Item& item) {
    if (const auto* image = dynamic_cast<const Image*>(item.graphic)) {
        DrawImage(*image, item.drawn);
    } else if (const auto* text = dynamic_cast<const Text*>(item.graphic)) {
        DrawText(*text, item.drawn);
    }
}

void GlUiPass::DrawImage(const Image& image, const Mat4& drawn) {
    const RectTransform* rect = image.rectTransform();
    if (!rect) return;
    // Sprites have no pictures yet: they show as their rectangle in their colour.
    const float radius = image.shape() == Image::Shape::RoundedRectangle ? image.cornerRadius() : 0.0f;
    // The corners carry the placement while size and radius stay in the rectangle's own units, so
    // round corners scale with the transform.
    m_shapes.Rectangle(FromWorldCorners(rect->WorldCorners(), drawn), rect->rect().size(), radius,
                       image.drawColor());
}

void GlUiPass::DrawText(const Text& text, const Mat4& drawn) {
    const RectTransform* rect = text.rectTransform();
    const Color color = text.drawColor();
    // Negating the comparison makes a NaN alpha return here too.
    if (!rect || !(color.a > 0.0f) || text.displayText().empty()) return;
    GlyphAtlas& atlas = m_shapes.atlas();
    const Mat4 toWorld = drawn * rect->transform().localToWorldMatrix();
    const TextLayoutResult& layout = text.Layout();
    const float size = layout.fontSize;  // a text fitted to its box may be smaller than its style
    for (const GlyphBox& cell : layout.glyphs) {
        // The baseline lies one ascent below the top of the cell: y 100, height 24 and ascent 18
        // give 106.
        const float baseline = cell.box.y + cell.box.height - layout.ascent;
        if (Draws(cell.codePoint)) {
            const AtlasGlyph glyph = atlas.Glyph(cell.face, cell.glyph);
            const Vec2 pen(cell.box.x + cell.offset.x, baseline + cell.offset.y);
            if (glyph.right > glyph.left) {
                // The atlas gives glyph bounds in ems with y down, hence the minus: a top of -0.7
                // at size 20 lies 14 above the pen.
                m_shapes.Glyph(LocalQuad(toWorld, pen.x + glyph.left * size, pen.y - glyph.bottom * size,
                                         pen.x + glyph.right * size, pen.y - glyph.top * size),
                               cell.face, cell.glyph, color);
            }
        }
        // Outside the glyph test, so that spaces within a link are underlined too.
        for (const TextLink& link : text.links()) {
            // last is exclusive: first 3 and last 6 underline indices 3, 4 and 5.
            if (cell.index < link.first || cell.index >= link.last) continue;
            const float y = baseline - kUnderlineOffset * size;
            const float thickness = kUnderlineThickness * size;
            m_shapes.Rectangle(LocalQuad(toWorld, cell.box.x, y - thickness, cell.box.x + cell.box.width, y),
                               Vec2(cell.box.width, thickness), 0.0f, color);
            // One line per cell, even where links overlap; a second would darken a translucent
            // colour.
            break;
        }
    }
}

}  // namespace engine::gl
