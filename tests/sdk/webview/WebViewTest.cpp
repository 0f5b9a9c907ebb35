/*
 * Checks which addresses the web views accept and what follows: the address check by itself, a
 * desktop view that hands pages to an injected opener, and a recording view that logs its calls.
 * The openers here are lambdas that note the request, so no browser starts. Opening happens inside
 * Load or Show, while the loaded callback waits for Step, which is why tests look at opened before
 * stepping and at loaded after it. The last fixture also gives the view a list of permitted pages.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "sdk/webview/DesktopWebView.h"
#include "sdk/webview/RecordingWebView.h"
#include "sdk/webview/WebAddress.h"
#include "tests/kit/SceneFixture.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

TEST(WebAddressTest, AcceptsOnlyPlainHttpAndHttpsAddresses) {
    // Covers what must stay allowed: scheme and host in either case, query and fragment, a port, a
    // bracketed IPv6 host and a complete percent escape.
    for (const char* good :
         {"https://example.com", "http://example.com/privacy?lang=en#top", "HTTPS://Example.COM/a",
          "http://127.0.0.1:8080/events", "https://[2001:db8::1]/x", "https://a-b.example.org/%41"}) {
        EXPECT_TRUE(sdk::IsWebAddress(good)) << good;
    }
    for (const char* bad : {"",
                            "example.com",
                            "javascript:alert(1)",
                            "file:///etc/passwd",
                            "ftp://example.com",
                            "https://",
                            "https:///path",
                            "https://exa mple.com",
                            "https://example.com/a b",
                            "https://user:pw@example.com/",
                            "https://example.com:0/",
                            "https://example.com:65536/",
                            "https://example.com:/",
                            "https://-bad.example.com",
                            "https://example..com",
                            "https://example.com/\n",
                            "https://example.com/\\x",
                            "https://example.com/%4",
                            "https://example.com/<script>",
                            "http://[::1",
                            "https://ex\xc3\xa4mple.com"}) {
        EXPECT_FALSE(sdk::IsWebAddress(bad)) << bad;
    }
}

class DesktopWebViewTest : public testkit::SceneFixture {
protected:
    DesktopWebViewTest() {
        // The lambda captures the fixture, so openerWorks is read at each call and a test can
        // change it after construction.
        auto created = std::make_unique<sdk::DesktopWebView>([this](std::string address) {
            opened.push_back(std::move(address));
            return openerWorks;
        });
        engine().Provide<sdk::IWebView>(std::move(created));
        view = engine().Find<sdk::IWebView>();
        view->Init({}, [this](const std::string& address) { loaded.push_back(address); });
    }

    // Not owned: the engine holds the view, and this pointer is just the looked-up interface.
    sdk::IWebView* view = nullptr;
    std::vector<std::string> opened;
    std::vector<std::string> loaded;
    bool openerWorks = true;
};

TEST_F(DesktopWebViewTest, VisiblePageGoesToTheBrowserAndIsReportedLoadedNextFrame) {
    view->SetMargins({30, 200, 30, 250});
    view->Load("https://example.com/privacy");
    EXPECT_THAT(opened, IsEmpty());  // hidden: not opened yet
    view->Show();
    EXPECT_THAT(opened, ElementsAre("https://example.com/privacy"));
    EXPECT_THAT(loaded, IsEmpty());
    Step();
    EXPECT_THAT(loaded, ElementsAre("https://example.com/privacy"));
    EXPECT_EQ((sdk::WebViewMargins{30, 200, 30, 250}), view->margins());

    view->Hide();
    view->Show();                                  // the same page again: not reopened
    view->Load("http://example.com/do-not-sell");  // visible: opened at once
    Step();
    EXPECT_THAT(opened, ElementsAre("https://example.com/privacy", "http://example.com/do-not-sell"));
    // One report per page opened: the second Show of the first page adds neither an opening nor a
    // report.
    EXPECT_THAT(loaded, ElementsAre("https://example.com/privacy", "http://example.com/do-not-sell"));
}

TEST_F(DesktopWebViewTest, NonWebAddressNeverReachesTheOpener) {
    engine::LogCapture log;
    // Shown first, so an accepted address would open at once. On a hidden view, opened would be
    // empty whatever the check decided.
    view->Show();
    for (const char* address :
         {"file:///etc/passwd", "javascript:alert(1)", "https://a.com/\n--flag", "-x"}) {
        view->Load(address);
    }
    Step();
    EXPECT_THAT(opened, IsEmpty());
    EXPECT_THAT(loaded, IsEmpty());
    // One message for each of the four addresses, so none was dropped silently.
    EXPECT_EQ(4u, log.Count("refused to load an address that is not an http(s) web address"));
    EXPECT_TRUE(view->address().empty());
}

TEST_F(DesktopWebViewTest, PageTheBrowserCouldNotOpenIsNotReportedLoaded) {
    engine::LogCapture log;
    openerWorks = false;
    view->Load("https://example.com/");
    view->Show();
    Step();
    // The opener was tried once and returned false; that result, not a refused address, is what
    // holds back the loaded report.
    EXPECT_THAT(opened, ElementsAre("https://example.com/"));
    EXPECT_THAT(loaded, IsEmpty());
    EXPECT_TRUE(log.Contains("could not open the page"));
}

TEST(DesktopWebViewBeforeInit, CallsBeforeInitAreIgnored) {
    int opens = 0;
    // Counts calls and reports success, so a count of 0 means the opener was not reached at all.
    sdk::DesktopWebView view([&](std::string) { return ++opens > 0; });
    view.Load("https://example.com/");
    view.Show();
    EXPECT_EQ(0, opens);
    // Show before Init does not even set the visible flag.
    EXPECT_FALSE(view.isVisible());
}

class RecordingWebViewTest : public testkit::SceneFixture {};

TEST_F(RecordingWebViewTest, RecordsEveryCallAndReportsLoads) {
    auto created = std::make_unique<sdk::RecordingWebView>();
    sdk::RecordingWebView& recording = *created;
    engine().Provide<sdk::IWebView>(std::move(created));
    sdk::IWebView& view = *engine().Find<sdk::IWebView>();
    std::vector<std::string> loaded;
    sdk::WebViewOptions options;
    options.zoom = true;
    options.transparent = false;
    view.Init(options, [&](const std::string& address) { loaded.push_back(address); });
    view.SetMargins({30, 200, 30, 250});
    view.Load("https://example.com/a");
    view.Load("file:///etc/passwd");
    view.Show();
    view.Hide();
    // Nothing is reported inside Load. The Hide above does not cancel the pending report either:
    // it still arrives with the Step below.
    EXPECT_THAT(loaded, IsEmpty());
    Step();

    // A refused address is logged as "Refused", without its text, in the place where its Load
    // entry would have been.
    EXPECT_THAT(recording.calls(), ElementsAre("Init", "SetMargins 30 200 30 250",
                                               "Load https://example.com/a", "Refused", "Show", "Hide"));
    EXPECT_THAT(loaded, ElementsAre("https://example.com/a"));
    EXPECT_TRUE(recording.options().userAgent.empty());
    EXPECT_FALSE(recording.isVisible());
}

}  // namespace

namespace {

constexpr const char* kPrivacy = "https://tollvane.example.com/zephra/privacy-policy";
constexpr const char* kDoNotSell = "https://tollvane.example.com/zephra/do-not-sell";

class AllowListedWebViewTest : public testkit::SceneFixture {
protected:
    AllowListedWebViewTest() {
        engine().Provide<sdk::IWebView>(std::make_unique<sdk::DesktopWebView>(
            [this](std::string address) {
                opened.push_back(std::move(address));
                return true;
            },
            std::vector<std::string>{kPrivacy, kDoNotSell}));
        view = engine().Find<sdk::IWebView>();
        view->Init({}, [](const std::string&) {});
        // Made visible here so that a permitted Load opens at once, with no Show or Step in the
        // tests.
        view->Show();
    }

    sdk::IWebView* view = nullptr;
    std::vector<std::string> opened;
};

// Only the configured pages open: any other address, however close to one of them, is refused.
TEST_F(AllowListedWebViewTest, LoadsTheConfiguredPagesAndRefusesEveryOtherAddress) {
    engine::LogCapture log;
    // Apart from the first, each is a small variation on the privacy page: scheme, trailing slash,
    // query, fragment, host case, longer host, missing last letter, port, dot segments. Even
    // spellings that a URL parser would treat as equal must be refused, so the match has to be on
    // the exact text.
    const std::vector<std::string> others = {
        "https://evil.example.com/",
        "http://tollvane.example.com/zephra/privacy-policy",
        "https://tollvane.example.com/zephra/privacy-policy/",
        "https://tollvane.example.com/zephra/privacy-policy?next=https://evil.example.com",
        "https://tollvane.example.com/zephra/privacy-policy#x",
        "https://TOLLVANE.example.com/zephra/privacy-policy",
        "https://tollvane.example.com.evil.example/zephra/privacy-policy",
        "https://tollvane.example.com/zephra/privacy-polic",
        "https://tollvane.example.com:8443/zephra/privacy-policy",
        "https://tollvane.example.com/zephra/../zephra/privacy-policy",
    };
    for (const std::string& address : others) view->Load(address);
    EXPECT_THAT(opened, IsEmpty());
    // Counts the message about the app's pages, so each address must have been turned down by the
    // list and not by the general address check, which logs different words.
    EXPECT_EQ(log.Count("not one of the app's pages"), others.size());
    EXPECT_TRUE(view->address().empty());

    view->Load(kPrivacy);
    // Opens without another Show, since the view is still visible and the page differs from the
    // last one.
    view->Load(kDoNotSell);
    EXPECT_THAT(opened, ElementsAre(kPrivacy, kDoNotSell));
}

}  // namespace
