/*
 * Drives the settings menu from its template through taps, key presses and direct calls, and
 * checks the pages, the saved values and the outside services it touches. The usual path is to set
 * the saved statics, open the menu, show a page and then look at objects by their path. The saved
 * state lives in statics shared with the menu, so values a page reads at startup must be in place
 * before that page is first shown. Disk checks read the preference file through a second store, so
 * they see what was really written and not what is held in memory.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/regulation/RegulationUIDecreePage.h"
#include "framework/regulation/RegulationUIManager.h"
#include "framework/regulation/RegulationUIPrivacySettingPage.h"
#include "framework/regulation/RegulationUITopPage.h"
#include "tests/framework/regulation/RegulationTestSupport.h"

namespace {

using engine::GameObject;
using engine::Toggle;
using regulationtest::Saved;
using regulationtest::Status;
using testing::ElementsAre;
using testing::IsEmpty;
using Tollvane::RegulationUIManager;
using DrawPage = RegulationUIManager::DrawPage;

// Adds to the regulation fixture the steps a player would take in the menu, each followed by at
// least one frame so that its effects can be checked at once.
class RegulationMenuTest : public regulationtest::RegulationFixture {
protected:
    // The menu as the UI manager opens it: instantiated, then played with a finish callback.
    GameObject& OpenMenu() {
        // The top page takes its switches from the saved statics when it starts up, so a test that
        // needs other values sets them before calling this.
        GameObject& menu = scene().Instantiate(content::kRegulationUIManager);
        menu.GetComponent<RegulationUIManager>()->Play([this] { ++finished; });
        Step();
        return menu;
    }
    static RegulationUIManager& Manager(GameObject& menu) {
        return *menu.GetComponent<RegulationUIManager>();
    }
    // Goes straight to the manager, so a test about one page doesn't depend on the top page's
    // entries. The frame afterwards lets the newly shown page start up and lay itself out.
    void ShowPage(GameObject& menu, DrawPage page) {
        Manager(menu).OpenAnotherPage(page);
        Step();
    }
    // Press and release fall in separate frames, so the key is seen as held for a frame and a
    // later press of the same key counts as a new one.
    void PressKey(engine::KeyCode key) {
        input().KeyDown(key);
        Step();
        input().KeyUp(key);
        Step();
    }

    // Counts the runs of the finish callback: 0 means that the menu is still open, and more than 1
    // would mean that it reported its end twice.
    int finished = 0;
};

// --- top page -----------------------------------------------------------------------------------

TEST_F(RegulationMenuTest, FirstOpenShowsTheTopPageWithTheSavedSwitchesAndStoresNothing) {
    // The two switches get opposite values, so a toggle wired to the other one's setting would
    // show up.
    Saved::s_isSound = false;
    Saved::s_isVibration = true;
    GameObject& menu = OpenMenu();

    EXPECT_EQ(Manager(menu).drawPage(), DrawPage::Top);
    EXPECT_TRUE(At(menu, "TopPage").activeSelf());
    EXPECT_FALSE(At(menu, "DecreePage").activeSelf());
    EXPECT_FALSE(At(menu, "PrivacySettingPage").activeSelf());
    EXPECT_FALSE(At(menu, content::kCommonSettingsWebViewPage).activeSelf());
    EXPECT_FALSE(At<Toggle>(menu, "TopPage/Column/SoundRow/SoundToggle").isOn());
    EXPECT_TRUE(At<Toggle>(menu, "TopPage/Column/VibrationRow/VibrationToggle").isOn());
    // Set without notifying: nothing was written by opening the menu.
    EXPECT_FALSE(store().HasKey("IsSound"));
    EXPECT_FALSE(store().HasKey("IsVibration"));
    EXPECT_FALSE(Saved::s_isSound);
}

// The status is a plain int so that a number outside the enum can be passed as well. 0 is
// Disallowed, 1 OptOut and 2 OptIn.
struct PrivacyEntryCase {
    int status;
    bool shown;
};

class PrivacyEntryTest : public RegulationMenuTest, public testing::WithParamInterface<PrivacyEntryCase> {};

TEST_P(PrivacyEntryTest, TheEntryIsHiddenExactlyForDisallowedUsers) {
    Saved::s_advertisingStatus = static_cast<Status>(GetParam().status);
    GameObject& menu = OpenMenu();
    EXPECT_EQ(At(menu, "TopPage/Column/PrivacySettingButton").activeSelf(), GetParam().shown);
    // The neighbouring entry must stay, whatever the status: the hiding applies to the privacy
    // entry and not to the whole column.
    EXPECT_TRUE(At(menu, "TopPage/Column/AndroidLinkButton").activeSelf());
}

// 7 is no status at all; the menu must still open.
INSTANTIATE_TEST_SUITE_P(Statuses, PrivacyEntryTest,
                         testing::Values(PrivacyEntryCase{0, false}, PrivacyEntryCase{1, true},
                                         PrivacyEntryCase{2, true}, PrivacyEntryCase{7, true}));

TEST_F(RegulationMenuTest, APageStartsUpOnceAndKeepsItsStateWhenShownAgain) {
    GameObject& menu = OpenMenu();
    EXPECT_TRUE(At(menu, "TopPage/Column/PrivacySettingButton").activeSelf());

    // Both values change after the top page has started. If it read them again when shown, the
    // privacy entry would vanish and the sound switch would turn off, which the last two checks
    // rule out.
    Saved::s_advertisingStatus = Status::Disallowed;
    Saved::s_isSound = false;
    ShowPage(menu, DrawPage::Decree);
    EXPECT_FALSE(At(menu, "TopPage").activeSelf());
    ShowPage(menu, DrawPage::Top);
    EXPECT_TRUE(At(menu, "TopPage/Column/PrivacySettingButton").activeSelf());
    EXPECT_TRUE(At<Toggle>(menu, "TopPage/Column/SoundRow/SoundToggle").isOn());
}

TEST_F(RegulationMenuTest, EverySwitchIsStoredOnTheDiskTheMomentItChanges) {
    engine().time().timeScale = 0.0f;  // as while the game is paused behind the menu
    GameObject& menu = OpenMenu();
    TapOn(At(menu, "TopPage/Column/SoundRow/SoundToggle"));
    EXPECT_FALSE(Saved::s_isSound);
    EXPECT_EQ(StoredInt("IsSound"), 0);
    // The other key is still absent, so a change writes its own setting and not the whole set.
    EXPECT_FALSE(StoredInt("IsVibration").has_value());

    TapOn(At(menu, "TopPage/Column/VibrationRow/VibrationToggle"));
    EXPECT_FALSE(Saved::s_isVibration);
    EXPECT_EQ(StoredInt("IsVibration"), 0);

    // Switching back on has to be written too: the stored value goes from 0 to 1 and the key isn't
    // simply removed.
    TapOn(At(menu, "TopPage/Column/SoundRow/SoundToggle"));
    EXPECT_TRUE(Saved::s_isSound);
    EXPECT_EQ(StoredInt("IsSound"), 1);
    EXPECT_EQ(finished, 0);  // all of it before the menu closes
}

TEST_F(RegulationMenuTest, TheEntriesOpenTheirPagesAndBackReturnsToTheTop) {
    GameObject& menu = OpenMenu();
    TapOn(At(menu, "TopPage/Column/PrivacySettingButton"));
    EXPECT_EQ(Manager(menu).drawPage(), DrawPage::PrivacySetting);
    EXPECT_TRUE(At(menu, "PrivacySettingPage").activeSelf());
    EXPECT_FALSE(At(menu, "TopPage").activeSelf());

    // The first way back is the page's button and the second, below, is the Escape key; both must
    // end on the top page.
    TapOn(At(menu, "PrivacySettingPage/BackButton"));
    EXPECT_EQ(Manager(menu).drawPage(), DrawPage::Top);

    TapOn(At(menu, "TopPage/Column/LegalButton"));
    EXPECT_EQ(Manager(menu).drawPage(), DrawPage::Decree);
    PressKey(engine::KeyCode::Escape);  // Back takes Escape
    EXPECT_EQ(Manager(menu).drawPage(), DrawPage::Top);
    // Escape closes the whole menu when pressed on the top page, so this makes sure that the press
    // on the legal page went back one level and no further.
    EXPECT_EQ(finished, 0);
}

TEST_F(RegulationMenuTest, APageNumberOutsideThePagesChangesNothing) {
    GameObject& menu = OpenMenu();
    engine::LogCapture log;
    // One number above the pages and one below, so a check of the upper bound alone wouldn't pass.
    // Each refusal leaves its own log line, hence the count of 2.
    Manager(menu).OpenAnotherPage(static_cast<DrawPage>(3));
    Manager(menu).OpenAnotherPage(static_cast<DrawPage>(-1));
    EXPECT_EQ(Manager(menu).drawPage(), DrawPage::Top);
    EXPECT_TRUE(At(menu, "TopPage").activeSelf());
    EXPECT_EQ(log.Count("no page number"), 2u);
}

TEST_F(RegulationMenuTest, CloseCallsTheFinishCallbackOnceAndDestroysTheMenu) {
    GameObject& menu = OpenMenu();
    // The handle turns false once the object is destroyed, whereas the plain reference would
    // dangle after the next frame and mustn't be used there.
    engine::Ref<GameObject> alive(menu);
    At<engine::Button>(menu, "TopPage/CloseButton").Press();
    // The menu object is still there at this point, because closing leaves its destruction to the
    // following frame. The manager therefore has to remember that it has already finished, or the
    // callback would run twice.
    Manager(menu).CloseRegulationUI();  // a second close in the same frame
    EXPECT_EQ(finished, 1);
    Step();
    EXPECT_FALSE(alive);
}

TEST_F(RegulationMenuTest, OpenedUnderTheGameCanvasItTakesThePointerAboveTheGameUntilClosed) {
    // As the UI manager opens it: a child of the game's own canvas with a header button under it,
    // the game paused, and a finish callback that resumes it.
    engine::Canvas& game = MakeCanvas("GameUI");
    int headerTaps = 0;
    MakeButton(game, "SystemButton", engine::Vec2(0.0f, -875.0f), engine::Vec2(1080.0f, 170.0f), &headerTaps);
    engine().time().timeScale = 0.0f;
    // Instantiated under the game's canvas and not at the scene's root as in OpenMenu, so the menu
    // has to win the pointer from elements of the canvas it belongs to.
    GameObject& menu = scene().Instantiate(content::kRegulationUIManager, &game.transform());
    engine::Ref<GameObject> alive(menu);
    Manager(menu).Play([this] { engine().time().timeScale = 1.0f; });
    Step();

    TapOn(At(menu, "TopPage/CloseButton"));  // it lies over the header button
    EXPECT_EQ(headerTaps, 0);
    // The scale was 0 and the callback alone sets it to 1, so this shows that the callback ran,
    // and that closing didn't wait for game time to pass.
    EXPECT_EQ(engine().time().timeScale, 1.0f);
    EXPECT_FALSE(alive);
}

TEST_F(RegulationMenuTest, EscapeClosesTheMenuFromTheTopPage) {
    engine::Ref<GameObject> menu(OpenMenu());
    PressKey(engine::KeyCode::Escape);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(menu);
}

TEST_F(RegulationMenuTest, TheAndroidLinkOpensTheAndroidAdvertisingPageInTheWebView) {
    GameObject& menu = OpenMenu();
    TapOn(At(menu, "TopPage/Column/AndroidLinkButton"));
    EXPECT_TRUE(At(menu, content::kCommonSettingsWebViewPage).activeSelf());
    EXPECT_EQ(webView().address(), "http://pages.example.com/android-ads");
    // The page object and the web view have separate visibility, so both are checked on opening
    // and again on closing.
    EXPECT_TRUE(webView().isVisible());
    EXPECT_EQ(At<engine::Text>(menu, "CommonSettingsWebViewPage/TitleBar/Title").text(), "Ads on Android");

    PressKey(engine::KeyCode::Escape);  // the web page's close button is on top
    EXPECT_FALSE(At(menu, content::kCommonSettingsWebViewPage).activeSelf());
    EXPECT_FALSE(webView().isVisible());
    // One press closes one layer: the web page is gone, but the menu under it hasn't finished.
    EXPECT_EQ(finished, 0);
}

TEST_F(RegulationMenuTest, TheInquiryFormOpensTheConfiguredAddressInTheBrowser) {
    GameObject& menu = OpenMenu();
    TapOn(At(menu, "TopPage/Column/InquiryButton"));
    EXPECT_THAT(opened, ElementsAre(regulationtest::kInquiryUrl));
}

TEST_F(RegulationMenuTest, AnInquiryAddressThatIsNotHttpIsNeverOpened) {
    // The fixture has already written a good address, so the file is replaced before the menu
    // opens. The reset comes after the rewrite so that nothing kept from the first configuration
    // is used, and the agreement number is put back after the reset.
    configuration.Write(regulationtest::DefineWithInquiry("file:///etc/passwd"));
    frameworktest::TestConfiguration::ResetStatics();
    Saved::s_agreementTermsNo = 1;
    GameObject& menu = OpenMenu();
    // Called directly, so the refusal is shown to lie in the method itself and doesn't depend on
    // the button being hidden or disabled.
    At<Tollvane::RegulationUITopPage>(menu, "TopPage").OpenInquiryFrom();
    EXPECT_THAT(opened, IsEmpty());
}

// --- legal page ---------------------------------------------------------------------------------

TEST_F(RegulationMenuTest, TheLegalPageShowsTheAgreementDateAndMakesItsEmbeddedPagesHidden) {
    // 23 December 2026, 15:04:05 local time (UTC+9), as the wizard's finish writes it.
    const int64_t localTicks = *engine::TicksFromDateTime({2026, 12, 23, 15, 4, 5});
    // A Local value carries UTC ticks, so nine hours are taken off: 15:04:05 becomes 06:04:05. The
    // page has to add the clock's offset again to arrive at 3:04:05 PM.
    const int64_t utcTicks = localTicks - 9 * 3600 * engine::kTicksPerSecond;
    Saved::s_latestTermsDate = engine::TickText(*engine::EncodeTicks(engine::DateTimeKind::Local, utcTicks));
    // This language goes with the month-first date and the 12-hour time expected below.
    Saved::s_language = 1;  // English_us
    GameObject& menu = OpenMenu();
    ShowPage(menu, DrawPage::Decree);

    EXPECT_EQ(At<engine::Text>(menu, "DecreePage/Column/AgreementDateTime").text(), "12/23/2026 3:04:05 PM");
    auto& decree = At<Tollvane::RegulationUIDecreePage>(menu, "DecreePage");
    for (GameObject* page : {decree.termsofuse(), decree.addendum(), decree.license()}) {
        // An assertion that stops the test, because the lines after it dereference the pointer.
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(page->activeSelf());
        EXPECT_EQ(page->transform().parent(), &decree.transform());
    }
    EXPECT_EQ(decree.termsofuse()->name(), content::kTermsOfUsePage);
    EXPECT_EQ(decree.addendum()->name(), content::kCaliforniaAddendumPage);
    EXPECT_EQ(decree.license()->name(), content::kLicensesPage);
}

// Each text fails at a different point. The twenty nines exceed a signed 64-bit number, which has
// at most 19 digits, while "-1" parses well and sets all 64 bits, so it has to be refused after
// parsing.
class OddTermsDateTest : public RegulationMenuTest, public testing::WithParamInterface<const char*> {};

TEST_P(OddTermsDateTest, ShowsADashInsteadOfADate) {
    Saved::s_latestTermsDate = GetParam();
    GameObject& menu = OpenMenu();
    ShowPage(menu, DrawPage::Decree);
    EXPECT_EQ(At<engine::Text>(menu, "DecreePage/Column/AgreementDateTime").text(), "-");
}

// Empty, not a number, overflowing, and kind 3 (bits 63 and 62 set), which no encoder writes.
INSTANTIATE_TEST_SUITE_P(Texts, OddTermsDateTest,
                         testing::Values("", "yesterday", "99999999999999999999", "-1"));

TEST_F(RegulationMenuTest, AnEmbeddedPageOpensFromItsEntryAndClosesThroughItsOwnButton) {
    GameObject& menu = OpenMenu();
    ShowPage(menu, DrawPage::Decree);
    auto& decree = At<Tollvane::RegulationUIDecreePage>(menu, "DecreePage");

    TapOn(At(menu, "DecreePage/Column/LicensesButton"));
    EXPECT_TRUE(decree.license()->activeSelf());
    // The entry opens its own page and leaves its sibling closed.
    EXPECT_FALSE(decree.termsofuse()->activeSelf());
    // The path starts at the embedded page, since each of these pages has a title bar of its own.
    TapOn(At(*decree.license(), "TitleBar/CloseButton"));
    EXPECT_FALSE(decree.license()->activeSelf());
    EXPECT_EQ(Manager(menu).drawPage(), DrawPage::Decree);

    TapOn(At(menu, "DecreePage/Column/TermsOfUseButton"));
    EXPECT_TRUE(decree.termsofuse()->activeSelf());
    PressKey(engine::KeyCode::Escape);  // closes the embedded page, not the legal page under it
    EXPECT_FALSE(decree.termsofuse()->activeSelf());
    EXPECT_EQ(Manager(menu).drawPage(), DrawPage::Decree);

    TapOn(At(menu, "DecreePage/Column/AddendumButton"));
    EXPECT_TRUE(decree.addendum()->activeSelf());
}

TEST_F(RegulationMenuTest, ThePrivacyPolicyEntryOpensItsWebPage) {
    GameObject& menu = OpenMenu();
    ShowPage(menu, DrawPage::Decree);
    TapOn(At(menu, "DecreePage/Column/PrivacyPolicyButton"));
    EXPECT_EQ(webView().address(), "https://pages.example.com/privacy");
    // The web page lies over the legal page, so it's closed before the next entry is tapped.
    TapOn(At(menu, "CommonSettingsWebViewPage/TitleBar/CloseButton"));
    TapOn(At(menu, "DecreePage/Column/DoNotSellButton"));
    EXPECT_EQ(webView().address(), "https://pages.example.com/do-not-sell");
}

// --- privacy page -------------------------------------------------------------------------------

TEST_F(RegulationMenuTest, AnOptedInUserWithoutAStoredIdGetsItFetchedStoredAndShown) {
    // Set before the page first shows, because the id is asked for while the page starts up.
    attribution().SetAdid("6f1c0d2e9ab34f57a0c2b8d1e4f60a97");
    // Capturing starts before the menu opens, so the line that logs the fetched id isn't missed.
    engine::LogCapture log;
    GameObject& menu = OpenMenu();
    ShowPage(menu, DrawPage::PrivacySetting);

    EXPECT_EQ(Saved::s_adId, "6f1c0d2e9ab34f57a0c2b8d1e4f60a97");
    EXPECT_EQ(StoredString("AdId"), "6f1c0d2e9ab34f57a0c2b8d1e4f60a97");
    EXPECT_EQ(At<engine::Text>(menu, "PrivacySettingPage/Column/AdjustIdText").text(),
              "6f1c0d2e9ab34f57a0c2b8d1e4f60a97");
    EXPECT_TRUE(At(menu, "PrivacySettingPage/Column/AdjustIdText").activeSelf());
    EXPECT_TRUE(At(menu, "PrivacySettingPage/Column/CopyButton").activeSelf());
    EXPECT_TRUE(At<Toggle>(menu, "PrivacySettingPage/Column/OptInRow/OptInToggle").isOn());
    EXPECT_TRUE(log.Contains("6f1c0d2e9ab34f57a0c2b8d1e4f60a97"));
    EXPECT_FALSE(StoredInt("AdvertisingStatus").has_value());  // the switch was set without notifying
}

TEST_F(RegulationMenuTest, WithoutAnIdYetTheIdAndCopyButtonStayHiddenAndTheNextOpeningAsksAgain) {
    {
        GameObject& menu = OpenMenu();
        ShowPage(menu, DrawPage::PrivacySetting);
        EXPECT_FALSE(At(menu, "PrivacySettingPage/Column/AdjustIdText").activeSelf());
        EXPECT_FALSE(At(menu, "PrivacySettingPage/Column/CopyButton").activeSelf());
        // The key exists with an empty text: the failed request was stored as well. An empty
        // stored id must count as no id, or the second opening wouldn't ask again.
        EXPECT_EQ(StoredString("AdId"), "");
        // The first menu is destroyed within this block, and its reference ends there too. The
        // second menu has fresh pages that start up anew, which is what makes it ask again.
        Manager(menu).CloseRegulationUI();
        Step();
    }
    attribution().SetAdid("a1b2c3");
    GameObject& menu = OpenMenu();
    ShowPage(menu, DrawPage::PrivacySetting);
    EXPECT_EQ(At<engine::Text>(menu, "PrivacySettingPage/Column/AdjustIdText").text(), "a1b2c3");
    EXPECT_EQ(StoredString("AdId"), "a1b2c3");
}

TEST_F(RegulationMenuTest, AnOptedOutUserSeesOnlyAnIdStoredEarlier) {
    Saved::s_advertisingStatus = Status::OptOut;
    // An id is ready to be handed out, so an empty text below means that the page chose not to ask
    // and not that there was nothing to get.
    attribution().SetAdid("fresh-id");
    {
        GameObject& menu = OpenMenu();
        ShowPage(menu, DrawPage::PrivacySetting);
        EXPECT_FALSE(At(menu, "PrivacySettingPage/Column/AdjustIdText").activeSelf());
        EXPECT_FALSE(At<Toggle>(menu, "PrivacySettingPage/Column/OptInRow/OptInToggle").isOn());
        EXPECT_THAT(attribution().calls(), IsEmpty());  // not even asked
        Manager(menu).CloseRegulationUI();
        Step();
    }
    // An id already saved is shown even to a user who has opted out; opting out stops the request,
    // not the display.
    Saved::s_adId = "kept-id";
    GameObject& menu = OpenMenu();
    ShowPage(menu, DrawPage::PrivacySetting);
    EXPECT_EQ(At<engine::Text>(menu, "PrivacySettingPage/Column/AdjustIdText").text(), "kept-id");
}

TEST_F(RegulationMenuTest, TheOptInSwitchStoresOptOutThenOptInAndNeverDisallowed) {
    GameObject& menu = OpenMenu();
    ShowPage(menu, DrawPage::PrivacySetting);
    engine::GameObject& optin = At(menu, "PrivacySettingPage/Column/OptInRow/OptInToggle");

    // The first tap turns the switch off, as the fixture starts opted in. Storing the bare on/off
    // value would write 0, which is Disallowed and would hide the privacy entry on the next
    // opening; off must be stored as 1 and on as 2.
    TapOn(optin);
    EXPECT_EQ(Saved::s_advertisingStatus, Status::OptOut);
    EXPECT_EQ(StoredInt("AdvertisingStatus"), 1);
    TapOn(optin);
    EXPECT_EQ(Saved::s_advertisingStatus, Status::OptIn);
    EXPECT_EQ(StoredInt("AdvertisingStatus"), 2);
}

TEST_F(RegulationMenuTest, AnOddStoredStatusShowsTheSwitchOffAndStoresNothingUntilChanged) {
    Saved::s_advertisingStatus = static_cast<Status>(7);
    GameObject& menu = OpenMenu();
    ShowPage(menu, DrawPage::PrivacySetting);
    EXPECT_FALSE(At<Toggle>(menu, "PrivacySettingPage/Column/OptInRow/OptInToggle").isOn());
    EXPECT_FALSE(StoredInt("AdvertisingStatus").has_value());
    // The unknown status shows as off, so the first tap turns the switch on and stores 2,
    // replacing the 7 with a real status.
    TapOn(At(menu, "PrivacySettingPage/Column/OptInRow/OptInToggle"));
    EXPECT_EQ(StoredInt("AdvertisingStatus"), 2);
}

TEST_F(RegulationMenuTest, CopyPutsTheIdOnTheClipboardAndAnEmptyIdLeavesItAlone) {
    clipboard().SetText("what the user copied before");
    GameObject& menu = OpenMenu();
    ShowPage(menu, DrawPage::PrivacySetting);  // no id known: the copy button is hidden
    auto& page = At<Tollvane::RegulationUIPrivacySettingPage>(menu, "PrivacySettingPage");
    // Called directly because a hidden button can't be tapped; the method has to guard against the
    // empty id by itself.
    page.CopyAdjustId();
    EXPECT_EQ(clipboard().GetText(), "what the user copied before");

    // The id changes after the page was drawn, so the copy must come from the saved value at the
    // moment of the call and not from the text on screen.
    Saved::s_adId = "6f1c0d2e";
    page.CopyAdjustId();
    EXPECT_EQ(clipboard().GetText(), "6f1c0d2e");
}

TEST_F(RegulationMenuTest, TheCopyButtonCopiesTheShownId) {
    // With an id saved beforehand the page shows it and its copy button at once, so the real
    // button can be tapped here.
    Saved::s_adId = "0a1b2c3d";
    GameObject& menu = OpenMenu();
    ShowPage(menu, DrawPage::PrivacySetting);
    TapOn(At(menu, "PrivacySettingPage/Column/CopyButton"));
    EXPECT_EQ(clipboard().GetText(), "0a1b2c3d");
}

TEST_F(RegulationMenuTest, EveryButtonOfThePagesIsLargeEnoughForAFinger) {
    GameObject& menu = OpenMenu();
    for (const char* path :
         {"TopPage/Column/PrivacySettingButton", "TopPage/Column/LegalButton",
          "TopPage/Column/AndroidLinkButton", "TopPage/Column/InquiryButton", "TopPage/CloseButton",
          "DecreePage/Column/TermsOfUseButton", "DecreePage/Column/LicensesButton", "DecreePage/BackButton",
          "PrivacySettingPage/Column/CopyButton", "PrivacySettingPage/BackButton",
          "TopPage/Column/SoundRow/SoundToggle"}) {
        // Pages that aren't shown are measured too, since the lookup includes inactive objects.
        // Heights are in canvas units, and the path is printed to tell which element failed.
        EXPECT_GE(At(menu, path).GetComponent<engine::RectTransform>()->rect().height, 120.0f) << path;
    }
}

}  // namespace
