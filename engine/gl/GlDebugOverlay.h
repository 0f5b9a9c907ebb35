#pragma once

#include "engine/gl/GlShapeBatch.h"
#include "engine/gl/RenderSettings.h"

namespace engine {
class Engine;
}

namespace engine::gl {

// The developer's panel in the top-left corner: the frames shown per second and the time the work
// of a frame took, physics steps this frame, draw calls and triangles of the previous frame, the
// number of objects alive, and the render scale of the previous frame's 3D pass (automatic or
// fixed). Drawn last, over everything.
class GlDebugOverlay {
public:
    // The real time of the last frame; smoothed so the number can be read.
    void SetFrameTime(double seconds);
    double smoothedFrameTime() const { return m_frameTime; }
    // A picture was shown at this time (seconds of a monotonic clock): counted over each second.
    void CountShownFrame(double now);
    // Pictures shown per second over the last whole second counted; 0 before the first one.
    double shownPerSecond() const { return m_shownPerSecond; }

    void Draw(GlShapeBatch& shapes, Engine& engine, const RenderStats& previousFrame, bool automaticScale,
              int width, int height, RenderStats& stats) const;

private:
    double m_frameTime = 0.0;
    bool m_hasFrameTime = false;
    double m_countStart = -1.0;
    int m_shownSinceStart = 0;
    double m_shownPerSecond = 0.0;
};

}  // namespace engine::gl
