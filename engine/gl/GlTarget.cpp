/*
 * Owns a framebuffer with colour and depth storage and moves its picture to another framebuffer or
 * into memory. Construction makes just the GL names; storage arrives with Resize. Until that
 * succeeds the size stays 0 x 0, which Bind does not check but BlitTo and Read do before they
 * touch GL. The calls change the framebuffer bindings and do not put the earlier ones back, so
 * callers bind what they draw to next.
 */
#include "engine/gl/GlTarget.h"

#include <cstring>

namespace engine::gl {

GlTarget::GlTarget() {
    glGenFramebuffers(1, &m_framebuffer);
    glGenRenderbuffers(1, &m_color);
    glGenRenderbuffers(1, &m_depth);
}

GlTarget::~GlTarget() {
    glDeleteRenderbuffers(1, &m_depth);
    glDeleteRenderbuffers(1, &m_color);
    glDeleteFramebuffers(1, &m_framebuffer);
}

bool GlTarget::Resize(int width, int height) {
    if (width == m_width && height == m_height) return true;
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    // Cleared before the attempt, so a failure leaves no picture even if an earlier size worked,
    // and asking for the same size again makes a new attempt.
    m_width = m_height = 0;
    if (width <= 0 || height <= 0 || width > largest || height > largest) return false;
    // Errors left by earlier GL calls are drained, so the check below sees those raised here.
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    // Running out of memory is reported through the error flag, so completeness alone would not be
    // enough.
    const bool complete =
        glGetError() == GL_NO_ERROR && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) return false;
    m_width = width;
    m_height = height;
    return true;
}

void GlTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glViewport(0, 0, m_width, m_height);
}

void GlTarget::BlitTo(GLuint framebuffer, int width, int height) const {
    if (m_width <= 0 || m_height <= 0) return;
    glDisable(GL_SCISSOR_TEST);  // it would clip the copy
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // Equal sizes are copied pixel for pixel. Linear filtering is allowed because just colour is
    // copied; GL rejects it for depth.
    glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      m_width == width && m_height == height ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

namespace {

// The bound read framebuffer's pixels, top row first (GL counts rows from the bottom).
RgbaImage ReadBound(int width, int height) {
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> swap(row);
    // Rows trade places from the outside in: with height 5, rows 0 and 4, then 1 and 3, while row
    // 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* top = image.pixels.data() + static_cast<size_t>(y) * row;
        uint8_t* bottom = image.pixels.data() + static_cast<size_t>(height - 1 - y) * row;
        std::memcpy(swap.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, swap.data(), row);
    }
    return image;
}

}  // namespace

RgbaImage GlTarget::Read() const {
    if (m_width <= 0 || m_height <= 0) return {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    RgbaImage image = ReadBound(m_width, m_height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return image;
}

RgbaImage GlTarget::ReadWindow(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    return ReadBound(width, height);
}

}  // namespace engine::gl
