// What the settings menu and its pages tell a person: "Copied", a page or form the browser could
// not open, texts that fit their boxes, and the mouse wheel over the legal texts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/UiStyle.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/regulation/CommonNoticeText.h"
#include "framework/regulation/CommonSettingsWebViewPage.h"
#include "framework/regulation/MyScroll.h"
#include "framework/regulation/RegulationUIManager.h"
#include "framework/regulation/RegulationUIPrivacySettingPage.h"
#include "tests/framework/regulation/RegulationTestSupport.h"

namespace {

using engine::GameObject;
using regulationtest::Saved;
using Tollvane::RegulationUIManager;
using DrawPage = RegulationUIManager::DrawPage;

// The hint shown while all goes well. The failure test needs its exact text to see it replaced and
// then restored.
constexpr char kOpensHint[] = "This page opens in your web browser.";

// Opens the menu on any of its pages and looks at notices by their path. Shared helpers check that
// a notice is really showing and that drawn glyphs stay within their text's box.
class MenuFeedbackTest : public regulationtest::RegulationFixture {
protected:
    GameObject& OpenMenu(DrawPage page = DrawPage::Top) {
        GameObject& menu = scene().Instantiate(content::kRegulationUIManager);
        menu.GetComponent<RegulationUIManager>()->Play({});
        // Even the top page is asked for explicitly after Play, so every test reaches its page by
        // the same route.
        menu.GetComponent<RegulationUIManager>()->OpenAnotherPage(page);
        Step();
        return menu;
    }
    // Needs the component enabled and all its parents active, so a notice on a hidden page counts
    // as not showing.
    static bool Showing(GameObject& menu, std::string_view path) {
        const auto& text = At<engine::Text>(menu, path);
        return text.isActiveAndEnabled();
    }
    // The visible glyphs of a text in world space lie inside its own rectangle.
    static void ExpectInsideItsBox(const engine::Text& text) {
        const engine::Rect box = text.rectTransform()->rect();
        for (const engine::GlyphBox& glyph : text.Layout().glyphs) {
            // Spaces draw nothing, and one at the end of a wrapped line may hang over the edge
            // without harm.
            if (glyph.codePoint == U' ') continue;
            // The 0.01 allows for rounding in float sums, not for visible overflow.
            EXPECT_GE(glyph.box.x, box.x - 0.01f) << text.gameObject().name();
            EXPECT_LE(glyph.box.x + glyph.box.width, box.x + box.width + 0.01f) << text.gameObject().name();
            EXPECT_GE(glyph.box.y, box.y - 0.01f) << text.gameObject().name();
            EXPECT_LE(glyph.box.y + glyph.box.height, box.y + box.height + 0.01f) << text.gameObject().name();
        }
    }
};

TEST_F(MenuFeedbackTest, CopyIdSaysCopiedForTwoSecondsOfRealTimeWhileTheGameStandsStill) {
    Saved::s_adId = "6f1c0d2e9ab34f57a0c2b8d1e4f60a97";
    // With a scale of 0, scaled time never advances. A notice timed by it would stay up for ever,
    // so the timer must use unscaled time.
    engine().time().timeScale = 0.0f;  // as while the menu is open over the game
    GameObject& menu = OpenMenu(DrawPage::PrivacySetting);
    const std::string notice = "PrivacySettingPage/Column/CopiedNotice";
    EXPECT_FALSE(Showing(menu, notice));
    TapOn(At(menu, "PrivacySettingPage/Column/CopyButton"));
    EXPECT_EQ(clipboard().GetText(), Saved::s_adId);
    EXPECT_TRUE(Showing(menu, notice));
    EXPECT_EQ(At<engine::Text>(menu, notice).text(), "Copied");
    // Stops 0.2 seconds short of the limit; the next 0.3 seconds end 0.1 past it. The margins keep
    // the test from depending on the exact frame in which the notice goes.
    Simulate(Tollvane::CommonNoticeText::kShownSeconds - 0.2f);
    EXPECT_TRUE(Showing(menu, notice));
    Simulate(0.3f);
    EXPECT_FALSE(Showing(menu, notice));
}

TEST_F(MenuFeedbackTest, NothingToCopyShowsNoConfirmation) {
    GameObject& menu = OpenMenu(DrawPage::PrivacySetting);
    // No id is set in this test, and the copy is called directly, so the page's own check is what
    // has to hold back the notice.
    At<Tollvane::RegulationUIPrivacySettingPage>(menu, "PrivacySettingPage").CopyAdjustId();
    Step();
    EXPECT_FALSE(Showing(menu, "PrivacySettingPage/Column/CopiedNotice"));
}

TEST_F(MenuFeedbackTest, AContactFormTheBrowserCannotOpenIsSaidSoOnThePage) {
    GameObject& menu = OpenMenu();
    const std::string notice = "TopPage/Column/OpenFailedNotice";
    TapOn(At(menu, "TopPage/Column/InquiryButton"));
    EXPECT_FALSE(Showing(menu, notice)) << "opened";
    // Replaces the opener with one that always fails while the menu is already open. The button
    // must look the opener up at each tap; a reference kept from before would point to the old
    // one.
    engine().Provide(
        std::make_unique<engine::UrlOpener>([](const std::vector<std::string>&) { return false; }));
    TapOn(At(menu, "TopPage/Column/InquiryButton"));
    EXPECT_TRUE(Showing(menu, notice));
    EXPECT_THAT(At<engine::Text>(menu, notice).text(), testing::HasSubstr("could not open"));
}

TEST_F(MenuFeedbackTest, AWebPageTheBrowserCannotOpenSaysSoInsteadOfWhereItOpens) {
    GameObject& menu = OpenMenu(DrawPage::Decree);
    // The web view page sits inside the menu under its template name, so its path starts with that
    // name.
    const std::string hint = std::string(content::kCommonSettingsWebViewPage) + "/BrowserHint";
    // Makes the recording view report failure. The result arrives through the frame loop, hence
    // the Step between the tap and the check.
    webView().SetOpensPages(false);
    TapOn(At(menu, "DecreePage/Column/PrivacyPolicyButton"));
    Step();
    const std::string failed = At<engine::Text>(menu, hint).text();
    EXPECT_THAT(failed, testing::HasSubstr("could not open"));
    EXPECT_NE(failed, kOpensHint);

    webView().SetOpensPages(true);
    // Closed and opened again on the same object, so the failure text must be put back to the
    // normal hint by the next open, not left from the last one.
    At<Tollvane::CommonSettingsWebViewPage>(menu, content::kCommonSettingsWebViewPage).Close();
    TapOn(At(menu, "DecreePage/Column/DoNotSellButton"));
    Step();
    EXPECT_EQ(At<engine::Text>(menu, hint).text(), kOpensHint);
}

TEST_F(MenuFeedbackTest, ALongPageTitleFitsItsBarBesideTheCloseButton) {
    GameObject& menu = OpenMenu(DrawPage::Decree);
    TapOn(At(menu, "DecreePage/Column/DoNotSellButton"));
    const std::string bar = std::string(content::kCommonSettingsWebViewPage) + "/TitleBar";
    auto& title = At<engine::Text>(menu, bar + "/Title");
    // Set after opening, because Open writes the configured title and would overwrite it.
    title.SetText("Do Not Sell or Share My Personal Information");
    Step();
    const engine::TextLayoutResult& layout = title.Layout();
    // The font may shrink to fit, but not below the smallest heading size; past that the title has
    // to wrap.
    EXPECT_GE(layout.fontSize, content::UiStyle::kMinHeadingSize);
    EXPECT_FALSE(layout.truncated) << "shrinks and wraps, all of it shown";
    ExpectInsideItsBox(title);
    // Its box ends left of the close button: nothing runs under it.
    const auto titleCorners = title.rectTransform()->WorldCorners();
    const auto closeCorners =
        At(menu, bar + "/CloseButton").GetComponent<engine::RectTransform>()->WorldCorners();
    // Corners run from the bottom left, 0, to the top right, 2, so this compares the title's right
    // edge with the button's left edge.
    EXPECT_LT(titleCorners[2].x, closeCorners[0].x);
}

TEST_F(MenuFeedbackTest, AMegabyteIdIsCutToItsBoxWithAnEllipsis) {
    // 1u << 20 is 1,048,576 characters with no space to break at, so wrapping by words can't help
    // and the text has to be cut.
    Saved::s_adId = std::string(1u << 20, '7');
    GameObject& menu = OpenMenu(DrawPage::PrivacySetting);
    const auto& id = At<engine::Text>(menu, "PrivacySettingPage/Column/AdjustIdText");
    const engine::TextLayoutResult& layout = id.Layout();
    EXPECT_TRUE(layout.truncated);
    EXPECT_EQ(layout.glyphs.back().codePoint, engine::kEllipsis);
    // The layout must hold only what fits, not a glyph for each of the million characters, or
    // every redraw would pay for them.
    EXPECT_LT(layout.glyphs.size(), 200u);
    ExpectInsideItsBox(id);
}

TEST_F(MenuFeedbackTest, TheWheelScrollsALegalTextAndNeverPastItsEnds) {
    GameObject& menu = OpenMenu(DrawPage::Decree);
    TapOn(At(menu, "DecreePage/Column/TermsOfUseButton"));
    auto& scroll = At<engine::ScrollRect>(menu, "DecreePage/TermsOfUsePage/Scroll");
    // Corners 0 and 2 lie on a diagonal, so their average is the centre of the scroll area.
    const engine::Vec2 middle = [&] {
        const auto c = scroll.GetComponent<engine::RectTransform>()->WorldCorners();
        return engine::Vec2((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
    }();
    // The wheel acts on whatever is under the pointer, so the pointer is moved there first. One
    // frame handles the event, and the content's new offset is returned.
    auto wheel = [&](float notches) {
        input().PointerMove(middle);
        input().Scroll({0.0f, notches});
        Step();
        return scroll.content()->anchoredPosition().y;
    };
    const float top = scroll.content()->anchoredPosition().y;
    // A positive notch scrolls towards the top, which is already reached, so the offset must not
    // change at all.
    EXPECT_FLOAT_EQ(wheel(1.0f), top) << "already at the top";
    // Scrolling down raises the content: two notches add twice the sensitivity to its y offset.
    EXPECT_FLOAT_EQ(wheel(-2.0f), top + 2.0f * engine::ScrollRect::kDefaultScrollSensitivity);
    wheel(-10000.0f);
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0.0f, 1e-3f) << "at the bottom, not past it";
    // Had the wheel pushed the content beyond its end, an elastic return would move it during
    // these 30 frames.
    Step(30);
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0.0f, 1e-3f) << "and nothing springs back";
}

TEST_F(MenuFeedbackTest, TheWheelTurnsAPagedTextOnePagePerNotch) {
    GameObject& menu = OpenMenu(DrawPage::Decree);
    TapOn(At(menu, "DecreePage/Column/LicensesButton"));
    Step();
    auto& pager = At<Tollvane::MyScroll>(menu, "DecreePage/LicensesPage/Scroll");
    auto& scroll = At<engine::ScrollRect>(menu, "DecreePage/LicensesPage/Scroll");
    // More than two stops are needed, or two notches down would run into the last page and prove
    // nothing about the count.
    ASSERT_GT(pager.maxStop(), 2.0f);
    const auto c = scroll.GetComponent<engine::RectTransform>()->WorldCorners();
    const engine::Vec2 middle((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
    input().PointerMove(middle);
    input().Scroll({0.0f, -2.0f});
    Step(2);
    EXPECT_EQ(pager.num(), 2);
    // The position falls from 1 at the first page to 0 at the last in equal steps. With a last
    // stop of 8, page index 2 rests at 1 - 2 / 8 = 0.75, and the label reads 3.
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1.0f - 2.0f / pager.maxStop(), 1e-3f);
    EXPECT_THAT(At<engine::Text>(menu, "DecreePage/LicensesPage/PageLabel").text(),
                testing::StartsWith("3 / "));
    // Five notches up from index 2 would give -3, so the pager has to clamp to 0.
    input().Scroll({0.0f, 5.0f});
    Step();
    EXPECT_EQ(pager.num(), 0) << "back at the first page, not before it";
}

}  // namespace
