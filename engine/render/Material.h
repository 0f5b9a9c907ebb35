#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {

// How a surface looks: a colour and, optionally, the name of a texture the renderer loads. Immutable
// and shared; a renderer changes its look by taking another material, never by editing one.
class Material {
public:
    explicit Material(std::string name, Color color = {}, std::string texture = {})
        : m_name(std::move(name)), m_color(color), m_texture(std::move(texture)) {}

    const std::string& name() const { return m_name; }
    const Color& color() const { return m_color; }
    // A texture name, empty for none.
    const std::string& texture() const { return m_texture; }
    bool hasTexture() const { return !m_texture.empty(); }
    // Drawn with blending when its colour is not opaque.
    bool transparent() const { return m_color.a < 1.0f; }

private:
    std::string m_name;
    Color m_color;
    std::string m_texture;
};

using MaterialPtr = std::shared_ptr<const Material>;

}  // namespace engine
