// The wizard without a touch screen: a visible focus moved by Tab and the arrows, Enter pressing
// it, Escape going back, and the mouse wheel turning the drum rolls by whole rows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/TLW_KeyFocus.h"
#include "framework/initial_settings/UserInitialSettingsStateDrumRoll.h"
#include "tests/framework/initial_settings/WizardTestSupport.h"

namespace wizardtest {
namespace {

using engine::KeyCode;

// Adds keyboard and wheel helpers to the wizard fixture. They send raw input and run frames, then
// read the focus from the component on the wizard's root, so OpenWizard has to come first.
class WizardKeysTest : public WizardFixture {
protected:
    WizardKeysTest() { ProvideDoubles(); }

    // A key pressed and released, a frame each, then the page transition's frames.
    void Press(KeyCode key, int settleFrames = 2) {
        // The release is handled in the first settling frame, so settleFrames must be at least 1.
        // Tests pass 30 where the key changes the page.
        input().KeyDown(key);
        Step();
        input().KeyUp(key);
        Step(settleFrames);
    }
    void ShiftTab() {
        // Shift goes down without a frame of its own and stays down until Tab has been released,
        // so Tab is never seen without it.
        input().KeyDown(KeyCode::LeftShift);
        Press(KeyCode::Tab);
        input().KeyUp(KeyCode::LeftShift);
        Step();
    }
    Tollvane::TLW_KeyFocus& focus() { return *wizardRoot->GetComponent<Tollvane::TLW_KeyFocus>(); }
    std::string Focused() {
        engine::GameObject* focused = focus().focused();
        return focused ? focused->name() : "";
    }
    // False when nothing is focused. The ring is looked for as a direct child of the focused
    // object, and it has to be active in the hierarchy, so a ring on a hidden page does not count.
    bool RingShown() {
        engine::GameObject* focused = focus().focused();
        return focused && FindBelow(*focused, "FocusRing") &&
               FindBelow(*focused, "FocusRing")->activeInHierarchy();
    }
    // Wheel notches with the pointer over an element (positive: away from the user).
    void Wheel(std::string_view path, float notches) {
        // The wheel acts on what lies under the pointer, so the pointer moves first; both reach
        // the wizard in the same frame.
        input().PointerMove(CentreOf(*Find(path)));
        input().Scroll({0.0f, notches});
        Step();
    }
};

TEST_F(WizardKeysTest, TabMovesAVisibleFocusInReadingOrderOverTheInteractableButtonsOnly) {
    OpenWizard();
    EXPECT_EQ(Focused(), "");
    // Next is disabled until a country is chosen: the focus passes it by, and wraps round.
    const std::vector<std::string> forwards = {"UnitedStatesButton", "OtherCountriesButton",
                                               "UnitedStatesButton"};
    for (const std::string& expected : forwards) {
        Press(KeyCode::Tab);
        EXPECT_EQ(Focused(), expected);
        EXPECT_TRUE(RingShown()) << expected;
    }
    // The loop ended on the first button, so one step backwards has to wrap round to the last
    // interactable one.
    ShiftTab();
    EXPECT_EQ(Focused(), "OtherCountriesButton");
    Press(KeyCode::UpArrow);
    EXPECT_EQ(Focused(), "UnitedStatesButton") << "the arrows move it too";
    // The focus component and the event system each hold a selection, and the two must name the
    // same object.
    EXPECT_EQ(engine().Get<engine::EventSystem>().selectedGameObject(), focus().focused());
}

TEST_F(WizardKeysTest, EnterPressesTheFocusedButtonNotThePagesForwardButton) {
    OpenWizard();
    // This enables Next, so that Enter would have a forward button to press by mistake. The tap
    // gives no keyboard focus: the first Tab below still starts at the top of the page.
    TapOn("SelectCountryPage/OtherCountriesButton");
    ASSERT_TRUE(Get<engine::Button>("SelectCountryPage/NextButton").IsInteractable());
    Press(KeyCode::Tab);
    EXPECT_EQ(Focused(), "UnitedStatesButton");
    Press(KeyCode::Enter);
    EXPECT_EQ(Save::s_countryNo, 42) << "the United States button was pressed";
    ASSERT_TRUE(ActiveInHierarchy("SelectCountryPage")) << "Next, bound to Enter, was not";
    // From the United States button, one Tab reaches the other choice and the second reaches Next,
    // which is part of the round now that a country is chosen.
    Press(KeyCode::Tab);
    Press(KeyCode::Tab);
    EXPECT_EQ(Focused(), "NextButton");
    Press(KeyCode::Space, 30);
    EXPECT_TRUE(ActiveInHierarchy("SelectUsStatePage"));
    EXPECT_EQ(Focused(), "") << "the pressed button went with its page";
    EXPECT_FALSE(RingShown());

    // With nothing focused Enter is the page's forward key again, Escape its Back.
    Press(KeyCode::Escape, 30);
    EXPECT_TRUE(ActiveInHierarchy("SelectCountryPage"));
    Press(KeyCode::Enter, 30);
    EXPECT_TRUE(ActiveInHierarchy("SelectUsStatePage"));
    // Focused on Back, Enter goes back instead.
    Press(KeyCode::Tab);  // the picker
    // Next is still disabled because no state is chosen, but Back comes directly after the picker
    // in any case.
    Press(KeyCode::Tab);
    EXPECT_EQ(Focused(), "BackButton");
    Press(KeyCode::Enter, 30);
    EXPECT_TRUE(ActiveInHierarchy("SelectCountryPage"));
}

TEST_F(WizardKeysTest, AKeyboardAloneChoosesAStateAndTheArrowsStepAFocusedPickerByRows) {
    engine::LogCapture log;
    OpenWizard();
    TapOn("SelectCountryPage/UnitedStatesButton");
    TapOn("SelectCountryPage/NextButton");
    Step(30);
    Press(KeyCode::Tab);
    ASSERT_EQ(Focused(), "StatePicker");
    // The list starts on "Select", row 0, and each press moves one row: 1, 2, 3, 4, 5.
    for (int i = 0; i < 5; ++i) Press(KeyCode::DownArrow);
    EXPECT_EQ(Save::s_usStateNo, 5);
    EXPECT_THAT(log.lines(), testing::Contains("Set USState:5"));
    Press(KeyCode::UpArrow);
    EXPECT_EQ(Save::s_usStateNo, 4);
    EXPECT_EQ(Focused(), "StatePicker") << "Up and Down turn a focused list, they do not move the focus";
    // Left and Right still move the focus while a list has it, here from the picker to Back and
    // then to Next.
    Press(KeyCode::RightArrow);
    Press(KeyCode::RightArrow);
    EXPECT_EQ(Focused(), "NextButton") << "Next is interactable now that a state is chosen";
    Press(KeyCode::Enter, 30);
    EXPECT_TRUE(ActiveInHierarchy("SelectBirthDayPage"));
}

TEST_F(WizardKeysTest, AFocusedButtonCoveredByALegalPageLosesItsFocusToThePage) {
    OpenWizard();
    TapOn("SelectCountryPage/OtherCountriesButton");
    TapOn("SelectCountryPage/NextButton");
    Step(30);
    Press(KeyCode::Tab);
    ASSERT_EQ(Focused(), "TermsOfUseButton");
    Press(KeyCode::Enter, 5);
    ASSERT_TRUE(ActiveInHierarchy("AgreeTermsPage/TermsOfUsePage"));
    // The button is still there under the legal page, but it must give up the focus; otherwise
    // Enter would press something the user cannot see.
    EXPECT_EQ(Focused(), "") << "covered";
    Press(KeyCode::Tab);
    EXPECT_EQ(Focused(), "CloseButton");
    Press(KeyCode::Tab);
    EXPECT_EQ(Focused(), "Scroll") << "the legal text, which the arrows scroll";
    auto& scroll = Get<engine::ScrollRect>("AgreeTermsPage/TermsOfUsePage/Scroll");
    // The content's y grows as later text comes into view, so one Down adds exactly one scroll
    // step to this starting value.
    const float top = scroll.content()->anchoredPosition().y;
    Press(KeyCode::DownArrow);
    EXPECT_FLOAT_EQ(scroll.content()->anchoredPosition().y,
                    top + engine::ScrollRect::kDefaultScrollSensitivity);
    Press(KeyCode::Escape, 5);
    EXPECT_FALSE(ActiveInHierarchy("AgreeTermsPage/TermsOfUsePage"));
}

TEST_F(WizardKeysTest, ALegalPageDrawsAboveTheProgressDots) {
    OpenWizard();
    TapOn("SelectCountryPage/OtherCountriesButton");
    TapOn("SelectCountryPage/NextButton");
    Step(30);
    TapOn("AgreeTermsPage/TermsOfUseButton");
    Step();
    ASSERT_TRUE(ActiveInHierarchy("AgreeTermsPage/TermsOfUsePage"));
    ASSERT_TRUE(ActiveInHierarchy("ProgressCircle/Dot0"));
    // The visitor numbers graphics in drawing order, and a higher number is drawn later and so on
    // top. The value -1 means the graphic was never visited.
    int drawn = 0, dot = -1, titleBar = -1;
    engine().Get<engine::EventSystem>().VisitGraphics(
        [&](engine::Graphic& graphic, engine::Canvas&, const std::vector<const engine::RectTransform*>&) {
            if (&graphic.gameObject() == Find("ProgressCircle/Dot0")) dot = drawn;
            if (&graphic.gameObject() == Find("AgreeTermsPage/TermsOfUsePage/TitleBar")) titleBar = drawn;
            ++drawn;
        });
    // Both must have been found before they are compared: a dot left at -1 would make any title
    // bar seem to lie above it.
    ASSERT_GE(dot, 0);
    ASSERT_GE(titleBar, 0);
    EXPECT_GT(titleBar, dot) << "the page's title bar is drawn over the dots";
}

class WizardWheelTest : public WizardKeysTest {};

TEST_F(WizardWheelTest, TheWheelTurnsADrumRollByWholeRowsAndSettlesOnEach) {
    engine::LogCapture log;
    OpenWizard();
    TapOn("SelectCountryPage/UnitedStatesButton");
    TapOn("SelectCountryPage/NextButton");
    Step(30);
    const std::string picker = "SelectUsStatePage/StatePicker";
    auto& roll = Get<Tollvane::UserInitialSettingsStateDrumRoll>(picker);
    // The turns build on each other, so their order matters. From row 0, three notches give 3; the
    // first half notch is only remembered and the second completes row 4; two back give 2. A
    // hundred notches stop at the last row, 57, where one more changes nothing, and a hundred back
    // stop at 0.
    struct Turn {
        float notches;
        int state;  // stored after the turn
    };
    // Towards the user goes down the list; a trackpad's half notches add up to a row.
    const Turn turns[] = {{-3.0f, 3},    {-0.5f, 3},  {-0.5f, 4}, {2.0f, 2},
                          {-100.0f, 57}, {-1.0f, 57}, {100.0f, 0}};
    for (const Turn& turn : turns) {
        Wheel(picker, turn.notches);
        EXPECT_EQ(Save::s_usStateNo, turn.state) << turn.notches;
        EXPECT_EQ(roll.num(), turn.state);
        // Rows are 50 units high and row 0 rests at -50, so state 3 rests at 100 and state 57 at
        // 2800. The exact comparison holds after a single frame because the wheel leaves no glide.
        EXPECT_EQ(roll.content()->anchoredPosition().y, 50.0f * turn.state - 50.0f) << "on a row at once";
        EXPECT_EQ(roll.scrollRect()->velocity(), engine::Vec2(0.0f));
    }
    EXPECT_THAT(log.lines(), testing::Contains("Set USState:57"));
    EXPECT_FALSE(Get<engine::Button>("SelectUsStatePage/NextButton").interactable()) << "back on Select";
}

TEST_F(WizardWheelTest, TheWheelOnTheBirthdayRollsKeepsTheDayWithinTheMonth) {
    OpenWizard();
    TapOn("SelectCountryPage/UnitedStatesButton");
    TapOn("SelectCountryPage/NextButton");
    Step(30);
    // Any state will do here; without one Next stays disabled and the birthday page is never
    // reached.
    Wheel("SelectUsStatePage/StatePicker", -5.0f);
    TapOn("SelectUsStatePage/NextButton");
    Step(30);
    // 1 January 2000: the day to 31, then the month to February.
    Wheel("SelectBirthDayPage/DayPicker", -30.0f);
    EXPECT_EQ(Save::s_birthdayDay, 31);
    // One row on from January, the 31st does not exist, so the stored day must be pulled back
    // along with the month.
    Wheel("SelectBirthDayPage/MonthPicker", -1.0f);
    EXPECT_EQ(Save::s_birthdayMonth, 2);
    EXPECT_EQ(Save::s_birthdayDay, 29) << "2000 is a leap year";
    // Away from the user goes up the list, to earlier years: 2000 becomes 1997, which has no 29
    // February, so the day drops once more.
    Wheel("SelectBirthDayPage/YearPicker", 3.0f);
    EXPECT_EQ(Save::s_birthdayYear, 1997);
    EXPECT_EQ(Save::s_birthdayDay, 28);
}

}  // namespace
}  // namespace wizardtest

