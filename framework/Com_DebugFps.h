#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace Tollvane {

// A developer aid: every frame the text on its object shows the frame rate, 1 over the last frame's
// unscaled length, as "00.00" (at least two digits before the point, two after it, rounded).
class Com_DebugFps : public engine::Component {
public:
    // The label text for a frame of that length in seconds; empty for a frame of no length.
    static std::string FormatFrameRate(float frameSeconds);

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::Text> m_cacheText;
};

}  // namespace Tollvane
