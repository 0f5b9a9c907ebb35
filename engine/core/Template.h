#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class GameObject;

// A named builder of an object tree (a "prefab"): given the new root, it adds the components,
// children and designer-set values. Scene::Instantiate runs it and then wakes the tree.
class Template {
public:
    using Builder = std::function<void(GameObject& root)>;

    Template() = default;
    Template(std::string name, Builder builder) : m_name(std::move(name)), m_builder(std::move(builder)) {}

    const std::string& name() const { return m_name; }
    bool valid() const { return static_cast<bool>(m_builder); }
    void Build(GameObject& root) const { m_builder(root); }

private:
    std::string m_name;
    Builder m_builder;
};

// Templates by name, so data (stage layouts, the catalogue) can name them. Filled at start-up by
// content/; read-only afterwards.
class TemplateRegistry {
public:
    void Register(Template templ);
    void Register(std::string name, Template::Builder builder) {
        Register(Template(std::move(name), std::move(builder)));
    }
    bool Contains(std::string_view name) const;
    const Template* Find(std::string_view name) const;
    // The template of that name; throws std::out_of_range naming it when there is none.
    const Template& Get(std::string_view name) const;

private:
    std::map<std::string, Template, std::less<>> m_templates;
};

}  // namespace engine
