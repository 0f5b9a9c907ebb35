#pragma once

#include <optional>
#include <vector>

#include "engine/gl/GlShapeBatch.h"
#include "engine/gl/RenderSettings.h"

namespace engine {
class Camera;
class Canvas;
class Engine;
class Graphic;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace engine::gl {

// The UI: every graphic the event system lists, in its draw order. Overlay canvases are drawn in
// screen pixels over everything; a camera-mode canvas right after its camera's world; a world-space
// canvas in every camera that draws its layer, depth-tested against the world. Images are
// rectangles (rounded where set; a sprite shows as its rectangle), texts glyphs of the font atlas
// with link regions underlined, each in its draw colour (pressed tint and canvas-group alpha
// included), clipped to the rectangles of the masks above it. Reads the UI, changes nothing.
class GlUiPass {
public:
    GlUiPass(Engine& engine, GlShapeBatch& shapes);

    // Once per frame before the cameras: where each graphic is drawn, and its clip rectangle in
    // pixels of a width x height screen.
    void Collect(int width, int height);
    // Which of a camera's canvases RenderCamera draws: a 3D pass drawn below full scale takes the
    // world-space ones, depth-tested against it, and the camera-plane ones follow at full size.
    enum class CameraCanvases { All, WorldSpace, CameraPlane };
    void RenderCamera(const Camera& camera, RenderStats& stats, CameraCanvases which = CameraCanvases::All);
    void RenderOverlays(int width, int height, RenderStats& stats);

private:
    enum class Kind { Overlay, CameraPlane, World };
    struct Item {
        const Graphic* graphic = nullptr;
        Kind kind = Kind::Overlay;
        const Camera* camera = nullptr;  // the camera of a camera-mode canvas; world: the clip's camera
        uint32_t layerBit = 1;
        std::optional<PixelRect> clip;
        Mat4 drawn{1.0f};  // world space: from the simulated to the drawn placement (DrawnPoses.h)
    };

    std::optional<PixelRect> ClipOf(const std::vector<const RectTransform*>& masks,
                                    const Camera* camera) const;
    void Draw(const Item& item);
    void DrawImage(const Image& image, const Mat4& drawn);
    void DrawText(const Text& text, const Mat4& drawn);

    Engine& m_engine;
    GlShapeBatch& m_shapes;
    std::vector<Item> m_items;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace engine::gl
