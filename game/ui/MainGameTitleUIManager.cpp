/*
 * Shows and hides the title by switching its whole object, and ties the start callback to the
 * title button. CloseTitle leaves the listeners attached.
 */
#include "game/ui/MainGameTitleUIManager.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "game/ui/MainGameInGameUIManager.h"

namespace Zephra {

void MainGameTitleUIManager::Init(engine::Camera* uiCamera) {
    RenderCanvasThrough(gameObject(), uiCamera);
}

void MainGameTitleUIManager::DrawTitle(std::function<void()> callbackStartGame) {
    if (m_titleButton) {
        // The listener owns the callback; the check matters because calling an empty std::function
        // throws.
        m_titleButton->onClick().AddListener([callback = std::move(callbackStartGame)] {
            if (callback) callback();
        });
    }
    gameObject().SetActive(true);
}

void MainGameTitleUIManager::CloseTitle() {
    gameObject().SetActive(false);
}

}  // namespace Zephra
