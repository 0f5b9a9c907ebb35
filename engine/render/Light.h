#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class LightType { Directional, Point };

// A light for the renderer: a directional light shines along its object's +z (forward), a point
// light from its object's position out to its range. Only renderers with shadow casting on throw
// shadows, and only from lights with shadows on. The renderer reads it; setters may be called any time.
class Light : public Component {
public:
    struct Settings {
        LightType type = LightType::Directional;
        Color color{1.0f, 1.0f, 1.0f, 1.0f};
        float intensity = 1.0f;
        float range = 10.0f;  // point lights
        bool shadows = true;
        Color ambient{0.4f, 0.4f, 0.45f,
                      1.0f};  // light from everywhere; the first directional light's counts
    };

    Light() : Light(Settings{}) {}
    explicit Light(const Settings& settings) : m_settings(settings) {}

    const Settings& settings() const { return m_settings; }
    void SetSettings(const Settings& settings) { m_settings = settings; }
    LightType type() const { return m_settings.type; }
    const Color& color() const { return m_settings.color; }
    float intensity() const { return m_settings.intensity; }
    bool shadows() const { return m_settings.shadows; }
    void SetShadows(bool on) { m_settings.shadows = on; }

    // The direction light travels, in world space (directional lights).
    Vec3 direction() const;

private:
    Settings m_settings;
};

}  // namespace engine
