#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"

namespace Zephra {

// The title screen; its object carries the screen's canvas. Driven by MainGameUIManager on the
// main thread.
class MainGameTitleUIManager : public engine::Component {
public:
    struct Settings {
        engine::Ref<engine::Button> titleButton;  // leaves the title
    };

    explicit MainGameTitleUIManager(Settings settings) : m_titleButton(settings.titleButton) {}

    // Puts the canvas on uiCamera's plane 1 unit in front of it.
    void Init(engine::Camera* uiCamera);
    // Adds a listener that invokes callbackStartGame on every tap (earlier ones stay) and shows the
    // title.
    void DrawTitle(std::function<void()> callbackStartGame);
    void CloseTitle();

    engine::Button* titleButton() const { return m_titleButton.get(); }

private:
    engine::Ref<engine::Button> m_titleButton;
};

}  // namespace Zephra
