#include "game/flow/MainGameUpdateManager.h"

namespace Zephra {

void MainGameUpdateManager::ResetStatics() {
    s_keyValueChangeCallback = nullptr;
    s_clearGameCallback = nullptr;
    s_failedGameCallback = nullptr;
}

}  // namespace Zephra
