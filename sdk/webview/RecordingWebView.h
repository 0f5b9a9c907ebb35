#pragma once

#include <string>
#include <vector>

#include "sdk/webview/IWebView.h"

namespace sdk {

// The test backend: records every call in order ("Init", "SetMargins 30 200 30 250",
// "Load https://…", "Show", "Hide", "Refused") and, like a real view, reports each accepted load
// through the page-loaded callback on the next frame (switchable off to test a page that never loads).
class RecordingWebView final : public IWebView {
public:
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
    // Loads from now on fail to open, as a desktop without a browser does.
    void SetOpensPages(bool opens) { m_opensPages = opens; }

    const std::vector<std::string>& calls() const { return m_calls; }
    const WebViewOptions& options() const { return m_options; }
    const std::vector<std::string>& loads() const { return m_loads; }
    int initCount() const { return m_initCount; }
    void SetReportsLoads(bool reports) { m_reportsLoads = reports; }

    // Engine frame hook: delivers the page-loaded reports.
    void OnAfterUpdate(const engine::Time& time) override;

private:
    WebViewOptions m_options;
    WebViewMargins m_margins;
    PageLoadedCallback m_onPageLoaded;
    std::string m_address;
    std::vector<std::string> m_calls;
    std::vector<std::string> m_loads;
    std::vector<std::string> m_loadedReports;
    int m_initCount = 0;
    bool m_initialized = false;
    bool m_visible = false;
    bool m_reportsLoads = true;
    bool m_opensPages = true;
    bool m_openFailed = false;
};

}  // namespace sdk
