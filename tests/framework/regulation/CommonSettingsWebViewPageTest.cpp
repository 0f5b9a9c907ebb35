/*
 * Exercises the settings page that shows a web page in the one web view the engine provides. Most
 * tests use a recording view, whose call list shows what the page asked for and in what order:
 * set-up on the first open, then an address and a show for every open. Loading is reported from
 * the frame loop, so tests that expect the report run a frame after opening. The last test swaps
 * in the desktop view to follow an address out to the browser.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/regulation/CommonSettingsWebViewPage.h"
#include "sdk/webview/DesktopWebView.h"
#include "tests/framework/regulation/RegulationTestSupport.h"

namespace {

using engine::GameObject;
using testing::ElementsAre;
using testing::IsEmpty;
using Tollvane::CommonSettingsWebViewPage;
using Tollvane::WebViewPageInfo;

// Instantiates the page from its registered template, so the template's own starting state and
// button wiring are under test as well as the component.
class WebViewPageTest : public regulationtest::RegulationFixture {
protected:
    WebViewPageTest() {
        canvas = &MakeCanvas();
        root = &scene().Instantiate(content::kCommonSettingsWebViewPage, &canvas->transform());
        // Stays null if the template lacks the component, which is why the first test asserts on
        // it before anything else.
        page = root->GetComponent<CommonSettingsWebViewPage>();
    }
    const std::string& title() { return At<engine::Text>(*root, "TitleBar/Title").text(); }

    engine::Canvas* canvas = nullptr;
    GameObject* root = nullptr;
    CommonSettingsWebViewPage* page = nullptr;
};

TEST_F(WebViewPageTest, StartsClosedAndUninitialised) {
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(root->activeSelf());
    EXPECT_FALSE(page->isInit());
    // Building the page must not touch the web view; set-up waits for the first Open.
    EXPECT_THAT(webView().calls(), IsEmpty());
}

TEST_F(WebViewPageTest, TheFirstOpenSetsTheWebViewUpAndReportsTheLoadedPage) {
    engine::LogCapture log;
    page->Open(WebViewPageInfo::PrivacyPolicy);
    EXPECT_TRUE(root->activeSelf());
    EXPECT_TRUE(page->isInit());
    EXPECT_EQ(title(), "Privacy");
    // ElementsAre compares the whole list in order, so an extra call fails too. The view has to be
    // initialised and given its margins before it loads, and it is shown last.
    EXPECT_THAT(webView().calls(), ElementsAre("Init", "SetMargins 30 200 30 250",
                                               "Load https://pages.example.com/privacy", "Show"));
    const sdk::WebViewOptions& options = webView().options();
    EXPECT_FALSE(options.transparent);
    EXPECT_TRUE(options.zoom);
    EXPECT_TRUE(options.userAgent.empty());
    EXPECT_TRUE(options.preferNewerEngine);

    Step();  // the view reports the load from the frame loop
    EXPECT_EQ(log.Count("CallOnLoaded[https://pages.example.com/privacy]"), 1u);
}

TEST_F(WebViewPageTest, ASecondOpenOnlyChangesTheTitleAndTheAddress) {
    page->Open(WebViewPageInfo::PrivacyPolicy);
    Step();
    page->Open(WebViewPageInfo::DoNotSell);
    EXPECT_EQ(title(), "Do Not Sell");
    // Init and SetMargins belong to the first open alone. The second adds just a Load and a Show,
    // giving six calls in all.
    EXPECT_EQ(webView().initCount(), 1);
    EXPECT_THAT(webView().calls(),
                ElementsAre("Init", "SetMargins 30 200 30 250", "Load https://pages.example.com/privacy",
                            "Show", "Load https://pages.example.com/do-not-sell", "Show"));
}

TEST_F(WebViewPageTest, CloseHidesTheViewThenThePageAndOpenShowsItAgainWithTheNewTitle) {
    page->Open(WebViewPageInfo::PrivacyPolicy);
    Step();
    // Goes through the real button, so this also covers the wiring from the close button to the
    // page.
    TapOn(At(*root, "TitleBar/CloseButton"));
    EXPECT_FALSE(root->activeSelf());
    EXPECT_FALSE(webView().isVisible());
    // Closing ends with Hide and doesn't unload anything, so the view still holds the old address.
    EXPECT_EQ(webView().calls().back(), "Hide");
    EXPECT_EQ(webView().address(), "https://pages.example.com/privacy");  // kept until the next load

    page->Open(WebViewPageInfo::AndroidAdv);
    EXPECT_TRUE(root->activeSelf());
    EXPECT_TRUE(webView().isVisible());
    EXPECT_EQ(title(), "Ads on Android");
    EXPECT_EQ(webView().address(), "http://pages.example.com/android-ads");
    EXPECT_EQ(webView().initCount(), 1);
}

// Max is one past the last valid number and -1 is below the first. Both must be turned down before
// the page is activated or the view set up, with one log line each.
TEST_F(WebViewPageTest, ANumberOutsideTheListLeavesThePageClosed) {
    engine::LogCapture log;
    page->Open(WebViewPageInfo::Max);
    page->Open(static_cast<WebViewPageInfo>(-1));
    EXPECT_FALSE(root->activeSelf());
    EXPECT_FALSE(page->isInit());
    EXPECT_THAT(webView().calls(), IsEmpty());
    EXPECT_EQ(log.Count("no web page number"), 2u);
}

TEST_F(WebViewPageTest, APageThatGoesAwayTakesItsWebViewWithIt) {
    page->Open(WebViewPageInfo::PrivacyPolicy);
    Step();
    // The page is destroyed while open, without Close. The view belongs to the engine and outlives
    // the page, so the page has to hide it on its way out or it would stay over the screen.
    scene().Destroy(*root);
    Step();
    EXPECT_FALSE(webView().isVisible());
}

TEST_F(WebViewPageTest, ASecondPageKeepsTheSharedWebViewsSetUp) {
    page->Open(WebViewPageInfo::PrivacyPolicy);
    GameObject& other = scene().Instantiate(content::kCommonSettingsWebViewPage, &canvas->transform());
    // Whether the view is set up must be known across pages. If each page kept its own flag alone,
    // this open would call Init a second time.
    other.GetComponent<CommonSettingsWebViewPage>()->Open(WebViewPageInfo::DoNotSell);
    EXPECT_EQ(webView().initCount(), 1);
    EXPECT_EQ(webView().address(), "https://pages.example.com/do-not-sell");
}

// The desktop backend the game runs with: the configured page goes to the system browser, and the
// page reports it loaded.
class DesktopWebViewPageTest : public regulationtest::RegulationFixture {};

TEST_F(DesktopWebViewPageTest, OpensTheConfiguredPageInTheBrowserAndReportsItLoaded) {
    // Replaces the fixture's recording view before any page uses a web view.
    std::vector<std::string> browser;
    // The callback stands in for the browser: it records the address and returns true for opened.
    // It holds a reference to the local vector, so no page may be opened once the test body has
    // ended.
    engine().Provide<sdk::IWebView>(std::make_unique<sdk::DesktopWebView>([&browser](std::string address) {
        browser.push_back(std::move(address));
        return true;
    }));
    engine::Canvas& canvas = MakeCanvas();
    GameObject& root = scene().Instantiate(content::kCommonSettingsWebViewPage, &canvas.transform());
    engine::LogCapture log;
    root.GetComponent<CommonSettingsWebViewPage>()->Open(WebViewPageInfo::DoNotSell);
    Step();
    EXPECT_THAT(browser, ElementsAre("https://pages.example.com/do-not-sell"));
    EXPECT_EQ(log.Count("CallOnLoaded[https://pages.example.com/do-not-sell]"), 1u);
    // The page stays up with its title bar while the browser shows the content, so the player can
    // still close it.
    EXPECT_TRUE(At(root, "TitleBar").activeSelf());
}

}  // namespace
