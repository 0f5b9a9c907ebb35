/*
 * Keeps shared materials in a map by name; Add goes through Register, and Get turns a failed Find
 * into an exception.
 */
#include "engine/render/MaterialLibrary.h"

#include <fmt/format.h>

#include <stdexcept>

namespace engine {

MaterialPtr MaterialLibrary::Register(MaterialPtr material) {
    if (!material) throw std::invalid_argument("MaterialLibrary: cannot register a null material");
    // A repeated name replaces the entry, but holders of the old material keep it alive and
    // unchanged.
    m_materials[material->name()] = material;
    return material;
}

MaterialPtr MaterialLibrary::Add(std::string name, Color color, std::string texture) {
    return Register(std::make_shared<const Material>(std::move(name), color, std::move(texture)));
}

bool MaterialLibrary::Contains(std::string_view name) const {
    return m_materials.find(name) != m_materials.end();
}

MaterialPtr MaterialLibrary::Find(std::string_view name) const {
    // The map's transparent comparison accepts a string_view without building a string.
    auto found = m_materials.find(name);
    return found == m_materials.end() ? nullptr : found->second;
}

MaterialPtr MaterialLibrary::Get(std::string_view name) const {
    MaterialPtr found = Find(name);
    if (!found) throw std::out_of_range(fmt::format("no material named \"{}\" is registered", name));
    return found;
}

std::vector<std::string> MaterialLibrary::names() const {
    std::vector<std::string> out;
    // Names come out sorted, following the map's order.
    for (const auto& entry : m_materials) out.push_back(entry.first);
    return out;
}

}  // namespace engine
