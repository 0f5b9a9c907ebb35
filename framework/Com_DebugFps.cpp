/*
 * Writes the current frame rate into the cached text each frame.
 */
#include "framework/Com_DebugFps.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace Tollvane {

std::string Com_DebugFps::FormatFrameRate(float frameSeconds) {
    // The negated test also rejects NaN.
    if (!(frameSeconds > 0.0f)) return {};
    // Width 5 includes the point: 0.25 s gives "04.00", 0.016 s gives "62.50".
    return fmt::format("{:05.2f}", 1.0 / static_cast<double>(frameSeconds));
}

void Com_DebugFps::Awake() {
    m_cacheText = GetComponent<engine::Text>();
}

void Com_DebugFps::Update() {
    engine::Text* text = m_cacheText.get();
    if (!text) return;
    // An empty label leaves the previous text showing.
    const std::string label = FormatFrameRate(engine().time().unscaledDeltaTime);
    if (!label.empty()) text->SetText(label);
}

}  // namespace Tollvane
