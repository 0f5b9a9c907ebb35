/*
 * Stores templates in a map ordered by name, where an unknown name gives null from Find and an
 * exception from Get.
 */
#include "engine/core/Template.h"

#include <stdexcept>

namespace engine {

void TemplateRegistry::Register(Template templ) {
    // Copied out first, because the template that holds the name is moved into the map. A
    // duplicate name replaces the earlier template.
    const std::string name = templ.name();
    m_templates.insert_or_assign(name, std::move(templ));
}

bool TemplateRegistry::Contains(std::string_view name) const {
    return m_templates.find(name) != m_templates.end();
}

const Template* TemplateRegistry::Find(std::string_view name) const {
    auto found = m_templates.find(name);
    return found == m_templates.end() ? nullptr : &found->second;
}

const Template& TemplateRegistry::Get(std::string_view name) const {
    if (const Template* found = Find(name)) return *found;
    throw std::out_of_range("no template named \"" + std::string(name) + "\"");
}

}  // namespace engine
