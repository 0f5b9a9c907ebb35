#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

namespace Zephra {

// State shared by the components of one game scene. Never persisted and never instantiated: the
// game sequence calls Init at the start of every game scene, before it initialises any manager,
// and the scene's components then publish their handles again (camera director, craft). Handles
// left from an earlier scene read empty (they are Refs), so nothing reads a destroyed object.
// Main thread only.
class WorkMainGame {
public:
    WorkMainGame() = delete;

    // The camera that draws the UI; set by the camera director, read by nobody in the game.
    static inline engine::Ref<engine::Camera> s_uiCamera;
    // Sets the main camera's default blend time in seconds; set by the camera director, called by
    // the stage's camera switches. May be empty: callers check.
    static inline std::function<void(float)> s_changeCameraBlendTime;
    // The craft's transform; set by the craft's Init, read by people, stage and enemies.
    static inline engine::Ref<engine::Transform> s_playerTransform;
    // People hanging from the rope right now.
    static inline int32_t s_rescueNum = 0;
    // People stored into the craft at gates since the scene started.
    static inline int32_t s_storeNum = 0;
    // People caught since the scene started, whatever became of them (stored, hanging or lost):
    // the rig adds one per catch; the result screen shows it beside the stored count.
    static inline int32_t s_caughtNum = 0;

    // The rope's link renderers in chain order, from the craft downwards. The rig simulation
    // empties and refills the list while the scene's objects are created (before Init runs), so
    // Init leaves it alone. Entries read empty once their link is destroyed.
    static std::vector<engine::Ref<engine::MeshRenderer>>& s_simulationMeshs() {
        return s_simulationMeshsList;
    }
    static void s_simulationMeshs(std::vector<engine::Ref<engine::MeshRenderer>> meshs) {
        s_simulationMeshsList = std::move(meshs);
    }

    // Resets the scene-shared state: the three handles to none, the counts to 0.
    static void Init();

    // Tests: everything back to its static initial value, the link list included.
    static void Reset();

private:
    static inline std::vector<engine::Ref<engine::MeshRenderer>> s_simulationMeshsList;
};

}  // namespace Zephra
