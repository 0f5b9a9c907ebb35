#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Zephra {

// Finds the chain's links on creation: the mesh renderers of the active objects under
// rigTransform (itself included) in hierarchy order, published in WorkMainGame::s_simulationMeshs,
// lined up below the rig kLinkSpacing apart starting kFirstLinkDrop down, and hidden. How the links
// move afterwards is the scene's business (RigLinkFollow).
class MainGameRigSimulation : public engine::Component {
public:
    static constexpr float kFirstLinkDrop = 1.3f;
    static constexpr float kLinkSpacing = 0.5f;

    struct Settings {
        engine::Ref<engine::Transform> rigTransform;  // the parent of the links
    };

    explicit MainGameRigSimulation(Settings settings) : m_rigTransform(std::move(settings.rigTransform)) {}

protected:
    void Awake() override;

private:
    engine::Ref<engine::Transform> m_rigTransform;
};

}  // namespace Zephra
