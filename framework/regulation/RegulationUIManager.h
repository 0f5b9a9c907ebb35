#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "framework/TollvaneDefine.h"
#include "framework/regulation/CommonSettingsWebViewPage.h"

namespace Tollvane {

// The settings menu: one component on the root of the menu's template, which holds the three pages
// as inactive children and a web view page. The UI manager instantiates the template and calls Play;
// the menu closes itself through CloseRegulationUI, which calls the finish callback and destroys the
// menu. Everything else is bound to the pages' buttons in the template. Main thread only.
class RegulationUIManager : public engine::Component {
public:
    enum class DrawPage : int32_t { Top = 0, Decree = 1, PrivacySetting = 2, Max = 3 };

    struct Settings {
        // The page objects, indexed by DrawPage.
        std::array<engine::Ref<engine::GameObject>, static_cast<size_t>(DrawPage::Max)> _drawPages;
        engine::Ref<CommonSettingsWebViewPage> _webView;
    };

    explicit RegulationUIManager(Settings settings)
        : m_drawPages(settings._drawPages), m_webView(settings._webView) {}

    // Keeps the finish callback (may be empty) and shows the top page.
    void Play(std::function<void()> callbackFinish);
    // Hides the current page and shows pageNo; a number outside the pages changes nothing.
    void OpenAnotherPage(DrawPage pageNo);
    // Shows the menu's web view page on that page of the legal web page list.
    void OpenWebPage(WebViewPageInfo webPageNo);
    // Calls the finish callback once, then destroys the menu (at the end of the frame).
    void CloseRegulationUI();

    DrawPage drawPage() const { return m_drawPage; }
    engine::GameObject* page(DrawPage pageNo) const;
    CommonSettingsWebViewPage* webView() const { return m_webView.get(); }

private:
    static bool IsPage(DrawPage pageNo);
    void SetPageActive(DrawPage pageNo, bool active) const;

    std::array<engine::Ref<engine::GameObject>, static_cast<size_t>(DrawPage::Max)> m_drawPages;
    engine::Ref<CommonSettingsWebViewPage> m_webView;
    DrawPage m_drawPage = DrawPage::Top;
    std::function<void()> m_callbackFinish;
    bool m_closing = false;
};

}  // namespace Tollvane
