#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Zephra {

// The header bar: the stage label, the system button (settings menu) and the retry button. Its
// object carries the header's canvas. Driven by MainGameUIManager on the main thread.
//
//   call          system button   retry button
//   Init          as built        hidden
//   PlayTitle     unchanged       hidden
//   PlayInGame    unchanged       shown
//   PlayResult    hidden          hidden
class MainGameUIHeader : public engine::Component {
public:
    struct Settings {
        engine::Ref<engine::Button> systemButton;
        engine::Ref<engine::Button> retryButton;
        engine::Ref<engine::Text> stageNo;
    };

    explicit MainGameUIHeader(Settings settings)
        : m_systemButton(settings.systemButton),
          m_retryButton(settings.retryButton),
          m_stageNo(settings.stageNo) {}

    // "Stage " + (stageNo + 1), as the header shows it.
    static std::string StageLabel(int stageNo);

    // Canvas on uiCamera, the two buttons bound to their callbacks, the stage label written once for
    // this scene, the retry button hidden.
    void Init(engine::Camera* uiCamera, std::function<void()> callbackOpenRegulationWindow,
              std::function<void()> callbackRetry);
    void PlayTitle();
    void PlayInGame();
    void PlayResult();

    engine::Button* systemButton() const { return m_systemButton.get(); }
    engine::Button* retryButton() const { return m_retryButton.get(); }
    engine::Text* stageNo() const { return m_stageNo.get(); }

private:
    void ShowStageNo();
    static void SetShown(const engine::Ref<engine::Button>& button, bool shown);

    engine::Ref<engine::Button> m_systemButton;
    engine::Ref<engine::Button> m_retryButton;
    engine::Ref<engine::Text> m_stageNo;
};

}  // namespace Zephra
