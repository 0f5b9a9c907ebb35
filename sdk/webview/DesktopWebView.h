#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sdk/webview/IWebView.h"

namespace sdk {

// The desktop backend: a desktop has no embedded web engine, so a page that becomes visible is
// handed to the system browser through the URL opener, and the page-loaded callback reports it on
// the next frame once the opener accepted it. A page is opened once per Load: Show after Hide does
// not open it again. The margins and options are kept for the page frame the UI draws.
class DesktopWebView final : public IWebView {
public:
    // Opens an address in the system browser; returns false when it could not.
    using UrlOpener = std::function<bool(std::string)>;

    // allowedPages: the only addresses Load accepts, exactly as listed (the app's configured pages);
    // empty: any http(s) web address.
    explicit DesktopWebView(UrlOpener opener, std::vector<std::string> allowedPages = {});

    void Init(const WebViewOptions& options, PageLoadedCallback onPageLoaded) override;
    void SetMargins(const WebViewMargins& margins) override;
    void Load(const std::string& address) override;
    void Show() override;
    void Hide() override;

    bool isInitialized() const override { return m_initialized; }
    bool isVisible() const override { return m_visible; }
    const std::string& address() const override { return m_address; }
    const WebViewMargins& margins() const override { return m_margins; }
    bool openFailed() const override { return m_openFailed; }
    const WebViewOptions& options() const { return m_options; }

    // Engine frame hook: delivers the page-loaded reports.
    void OnAfterUpdate(const engine::Time& time) override;

private:
    bool Ready(const char* operation) const;
    bool Allowed(const std::string& address) const;
    void OpenCurrentPage();

    UrlOpener m_opener;
    std::vector<std::string> m_allowedPages;
    WebViewOptions m_options;
    WebViewMargins m_margins;
    PageLoadedCallback m_onPageLoaded;
    std::string m_address;
    std::vector<std::string> m_loadedReports;
    bool m_initialized = false;
    bool m_visible = false;
    bool m_opened = false;
    bool m_openFailed = false;
};

}  // namespace sdk
