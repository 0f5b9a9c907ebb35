/*
 * Hands web pages to an injected opener and reports the accepted ones a frame later. Load checks
 * and stores the address, and whichever of Load and Show comes second triggers OpenCurrentPage,
 * which queues a report for OnAfterUpdate. Calls before Init are ignored with a warning.
 */
#include "sdk/webview/DesktopWebView.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "sdk/webview/WebAddress.h"

namespace sdk {

DesktopWebView::DesktopWebView(UrlOpener opener, std::vector<std::string> allowedPages)
    : m_opener(std::move(opener)), m_allowedPages(std::move(allowedPages)) {}

bool DesktopWebView::Allowed(const std::string& address) const {
    // The comparison is exact, so a listed page with an extra slash or query is refused.
    return m_allowedPages.empty() ||
           std::find(m_allowedPages.begin(), m_allowedPages.end(), address) != m_allowedPages.end();
}

void DesktopWebView::Init(const WebViewOptions& options, PageLoadedCallback onPageLoaded) {
    if (m_initialized) {
        engine::Log::Warn("WebView: Init called again; the first set-up stays");
        return;
    }
    m_options = options;
    m_onPageLoaded = std::move(onPageLoaded);
    m_initialized = true;
}

bool DesktopWebView::Ready(const char* operation) const {
    if (!m_initialized) engine::Log::Warn("WebView: {} ignored before Init", operation);
    return m_initialized;
}

void DesktopWebView::SetMargins(const WebViewMargins& margins) {
    if (Ready("SetMargins")) m_margins = margins;
}

void DesktopWebView::Load(const std::string& address) {
    if (!Ready("Load")) return;
    if (!IsWebAddress(address)) {
        // The address itself stays out of the log: it may be anything, control characters included.
        engine::Log::Warn("WebView: refused to load an address that is not an http(s) web address");
        return;
    }
    if (!Allowed(address)) {
        engine::Log::Warn("WebView: refused to load an address that is not one of the app's pages");
        return;
    }
    m_address = address;
    // A new Load resets both flags even for the same address, so loading a page again opens it
    // again. Refused addresses return earlier and leave the current page and its state alone.
    m_opened = false;
    m_openFailed = false;
    if (m_visible) OpenCurrentPage();
}

void DesktopWebView::Show() {
    if (!Ready("Show")) return;
    m_visible = true;
    // Covers a page loaded while hidden; m_opened keeps repeated Show calls from opening it twice.
    if (!m_opened && !m_address.empty()) OpenCurrentPage();
}

void DesktopWebView::Hide() {
    if (Ready("Hide")) m_visible = false;
}

void DesktopWebView::OpenCurrentPage() {
    // Set before the attempt, so a failed page is not tried again by Show; only another Load does
    // that. A missing opener counts as a failure.
    m_opened = true;
    if (!m_opener || !m_opener(m_address)) {
        m_openFailed = true;
        engine::Log::Warn("WebView: the system browser could not open the page");
        return;
    }
    m_loadedReports.push_back(m_address);
}

void DesktopWebView::OnAfterUpdate(const engine::Time& /*time*/) {
    // The list is swapped out because a callback may call Load, which can append to
    // m_loadedReports during the loop; such a report goes out on the next frame.
    std::vector<std::string> reports = std::exchange(m_loadedReports, {});
    for (const std::string& address : reports) {
        if (m_onPageLoaded) m_onPageLoaded(address);
    }
}

}  // namespace sdk
