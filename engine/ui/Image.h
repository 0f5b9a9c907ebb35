#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

// A filled rectangle: plain, with rounded corners, or a named sprite (an image asset the renderer
// looks up by name), tinted by its colour. Enabled and disabled with SetEnabled.
class Image final : public Graphic {
public:
    enum class Shape { Rectangle, RoundedRectangle, Sprite };

    Shape shape() const { return m_shape; }
    void SetRectangle() { m_shape = Shape::Rectangle; }
    // Corner radius in reference units.
    void SetRoundedRectangle(float cornerRadius);
    float cornerRadius() const { return m_cornerRadius; }
    void SetSprite(std::string spriteName);
    const std::string& spriteName() const { return m_spriteName; }
    // A sprite drawn at its own aspect ratio inside the rectangle instead of stretched.
    bool preserveAspect() const { return m_preserveAspect; }
    void SetPreserveAspect(bool preserve) { m_preserveAspect = preserve; }

private:
    Shape m_shape = Shape::Rectangle;
    float m_cornerRadius = 0.0f;
    std::string m_spriteName;
    bool m_preserveAspect = false;
};

}  // namespace engine
