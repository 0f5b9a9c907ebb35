/*
 * Records web view calls as text and keeps the resulting state, opening no real page. Load queues
 * a report when scripted to, and OnAfterUpdate delivers it.
 */
#include "sdk/webview/RecordingWebView.h"

#include <fmt/format.h>

#include <utility>

#include "sdk/webview/WebAddress.h"

namespace sdk {

void RecordingWebView::Init(const WebViewOptions& options, PageLoadedCallback onPageLoaded) {
    m_calls.emplace_back("Init");
    // A repeated Init is counted and replaces the options and callback, so a test can detect it.
    ++m_initCount;
    m_options = options;
    m_onPageLoaded = std::move(onPageLoaded);
    m_initialized = true;
}

void RecordingWebView::SetMargins(const WebViewMargins& margins) {
    m_calls.push_back(
        fmt::format("SetMargins {} {} {} {}", margins.left, margins.top, margins.right, margins.bottom));
    m_margins = margins;
}

void RecordingWebView::Load(const std::string& address) {
    if (!IsWebAddress(address)) {
        // A refused address leaves m_loads, m_address and m_openFailed as they were.
        m_calls.emplace_back("Refused");
        return;
    }
    m_calls.push_back("Load " + address);
    m_loads.push_back(address);
    m_address = address;
    m_openFailed = !m_opensPages;
    // A page scripted as failing to open is not reported as loaded, even with reports on.
    if (m_reportsLoads && m_opensPages) m_loadedReports.push_back(address);
}

void RecordingWebView::Show() {
    m_calls.emplace_back("Show");
    m_visible = true;
}

void RecordingWebView::Hide() {
    m_calls.emplace_back("Hide");
    m_visible = false;
}

void RecordingWebView::OnAfterUpdate(const engine::Time& /*time*/) {
    // Emptied before delivery, so a Load made from the callback is reported on the next frame.
    std::vector<std::string> reports = std::exchange(m_loadedReports, {});
    for (const std::string& address : reports) {
        if (m_onPageLoaded) m_onPageLoaded(address);
    }
}

}  // namespace sdk
