/*
 * Runs once, in Awake; without a rig transform it publishes an empty list.
 */
#include "game/rescue/MainGameRigSimulation.h"

#include <vector>

#include "app/WorkMainGame.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace Zephra {

void MainGameRigSimulation::Awake() {
    std::vector<engine::Ref<engine::MeshRenderer>> links;
    if (m_rigTransform) {
        for (engine::MeshRenderer* renderer :
             m_rigTransform->gameObject().GetComponentsInChildren<engine::MeshRenderer>()) {
            links.emplace_back(renderer);
        }
    }
    for (size_t i = 0; i < links.size(); ++i) {
        // Relative to each link's own parent: link 0 sits at y -1.3, link 1 at -1.8, link 2 at
        // -2.3.
        links[i]->transform().SetLocalPosition(
            engine::Vec3(0.0f, -kFirstLinkDrop - kLinkSpacing * static_cast<float>(i), 0.0f));
        links[i]->SetEnabled(false);
    }
    WorkMainGame::s_simulationMeshs(std::move(links));
}

}  // namespace Zephra
