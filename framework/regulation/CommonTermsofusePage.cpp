/*
 * Wraps either form of callback in a closure without parameters, which Bind then installs as the
 * button's click listener.
 */
#include "framework/regulation/CommonTermsofusePage.h"

#include <utility>

#include "engine/core/Log.h"

namespace Tollvane {

void CommonTermsofusePage::Init(std::function<void()> callbackBackButton) {
    Bind([callback = std::move(callbackBackButton)] {
        // Calling an empty std::function would throw, so with an empty callback a click does
        // nothing.
        if (callback) callback();
    });
}

void CommonTermsofusePage::Init(std::function<void(int)> callbackBackButton, int pageNo) {
    // The page number is captured by value and stays the same for every click until the next Init.
    Bind([callback = std::move(callbackBackButton), pageNo] {
        if (callback) callback(pageNo);
    });
}

void CommonTermsofusePage::Bind(std::function<void()> onClick) {
    engine::Button* button = m_backButton.get();
    if (!button) {
        engine::Log::Warn("CommonTermsofusePage: no back button to bind");
        return;
    }
    button->onClick().RemoveAllListeners();
    button->onClick().AddListener(std::move(onClick));
}

}  // namespace Tollvane
