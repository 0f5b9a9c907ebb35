#pragma once

#include "engine/core/Component.h"
#include "engine/core/Template.h"

namespace Tollvane {

// Instantiates one template as a child of its own object when the scene starts (a light rig, a
// decoration), placed by the template's own local position, rotation and scale.
class CreatePrefab : public engine::Component {
public:
    struct Settings {
        engine::Template m_createPrefab;  // the template to create; none: nothing is created
    };

    explicit CreatePrefab(Settings settings) : m_createPrefab(std::move(settings.m_createPrefab)) {}

protected:
    void Start() override;

private:
    engine::Template m_createPrefab;
};

}  // namespace Tollvane
