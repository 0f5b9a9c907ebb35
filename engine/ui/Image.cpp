/*
 * Selects how an image is drawn; radius and sprite name each survive a switch to another shape.
 */
#include "engine/ui/Image.h"

#include <algorithm>

namespace engine {

void Image::SetRoundedRectangle(float cornerRadius) {
    m_shape = Shape::RoundedRectangle;
    m_cornerRadius = std::max(0.0f, cornerRadius);
}

void Image::SetSprite(std::string spriteName) {
    m_shape = Shape::Sprite;
    m_spriteName = std::move(spriteName);
}

}  // namespace engine
