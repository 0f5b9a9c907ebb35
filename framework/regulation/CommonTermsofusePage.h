#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace Tollvane {

// Rewires a page's back button to a callback handed over by the page's owner. Each Init replaces
// every earlier listener of the button's click, the template's own included. Called on the main
// thread at any time after the page is built.
class CommonTermsofusePage : public engine::Component {
public:
    struct Settings {
        engine::Ref<engine::Button> _backButton;
    };

    explicit CommonTermsofusePage(Settings settings) : m_backButton(settings._backButton) {}

    // The back button calls callbackBackButton.
    void Init(std::function<void()> callbackBackButton);
    // The back button calls callbackBackButton(pageNo).
    void Init(std::function<void(int)> callbackBackButton, int pageNo);

    engine::Button* backButton() const { return m_backButton.get(); }

private:
    void Bind(std::function<void()> onClick);

    engine::Ref<engine::Button> m_backButton;
};

}  // namespace Tollvane
