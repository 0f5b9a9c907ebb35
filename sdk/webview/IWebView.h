#pragma once

#include <functional>
#include <string>

#include "engine/core/FrameHooks.h"

namespace sdk {

// How the web view is set up once, before its first page.
struct WebViewOptions {
    bool transparent = false;       // false: an opaque page background
    bool zoom = true;               // pinch zoom allowed
    std::string userAgent;          // empty: the web view's own default user agent
    bool preferNewerEngine = true;  // on platforms with two system web engines, the newer one
};

// The web view's distance from the screen edges, in screen pixels (absolute values).
struct WebViewMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    friend bool operator==(const WebViewMargins&, const WebViewMargins&) = default;
};

// Called with the address of a page that has finished loading.
using PageLoadedCallback = std::function<void(const std::string& address)>;

// An in-app web view. An engine service: the game installs one backend with
// engine.Provide<sdk::IWebView>(...) at start-up and finds it with engine.Find<sdk::IWebView>().
// Every call is made on the main thread; the page-loaded callback is delivered from the engine's
// frame loop (after Update), never from inside a call, so a caller may call back in from it.
class IWebView : public engine::FrameHooks {
public:
    // Once, before any other call: the options and the one callback that serves every page.
    virtual void Init(const WebViewOptions& options, PageLoadedCallback onPageLoaded) = 0;
    // Where the view sits on the screen; may be called again at any time after Init.
    virtual void SetMargins(const WebViewMargins& margins) = 0;
    // Loads an address; only http and https addresses are accepted, others are refused with a
    // log line. The view keeps its last page until the next Load.
    virtual void Load(const std::string& address) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;

    virtual bool isInitialized() const = 0;
    virtual bool isVisible() const = 0;
    // The last accepted address, empty before the first.
    virtual const std::string& address() const = 0;
    virtual const WebViewMargins& margins() const = 0;
    // The shown page could not be opened (a backend that hands pages to the system browser found
    // none to start); cleared by the next accepted Load. The page that shows the view says so.
    virtual bool openFailed() const = 0;
};

}  // namespace sdk