namespace wizardtest {
namespace {

// Every text of every page fits its box in every language of the glossary: inside it, never below
// its smallest size, and cut with an ellipsis nowhere.
class WizardTextFitTest : public WizardFixture, public testing::WithParamInterface<int> {};

TEST_P(WizardTextFitTest, EveryTextOfEveryPageFitsItsBox) {
    // The language is stored before the wizard opens, so that the pages are built with it.
    Save::s_language = GetParam();
    Manager& manager = OpenWizard();
    // Slots are opened by number, not by walking the wizard, which also covers the pages no path
    // leads to.
    for (int page = 0; page < static_cast<int>(Manager::kPageCount); ++page) {
        manager.OpenAnotherPage(page);
        Step();
        for (engine::Text* text : wizardRoot->GetComponentsInChildren<engine::Text>()) {
            // Texts that do not shrink to their box promise no fit, and empty ones have nothing to
            // measure.
            if (!text->fitToBox() || text->displayText().empty()) continue;
            const engine::TextLayoutResult& layout = text->Layout();
            const engine::Rect box = text->rectTransform()->rect();
            // The same test runs over many pages and languages, so a failure has to name the text,
            // its page and the words shown.
            const std::string where = text->gameObject().name() + " on page " + std::to_string(page) +
                                      ": \"" + text->displayText() + "\"";
            EXPECT_FALSE(layout.truncated) << where;
            EXPECT_GE(layout.fontSize, text->minFontSize() - 1e-3f) << where;
            // The rectangle and the glyph boxes are compared in the text's own coordinates, with
            // 0.01 allowed for rounding: in a box from -100 to 100, a glyph may end at 100.01.
            // Spaces are exempt, since they draw nothing and may hang over the edge at the end of
            // a line.
            const bool inside = std::all_of(
                layout.glyphs.begin(), layout.glyphs.end(), [&box](const engine::GlyphBox& glyph) {
                    return glyph.codePoint == U' ' ||
                           (glyph.box.x >= box.x - 0.01f &&
                            glyph.box.x + glyph.box.width <= box.x + box.width + 0.01f &&
                            glyph.box.y >= box.y - 0.01f &&
                            glyph.box.y + glyph.box.height <= box.y + box.height + 0.01f);
                });
            EXPECT_TRUE(inside) << where;
        }
    }
}

// The end of the range is exclusive: the languages are 0 to 19. A language added to the glossary
// is tested only once this bound is raised.
INSTANTIATE_TEST_SUITE_P(Languages, WizardTextFitTest, testing::Range(0, 20));

}  // namespace
}  // namespace wizardtest
