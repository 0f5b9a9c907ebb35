#pragma once

#include <epoxy/gl.h>

#include "engine/render/RgbaImage.h"

namespace engine::gl {

// The off-screen picture the renderer draws into: colour (RGBA8) and depth, resized on demand.
class GlTarget {
public:
    GlTarget();
    ~GlTarget();
    GlTarget(const GlTarget&) = delete;
    GlTarget& operator=(const GlTarget&) = delete;

    // Makes it width x height when it is not already; false when the driver cannot (too large, out
    // of memory), leaving no picture until a size that works.
    bool Resize(int width, int height);
    // Binds it for drawing, over its whole size.
    void Bind() const;
    // Copies the picture over the whole of framebuffer (0: the window), width x height, smoothed
    // where the sizes differ.
    void BlitTo(GLuint framebuffer, int width, int height) const;
    RgbaImage Read() const;
    // The window's picture drawn so far (before the swap), width x height, top row first.
    static RgbaImage ReadWindow(int width, int height);
    GLuint framebuffer() const { return m_framebuffer; }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    GLuint m_framebuffer = 0;
    GLuint m_color = 0;
    GLuint m_depth = 0;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace engine::gl
