#pragma once

#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "framework/TollvaneDefine.h"

namespace sdk {
class IWebView;
}

namespace Tollvane {

// A page with a title bar over the in-app web view, showing one page of the framework's legal web
// page list (TollvaneDefine::GetWebViewInfo). The page object starts inactive in its owner's
// template; the first Open sets the web view up once, later ones only change the title and the
// address. The web view is the engine's service (engine.Find<sdk::IWebView>()), shared by every
// such page: it is initialised by the first page that needs it and keeps that set-up. Main thread
// only.
class CommonSettingsWebViewPage : public engine::Component {
public:
    struct Settings {
        engine::Ref<engine::Text> _title;  // the title bar's text
        // A note on the page about where the page shows (its designed text), and what it reads
        // instead while the web view could not open the page.
        engine::Ref<engine::Text> _hint;
        std::string _openFailedHint;
    };

    // The web view's distance from the screen edges, in screen pixels.
    static constexpr int kMarginLeft = 30;
    static constexpr int kMarginTop = 200;
    static constexpr int kMarginRight = 30;
    static constexpr int kMarginBottom = 250;

    explicit CommonSettingsWebViewPage(Settings settings)
        : m_title(settings._title),
          m_hint(settings._hint),
          m_openFailedHint(std::move(settings._openFailedHint)) {}

    // Shows page webPageNo of the list. A number outside the list is refused with a log line and
    // the page stays as it is. Called by the wizard's and the menu's OpenWebPage.
    void Open(WebViewPageInfo webPageNo);
    // Hides the web view, then the page. Bound to the page's close button.
    void Close();

    bool isInit() const { return m_isInit; }

protected:
    void Awake() override;
    // Keeps the hint in step with the web view (a browser that could not open the page).
    void Update() override;
    // A page that goes away (its owner closed) takes the web view it showed with it.
    void OnDisable() override;

private:
    void init();
    void HideWebView();

    engine::Ref<engine::Text> m_title;
    engine::Ref<engine::Text> m_hint;
    std::string m_openFailedHint;
    std::string m_hintText;  // the hint as designed
    sdk::IWebView* m_webView = nullptr;
    bool m_isInit = false;
    bool m_showing = false;
};

}  // namespace Tollvane
