#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "game/ui/MainGameInGameUIManager.h"
#include "game/ui/MainGameTitleUIManager.h"
#include "game/ui/MainGameUIHeader.h"

namespace Zephra {

// The one entry through which the game flow drives the game scene's screen UI. On creation it
// builds the title, in-game and header screens from its templates as children of its own object;
// on demand it opens the first-run wizard and the settings menu over them (they close and destroy
// themselves). While the menu is open the time scale is 0; closing it sets 1. Main thread only.
class MainGameUIManager : public engine::Component {
public:
    struct Settings {
        engine::Template titleManagerPrefab;         // MainGameTitleUIManager at its root
        engine::Template inGameManagerPrefab;        // MainGameInGameUIManager at its root
        engine::Template UIHeaderPrefab;             // MainGameUIHeader at its root
        engine::Template debugManagerPrefab;         // developer panel; never instantiated
        engine::Template userInitialSettingPrefab;   // the first-run wizard
        engine::Template regulationUIManagerPrefab;  // the settings menu
    };

    explicit MainGameUIManager(Settings settings) : m_settings(std::move(settings)) {}

    // Called once by the game sequence after every manager exists; callbackRetry reloads the scene.
    void Init(engine::Camera* uiCamera, std::function<void()> callbackRetry);
    // Shows the title whose button invokes callbackStartGame on every tap.
    void DrawTitle(std::function<void()> callbackStartGame);
    // Opens the first-run wizard over the title; callbackInitAdjust (may be empty) runs when it closes.
    void UserInitialSetting(std::function<void()> callbackInitAdjust);
    void StartPlay();
    void DrawClearLogo();
    void DrawFailed();
    void DrawResult(std::function<void()> callbackPlayAdvertisementMovie,
                    std::function<void()> callbackFinishResult);
    void DrawFailedResult(std::function<void()> callbackFinishFailedResult);

    MainGameTitleUIManager* titleManager() const { return m_titleManager.get(); }
    MainGameInGameUIManager* inGameManager() const { return m_inGameManager.get(); }
    MainGameUIHeader* uiHeader() const { return m_uiHeader.get(); }

protected:
    void Awake() override;

private:
    template <typename T>
    T* InstantiateChild(const engine::Template& templ);
    // Opens the settings menu once the user has agreed to the current terms; else does nothing.
    void drawRegulation();
    void closeRequlationWindow();

    Settings m_settings;
    engine::Ref<MainGameTitleUIManager> m_titleManager;
    engine::Ref<MainGameInGameUIManager> m_inGameManager;
    engine::Ref<MainGameUIHeader> m_uiHeader;
    engine::Ref<engine::Component> m_debugManager;  // stays empty: no debug panel is ever shown
};

}  // namespace Zephra
