/*
 * These tests walk the initial settings wizard page by page and check which page is shown, how
 * many progress dots are lit and what a choice stores. A test opens the wizard through the
 * fixture, taps elements by their path below the wizard's root, and compares the result with a
 * short string such as "SelectUsStatePage 2/5". Some tests jump straight to a slot with
 * OpenAnotherPage instead of walking there. The chosen country, state and language live in static
 * save data, so a value that has to affect opening is written before OpenWizard runs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/initial_settings/UserInitialSettingsProgressCircle.h"
#include "framework/initial_settings/UserInitialSettingsSelectCountry.h"
#include "framework/initial_settings/UserInitialSettingsTermsofusePage.h"
#include "tests/framework/initial_settings/WizardTestSupport.h"

namespace wizardtest {
namespace {

using Circle = Tollvane::UserInitialSettingsProgressCircle;

// "lit/shown" of the wizard's dots.
std::string Dots(const Circle& circle) {
    // Hidden dots are skipped before their colour is looked at, because a hidden dot can still be
    // lit: after 5 of 5 and then 1 of 3, the fifth dot is hidden but keeps the lit colour and must
    // not be counted.
    int shown = 0;
    int lit = 0;
    for (const auto& dot : circle.circle()) {
        if (!dot->gameObject().activeSelf()) continue;
        ++shown;
        if (dot->color() == Circle::kLit) ++lit;
    }
    return std::to_string(lit) + "/" + std::to_string(shown);
}

class WizardFlowTest : public WizardFixture {
protected:
    // The qualified name is needed: inside the class, plain Dots finds this member and not the
    // free function that takes a circle.
    std::string Dots() { return wizardtest::Dots(Get<Circle>("ProgressCircle")); }
    std::string ShownPage() {
        std::string shown;
        // The loop does not stop at the first hit, so two pages shown together read as "A,B" and
        // fail the comparison instead of hiding the second one.
        for (size_t i = 0; i < Manager::kPageCount; ++i) {
            engine::GameObject* page = manager->page(static_cast<DrawPage>(i));
            if (page && page->activeSelf()) shown += (shown.empty() ? "" : ",") + page->name();
        }
        return shown;
    }
    // The page now shown and its dots, as "page lit/shown".
    std::string Where() { return ShownPage() + " " + Dots(); }

    // Each test sets this from OpenWizard before it calls ShownPage or Where, which dereference
    // it. It belongs to the wizard's object and must not be used once the wizard has been closed
    // and a frame has run.
    Manager* manager = nullptr;
};

TEST_F(WizardFlowTest, TheUnitedStatesPathShowsFiveDots) {
    manager = &OpenWizard();
    EXPECT_EQ(Where(), "SelectCountryPage 1/5");
    TapOn("SelectCountryPage/UnitedStatesButton");
    // The tap stores the country at once, while the page changes only with Next.
    EXPECT_EQ(Save::s_countryNo, 42);
    EXPECT_EQ(Where(), "SelectCountryPage 1/5");
    TapOn("SelectCountryPage/NextButton");
    EXPECT_EQ(Where(), "SelectUsStatePage 2/5");
    Save::s_usStateNo = 5;  // as the picker stores it; the picker's own tests drive it
    // Writing the state directly bypasses the picker, so Next has to be enabled by hand too; a tap
    // on a disabled button would leave the page as it is.
    Get<engine::Button>("SelectUsStatePage/NextButton").SetInteractable(true);
    TapOn("SelectUsStatePage/NextButton");
    EXPECT_EQ(Where(), "SelectBirthDayPage 3/5");
    TapOn("SelectBirthDayPage/NextButton");
    EXPECT_EQ(Where(), "AgreeTermsPage 4/5");
    TapOn("AgreeTermsPage/AgreeButton");
    EXPECT_EQ(Where(), "PrivacyPage_CCPA 5/5");
    // Back from the terms page leads to the birthday page on this path.
    manager->OpenAnotherPage(4);
    // The terms page was opened by its slot number here, not reached with Next, and the dots must
    // fall from 5/5 to 3/5 along with the page.
    TapOn("AgreeTermsPage/BackButton");
    EXPECT_EQ(Where(), "SelectBirthDayPage 3/5");
}

TEST_F(WizardFlowTest, TheOtherPathSkipsStateAndBirthdayWithThreeDots) {
    manager = &OpenWizard();
    TapOn("SelectCountryPage/OtherCountriesButton");
    EXPECT_EQ(Save::s_countryNo, 221);
    EXPECT_EQ(Where(), "SelectCountryPage 1/3");
    TapOn("SelectCountryPage/NextButton");
    EXPECT_EQ(Where(), "AgreeTermsPage 2/3");
    TapOn("AgreeTermsPage/AgreeButton");
    EXPECT_EQ(Where(), "PrivacyPage_Other 3/3");
    // Two steps back from the third dot: the privacy page returns to the terms page, and that one
    // goes straight to the country page, passing over state and birthday.
    TapOn("PrivacyPage_Other/BackButton");
    TapOn("AgreeTermsPage/BackButton");
    EXPECT_EQ(Where(), "SelectCountryPage 1/3");
}

TEST_F(WizardFlowTest, SwitchingTheChoiceChangesTheDotsAtOnceAndLeavesOneMark) {
    manager = &OpenWizard();
    // These references are used again after the page has been left and reopened, so the test
    // relies on pages being hidden and shown, not rebuilt.
    const auto& usMark = Get<engine::Image>("SelectCountryPage/UnitedStatesButton/Mark");
    const auto& otherMark = Get<engine::Image>("SelectCountryPage/OtherCountriesButton/Mark");
    const auto& next = Get<engine::Button>("SelectCountryPage/NextButton");
    TapOn("SelectCountryPage/OtherCountriesButton");
    EXPECT_EQ(Dots(), "1/3");
    TapOn("SelectCountryPage/UnitedStatesButton");
    EXPECT_EQ(Dots(), "1/5");
    EXPECT_TRUE(usMark.enabled());
    EXPECT_FALSE(otherMark.enabled());
    TapOn("SelectCountryPage/OtherCountriesButton");
    EXPECT_FALSE(usMark.enabled());
    EXPECT_TRUE(otherMark.enabled());
    EXPECT_TRUE(next.interactable());
    // Leaving the page and coming back keeps the choice as the user left it.
    TapOn("SelectCountryPage/NextButton");
    TapOn("AgreeTermsPage/BackButton");
    EXPECT_TRUE(otherMark.enabled());
    EXPECT_TRUE(next.interactable());
}

TEST_F(WizardFlowTest, AFreshCountryPageHasNoMarkAndADisabledNextWhateverWasStored) {
    // Stored before opening, so that a page which took its mark from the saved number would show
    // one here.
    Save::s_countryNo = 42;
    manager = &OpenWizard();
    EXPECT_FALSE(Get<engine::Image>("SelectCountryPage/UnitedStatesButton/Mark").enabled());
    EXPECT_FALSE(Get<engine::Image>("SelectCountryPage/OtherCountriesButton/Mark").enabled());
    EXPECT_FALSE(Get<engine::Button>("SelectCountryPage/NextButton").interactable());
    // A tap on the disabled Next changes nothing.
    TapOn("SelectCountryPage/NextButton");
    EXPECT_EQ(Where(), "SelectCountryPage 1/5");
}

TEST_F(WizardFlowTest, ThePagesReadInTheStoredLanguage) {
    Save::s_language = 4;  // German
    manager = &OpenWizard();
    EXPECT_EQ(Get<engine::Text>("SelectCountryPage/NextButton/Label").text(), "Weiter");
    EXPECT_EQ(Get<engine::Text>("SelectCountryPage/UnitedStatesButton/Label").text(), "Vereinigte Staaten");
    // The expected title is read from the glossary table, so it follows changes to that table,
    // while the two labels above are pinned to literal words.
    const std::string* title = Define::instance().GlossaryText(Define::Glossary::Country_Region, 4);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(Get<engine::Text>("SelectCountryPage/Title").text(), *title);
}

TEST_F(WizardFlowTest, ProgressDotsClampToTheImages) {
    manager = &OpenWizard();
    Circle& circle = Get<Circle>("ProgressCircle");
    circle.SetProgress(7, 5);
    EXPECT_EQ(Dots(), "5/5");
    // A circle with only three images, outside the wizard: asked for 1 of 5, it can show no more
    // than its three, hence "1/3".
    Circle::Settings three;
    for (int i = 0; i < 3; ++i) three.m_circle.emplace_back(&Spawn("dot").AddComponent<engine::Image>());
    Circle& small = Spawn("dots").AddComponent<Circle>(std::move(three));
    small.SetProgress(1, 5);
    EXPECT_EQ(wizardtest::Dots(small), "1/3");
    // Hidden dots keep their colour.
    circle.SetProgress(5, 5);
    circle.SetProgress(1, 3);
    EXPECT_EQ(circle.circle()[4]->color(), Circle::kLit);
    EXPECT_FALSE(circle.circle()[4]->gameObject().activeSelf());
}

TEST_F(WizardFlowTest, APageNumberOutsideTheSlotsChangesNothing) {
    manager = &OpenWizard();
    // The capture starts after the wizard is open and sees just the two bad calls, one beyond the
    // slots and one negative, each logging one line.
    engine::LogCapture log;
    manager->OpenAnotherPage(9);
    manager->OpenAnotherPage(-1);
    EXPECT_EQ(Where(), "SelectCountryPage 1/5");
    EXPECT_EQ(log.Count("wizard: no page"), 2u);
}

TEST_F(WizardFlowTest, TheUnreachedSlotsHoldUsablePages) {
    manager = &OpenWizard();
    for (DrawPage slot :
         {DrawPage::SelectLanguagePage, DrawPage::PrivacyPage_GDPR, DrawPage::PrivacyPage_Japan}) {
        manager->OpenAnotherPage(static_cast<int32_t>(slot));
        Step();
        engine::GameObject* page = manager->page(slot);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->activeSelf());
        EXPECT_NE(page->GetComponent<Tollvane::UserInitialSettingsPage>(), nullptr);
        EXPECT_FALSE(FindBelow(*page, "Title")->GetComponent<engine::Text>()->text().empty());
    }
    EXPECT_EQ(Get<engine::Text>("SelectLanguagePage/LanguageName").text(), "English (US)");
    // TapOn presses the screen at the button's centre, whether or not the button is shown, so this
    // checks that a hidden page does not react.
    TapOn("SelectLanguagePage/NextButton");  // not shown any more: the Japan page is
    EXPECT_EQ(ShownPage(), "PrivacyPage_Japan");
    // Slot 0 is the language page; once it is shown, the same tap works and leads on to the
    // country page.
    manager->OpenAnotherPage(0);
    TapOn("SelectLanguagePage/NextButton");
    EXPECT_EQ(ShownPage(), "SelectCountryPage");
}

TEST_F(WizardFlowTest, ClosingRunsTheCallbackOnceAndRemovesTheWizard) {
    int finished = 0;
    manager = &OpenWizard([&finished] { ++finished; });
    // The reference turns false when the object is destroyed, so it can be tested after the wizard
    // is gone, unlike a plain pointer.
    engine::Ref<engine::GameObject> root(wizardRoot);
    manager->CloseUserInitialSettings();
    Step();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(root);
    // Closing directly saves no agreement; it is not the same as confirming on the last page.
    EXPECT_FALSE(store().HasKey(Tollvane::SaveKeys::kAgreementTermsNo));
}

TEST_F(WizardFlowTest, ClosingWithoutACallbackOnlyRemovesTheWizard) {
    // The callback is an empty std::function here, and calling that would throw, so closing has to
    // check it first.
    manager = &OpenWizard();
    engine::Ref<engine::GameObject> root(wizardRoot);
    manager->CloseUserInitialSettings();
    Step();
    EXPECT_FALSE(root);
}

TEST_F(WizardFlowTest, TheTermsOfUseOpensTheSameEmbeddedPageEveryTime) {
    manager = &OpenWizard();
    TapOn("SelectCountryPage/OtherCountriesButton");
    TapOn("SelectCountryPage/NextButton");
    auto& terms = Get<Tollvane::UserInitialSettingsTermsofusePage>("AgreeTermsPage");
    EXPECT_TRUE(ActiveInHierarchy("AgreeTermsPage/AndroidLink"));
    ASSERT_NE(terms.termsofuse(), nullptr);
    // The embedded page exists, hidden, before the first tap. Keeping its address shows that the
    // second tap reuses it and does not create another.
    engine::GameObject* embedded = terms.termsofuse();
    EXPECT_FALSE(embedded->activeSelf());
    TapOn("AgreeTermsPage/TermsOfUseButton");
    EXPECT_TRUE(embedded->activeSelf());
    embedded->SetActive(false);
    TapOn("AgreeTermsPage/TermsOfUseButton");
    EXPECT_EQ(terms.termsofuse(), embedded);
    EXPECT_TRUE(embedded->activeSelf());
}

TEST_F(WizardFlowTest, LinksOpenTheWebViewPageOnTheirPages) {
    manager = &OpenWizard();
    TapOn("SelectCountryPage/UnitedStatesButton");
    manager->OpenAnotherPage(static_cast<int32_t>(DrawPage::PrivacyPage_CCPA));
    Step();
    TapOn("PrivacyPage_CCPA/PrivacyPolicyButton");
    EXPECT_TRUE(ActiveInHierarchy("WebViewPage"));
    // ElementsAre also fixes the count: one tap loads exactly one page.
    EXPECT_THAT(webView->loads(), testing::ElementsAre("https://pages.example.com/privacy"));
}

TEST_F(WizardFlowTest, EnterPressesTheForwardButtonAndEscapeGoesBack) {
    manager = &OpenWizard();
    TapOn("SelectCountryPage/OtherCountriesButton");
    // The frame between press and release lets the wizard see the key held down before it comes up
    // again.
    auto press = [this](engine::KeyCode key) {
        input().KeyDown(key);
        Step();
        input().KeyUp(key);
        Step();
    };
    // The earlier tap left no keyboard focus on the country button, otherwise Enter would press
    // that button and the page would stay.
    press(engine::KeyCode::Enter);
    EXPECT_EQ(ShownPage(), "AgreeTermsPage");
    press(engine::KeyCode::Escape);
    EXPECT_EQ(ShownPage(), "SelectCountryPage");
}

TEST_F(WizardFlowTest, ButtonsAreLargeEnoughForAFinger) {
    manager = &OpenWizard();
    // Showing all slots at once brings the buttons of every page into the check, including pages
    // that neither path reaches.
    for (size_t i = 0; i < Manager::kPageCount; ++i) manager->page(static_cast<DrawPage>(i))->SetActive(true);
    for (engine::Button* button : wizardRoot->GetComponentsInChildren<engine::Button>()) {
        const auto corners = button->GetComponent<engine::RectTransform>()->WorldCorners();
        // Screen pixels at half the reference size.
        EXPECT_GE((corners[1].y - corners[0].y) * 2.0f, 119.9f) << button->gameObject().name();
    }
}

}  // namespace
}  // namespace wizardtest
