/*
 * Loads a listed legal page into the shared web view and keeps the title and hint beside it up to
 * date. Open checks the number, runs init if needed, activates the page and then loads and shows
 * the address. m_showing records that this page has shown the web view; it steers the hint and
 * lets Close and OnDisable share HideWebView.
 */
#include "framework/regulation/CommonSettingsWebViewPage.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "sdk/webview/IWebView.h"

namespace Tollvane {
namespace {

// The one page-loaded callback of every page; it holds nothing that could die before the service.
void CallOnLoaded(const std::string& address) {
    engine::Log::Debug("CallOnLoaded[{}]", address);
}

// Max is the exclusive end of the list, so Max itself is refused, as are negative values.
bool IsListedPage(WebViewPageInfo no) {
    const auto index = static_cast<int32_t>(no);
    return index >= 0 && index < static_cast<int32_t>(WebViewPageInfo::Max);
}

}  // namespace

void CommonSettingsWebViewPage::Open(WebViewPageInfo webPageNo) {
    if (!IsListedPage(webPageNo)) {
        engine::Log::Error("CommonSettingsWebViewPage: no web page number {}",
                           static_cast<int32_t>(webPageNo));
        return;
    }
    const WebViewSet& page = TollvaneDefine::instance().GetWebViewInfo(webPageNo);
    // While no service is found m_isInit stays false, so each later Open looks for it again.
    if (!m_isInit) init();
    gameObject().SetActive(true);
    if (engine::Text* title = m_title.get()) title->SetText(page.title);
    if (!m_webView) return;
    m_webView->Load(page.url);
    m_webView->Show();
    m_showing = true;
}

void CommonSettingsWebViewPage::init() {
    m_webView = engine().Find<sdk::IWebView>();
    if (!m_webView) {
        engine::Log::Warn("CommonSettingsWebViewPage: no web view service; only the title bar shows");
        return;
    }
    // The service is shared: a page built after another one already set it up keeps that set-up.
    if (!m_webView->isInitialized()) {
        sdk::WebViewOptions options;
        options.transparent = false;
        options.zoom = true;
        options.userAgent.clear();
        options.preferNewerEngine = true;
        m_webView->Init(options, &CallOnLoaded);
    }
    // Margins are set even when another page has already initialised the service.
    m_webView->SetMargins({kMarginLeft, kMarginTop, kMarginRight, kMarginBottom});
    m_isInit = true;
}

void CommonSettingsWebViewPage::Awake() {
    if (const engine::Text* hint = m_hint.get()) m_hintText = hint->text();
}

void CommonSettingsWebViewPage::Update() {
    engine::Text* hint = m_hint.get();
    if (!hint) return;
    // The failure text replaces the designed hint only while this page is showing the web view;
    // with an empty failure text the designed hint stays.
    const bool failed = m_showing && m_webView && m_webView->openFailed() && !m_openFailedHint.empty();
    const std::string& wanted = failed ? m_openFailedHint : m_hintText;
    if (hint->text() != wanted) hint->SetText(wanted);
}

void CommonSettingsWebViewPage::Close() {
    // Hiding first clears m_showing, so an OnDisable that follows from the deactivation finds
    // nothing left to hide.
    HideWebView();
    gameObject().SetActive(false);
}

void CommonSettingsWebViewPage::OnDisable() {
    HideWebView();
}

void CommonSettingsWebViewPage::HideWebView() {
    // A page that has not shown the web view leaves it alone, since another page may be using it.
    if (!m_showing) return;
    m_showing = false;
    if (m_webView) m_webView->Hide();
}

}  // namespace Tollvane
