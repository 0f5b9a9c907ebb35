#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Light.h"
#include "engine/ui/Image.h"

namespace content {

// Lights the stage behind the result's dimming overlay as the overlay comes in: the sun's ambient
// rises towards kAmbient (no face of the goal and its surroundings left in shade) and the sky
// (the main camera's background) pales towards kSky, each in step with the overlay's alpha, so
// the view under 0.7 of black still reads as the stage, not as a dark brown field. On the result
// display object, beside the overlay image; it reads the overlay, never changes it. Runs after the
// frame's tweens; the scene reload ends it, with the lights and the camera it changed.
class ResultBackdrop : public engine::Component {
public:
    static constexpr engine::Color kAmbient{0.95f, 0.95f, 0.97f, 1.0f};
    static constexpr float kSkyPaling = 0.6f;  // the share of white mixed into the stage's sky
    static constexpr float kFullAlpha = 0.7f;  // the overlay's alpha at which the change is whole

protected:
    void LateUpdate() override;

private:
    struct LitLight {
        engine::Ref<engine::Light> light;
        engine::Color ambient;
    };
    void TakeScene();

    bool m_taken = false;
    std::vector<LitLight> m_lights;
    engine::Color m_sky{};
};

}  // namespace content
