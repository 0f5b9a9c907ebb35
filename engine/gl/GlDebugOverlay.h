#pragma once

#include "engine/gl/GlShapeBatch.h"
#include "engine/gl/RenderSettings.h"

namespace engine {
class Engine;
}

namespace engine::gl {

// The developer's panel in the top-left corner: frame time, physics steps this frame, draw calls
// and triangles of the previous frame, and the number of objects alive. Drawn last, over everything.
class GlDebugOverlay {
public:
    // The real time of the last frame; smoothed so the number can be read.
    void SetFrameTime(double seconds);
    double smoothedFrameTime() const { return m_frameTime; }

    void Draw(GlShapeBatch& shapes, Engine& engine, const RenderStats& previousFrame, int width, int height,
              RenderStats& stats) const;

private:
    double m_frameTime = 0.0;
    bool m_hasFrameTime = false;
};

}  // namespace engine::gl
