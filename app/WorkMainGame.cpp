/*
 * Clears the scene-shared handles and counts; Reset reuses Init, then also empties the link list.
 */
#include "app/WorkMainGame.h"

namespace Zephra {

void WorkMainGame::Init() {
    s_uiCamera.reset();
    s_changeCameraBlendTime = nullptr;
    s_playerTransform.reset();
    s_rescueNum = 0;
    s_storeNum = 0;
    s_caughtNum = 0;
}

void WorkMainGame::Reset() {
    Init();
    s_simulationMeshsList.clear();
}

}  // namespace Zephra
