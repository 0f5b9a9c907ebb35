#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "game/ui/MainGameUIResultManager.h"

namespace Zephra {

// The screen shown while a stage is played; it holds the result display and forwards the game
// flow's calls to it. Its own object carries the screen's canvas. Driven by MainGameUIManager on
// the main thread.
class MainGameInGameUIManager : public engine::Component {
public:
    struct Settings {
        engine::Ref<MainGameUIResultManager> resultManager;  // a child of the in-game screen
    };

    explicit MainGameInGameUIManager(Settings settings) : m_resultManager(settings.resultManager) {}

    // Initialises the result display, hides this screen and puts its canvas on uiCamera's plane 1
    // unit in front of it.
    void Init(engine::Camera* uiCamera);
    void PlayInGame();
    void DrawClearLogo();
    void DrawFailed();
    void DrawResult(std::function<void()> callbackPlayAdvertisementMovie,
                    std::function<void()> callbackFinishResult);
    void DrawFailedResult(std::function<void()> callbackFinishFailedResult);

    MainGameUIResultManager* resultManager() const { return m_resultManager.get(); }

private:
    engine::Ref<MainGameUIResultManager> m_resultManager;
};

// Puts the canvas on object (if any) on camera's view, planeDistance units in front of it. Shared by
// the title, in-game and header screens.
void RenderCanvasThrough(engine::GameObject& object, engine::Camera* camera, float planeDistance = 1.0f);

}  // namespace Zephra
