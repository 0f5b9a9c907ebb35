#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Material.h"

namespace engine {

// Materials by name, so data (a stage layout, a configuration asset) can name them. An engine service
// (engine.Get<MaterialLibrary>()), filled by content code at start-up and read afterwards.
class MaterialLibrary {
public:
    // Registers (or replaces) a material under its own name and returns it.
    MaterialPtr Register(MaterialPtr material);
    MaterialPtr Add(std::string name, Color color, std::string texture = {});

    bool Contains(std::string_view name) const;
    // The material of that name, or null.
    MaterialPtr Find(std::string_view name) const;
    // The material of that name; throws std::out_of_range naming it when there is none.
    MaterialPtr Get(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, MaterialPtr, std::less<>> m_materials;
};

}  // namespace engine
