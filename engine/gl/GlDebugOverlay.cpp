/*
 * Keeps two running timing figures and draws them with render and scene counts as five lines of
 * text on a translucent panel. SetFrameTime and CountShownFrame feed the figures between draws,
 * and Draw only reads them. It formats the lines into stack buffers, sizes the panel from the
 * window height, then sends one rectangle and the text through the shape batch between Begin and
 * End.
 */
#include "engine/gl/GlDebugOverlay.h"

#include <fmt/format.h>
#include <glm/ext/matrix_clip_space.hpp>

#include <array>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace engine::gl {
namespace {

constexpr Color kPanel{0.0f, 0.0f, 0.0f, 0.6f};
constexpr Color kText{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

void GlDebugOverlay::SetFrameTime(double seconds) {
    // The first sample is taken whole, so the average need not climb from zero. After that each
    // frame weighs a tenth: at 10 ms, one 20 ms frame moves it to 11 ms.
    m_frameTime = m_hasFrameTime ? m_frameTime * 0.9 + seconds * 0.1 : seconds;
    m_hasFrameTime = true;
}

void GlDebugOverlay::CountShownFrame(double now) {
    // A negative start means no count is running, so the clock must not give negative times. The
    // opening frame only marks the start, which makes the count one of intervals between frames.
    if (m_countStart < 0.0) {
        m_countStart = now;
        return;
    }
    ++m_shownSinceStart;
    const double span = now - m_countStart;
    if (span < 1.0) return;
    // Divides by the real span, since a frame rarely lands exactly on the second: 61 frames in
    // 1.02 s give 59.8.
    m_shownPerSecond = m_shownSinceStart / span;
    m_countStart = now;
    m_shownSinceStart = 0;
}

void GlDebugOverlay::Draw(GlShapeBatch& shapes, Engine& engine, const RenderStats& previousFrame,
                          bool automaticScale, int width, int height, RenderStats& stats) const {
    size_t objects = 0;
    engine.scenes().ForEachScene([&](Scene& scene) { objects += scene.objectCount(); });
    const double ms = m_frameTime * 1000.0;

    // Fixed buffers: the overlay allocates nothing per frame.
    std::array<std::array<char, 64>, 5> lines{};
    // format_to_n writes no terminator. Its out points just past the last character stored, at
    // most index 63, so the zero still fits in the 64 bytes.
    auto finish = [](auto result) { *result.out = '\0'; };
    constexpr size_t kRoom = 63;
    finish(fmt::format_to_n(lines[0].data(), kRoom, "{:.0f} fps shown, frame work {:.2f} ms",
                            m_shownPerSecond, ms));
    finish(fmt::format_to_n(lines[1].data(), kRoom, "physics steps {}", engine.time().fixedStepsThisFrame));
    finish(fmt::format_to_n(lines[2].data(), kRoom, "draw calls {} ({} triangles)", previousFrame.drawCalls,
                            previousFrame.triangles));
    finish(fmt::format_to_n(lines[3].data(), kRoom, "objects {}", objects));
    finish(fmt::format_to_n(lines[4].data(), kRoom, "render scale {:.2f} {} ({}x{})",
                            previousFrame.renderScale, automaticScale ? "auto" : "fixed",
                            std::lround(width * previousFrame.renderScale),
                            std::lround(height * previousFrame.renderScale)));

    // A window 1080 high gives 1.125; from 480 down the scale stays at 0.5 to keep the text
    // legible.
    const float scale = std::max(static_cast<float>(height) / 960.0f, 0.5f);
    const float size = 18.0f * scale;
    const float line = size * 1.3f;
    const float margin = 8.0f * scale;
    const float panelHeight = line * static_cast<float>(lines.size()) + margin * 2.0f;
    const float panelWidth = std::min(static_cast<float>(width) - margin * 2.0f, 330.0f * scale);

    const Mat4 pixels =
        glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    shapes.Begin(pixels, false, stats);
    // The projection puts y = 0 at the bottom, so the panel hangs from the top edge and each
    // baseline is lower than the last.
    const float top = static_cast<float>(height) - margin;
    shapes.PixelRectangle(margin, top - panelHeight, panelWidth, panelHeight, 6.0f * scale, kPanel);
    float baseline = top - margin - size;
    for (const auto& text : lines) {
        shapes.PixelText(text.data(), margin * 2.0f, baseline, size, kText);
        baseline -= line;
    }
    shapes.End();
}

}  // namespace engine::gl
