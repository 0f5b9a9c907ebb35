/*
 * Drives the birthday and US state pickers through a running wizard and checks their rows, scroll
 * offsets and saved values. A test puts its starting values into the shared static Save fields and
 * then shows a page, because the pickers read those fields when their page is shown. ScrollTo only
 * moves a list; a tap, the end of a drag or a slow glide then settles it on a row, and settling
 * writes the value back to Save. Rows are numbered from 0 and stand 50 units apart, so row n is
 * centred at a content offset of 50 * n - 50.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFeedback.h"
#include "framework/initial_settings/UserInitialSettingsDate.h"
#include "framework/initial_settings/UserInitialSettingsStateDrumRoll.h"
#include "framework/initial_settings/UserInitialSettingsStateDrumRollDay.h"
#include "framework/initial_settings/UserInitialSettingsStateDrumRollMonth.h"
#include "framework/initial_settings/UserInitialSettingsStateDrumRollYear.h"
#include "tests/framework/initial_settings/WizardTestSupport.h"

namespace wizardtest {
namespace {

using Base = Tollvane::UserInitialSettingsDrumRollBase;
using Year = Tollvane::UserInitialSettingsStateDrumRollYear;
using Month = Tollvane::UserInitialSettingsStateDrumRollMonth;
using Day = Tollvane::UserInitialSettingsStateDrumRollDay;
using State = Tollvane::UserInitialSettingsStateDrumRoll;

// The live rows of a picker's content: the blank end rows and the value rows.
std::vector<engine::GameObject*> Rows(const Base& picker) {
    std::vector<engine::GameObject*> rows;
    for (engine::Transform* child : picker.content()->transform().children()) {
        // Rows of an earlier showing can still be children while their destruction is pending, so
        // they are left out; counting them would spoil the size checks and shift the indices.
        if (!child->gameObject().destroyRequested()) rows.push_back(&child->gameObject());
    }
    return rows;
}

std::string Label(const engine::GameObject& row) {
    return row.GetComponent<engine::Text>()->text();
}

float ContentY(const Base& picker) {
    return picker.content()->anchoredPosition().y;
}

// Moves the list so that row n is in the middle, as a finger would leave it.
void ScrollTo(Base& picker, float row) {
    // The normalized position is 1 at the first row and 0 at the last, and max() is the index of
    // the last row. Row 1 of the twelve months gives 1 - 1/11. Fractions are allowed, so a list
    // can be left between two rows.
    picker.scrollRect()->SetVerticalNormalizedPosition(1.0f - row / picker.max());
}

class DrumRollTest : public WizardFixture {
protected:
    // The wizard on the birthday page (or another page), built and started.
    void ShowPage(DrawPage page) {
        // The wizard is opened once per test, and later calls only switch its page. A test that
        // has opened the wizard itself sets manager first, and that one is kept.
        if (!manager) manager = &OpenWizard();
        manager->OpenAnotherPage(static_cast<int32_t>(page));
        Step();
    }
    Year& year() { return Get<Year>("SelectBirthDayPage/YearPicker"); }
    Month& month() { return Get<Month>("SelectBirthDayPage/MonthPicker"); }
    Day& day() { return Get<Day>("SelectBirthDayPage/DayPicker"); }
    State& state() { return Get<State>("SelectUsStatePage/StatePicker"); }
    void Birthday(int y, int m, int d) {
        Save::s_birthdayYear = y;
        Save::s_birthdayMonth = m;
        Save::s_birthdayDay = d;
    }
    // One flag each for days 29, 30 and 31, in that order, so a leap February reads true, false,
    // false.
    std::vector<bool> LateDaysShown() {
        std::vector<bool> shown;
        for (const auto& row : day().disappearingDays()) shown.push_back(row->activeSelf());
        return shown;
    }

    Manager* manager = nullptr;
};

TEST_F(DrumRollTest, YearRowsRunFrom1900ToLastYearAndOpenOnTheStoredYear) {
    ShowPage(DrawPage::SelectBirthDayPage);
    const auto rows = Rows(year());
    // 1900 to 2023 make 124 value rows, and one blank row at each end lets the first and last
    // value reach the middle. Value n therefore sits at index n + 1 of Rows().
    ASSERT_EQ(rows.size(), 124u + 2u);
    EXPECT_EQ(Label(*rows[1]), "1900");
    EXPECT_EQ(Label(*rows[124]), "2023");
    EXPECT_EQ(year().max(), 123.0f);
    // The stored default year is 2000, and 2000 - 1900 is row 100, centred at 50 * 100 - 50 =
    // 4950. Month and day default to 1, which is row 0 at -50.
    EXPECT_EQ(year().num(), 100);
    EXPECT_EQ(ContentY(year()), 4950.0f);
    EXPECT_EQ(ContentY(month()), -50.0f);
    EXPECT_EQ(Rows(month()).size(), 14u);
    EXPECT_EQ(ContentY(day()), -50.0f);
    // The chosen row lies on the highlight band in the middle of the list.
    EXPECT_NEAR(year().scrollRect()->verticalNormalizedPosition(), 1.0f - 100.0f / 123.0f, 1e-5f);
    const engine::Vec2 band = CentreOf(*Find("SelectBirthDayPage/YearPicker/HighlightBand"));
    EXPECT_NEAR(band.y, CentreOf(*Find("SelectBirthDayPage/YearPicker")).y, 0.01f);
    EXPECT_NEAR(band.y, CentreOf(*Rows(year())[101]).y, 0.01f);
    EXPECT_EQ(Label(*Rows(year())[101]), "2000");
}

TEST_F(DrumRollTest, EveryShowingRebuildsTheRowsOnTheStoredValue) {
    ShowPage(DrawPage::SelectBirthDayPage);
    // Changed while the page is already showing, so the pickers can pick it up only by being shown
    // again; hence the detour over another page.
    Save::s_birthdayYear = 1990;
    ShowPage(DrawPage::SelectUsStatePage);
    ShowPage(DrawPage::SelectBirthDayPage);
    // Still 124 + 2 rows: a rebuild that kept the old ones would give twice as many. 1990 is row
    // 90, at 50 * 90 - 50 = 4450.
    EXPECT_EQ(Rows(year()).size(), 126u);
    EXPECT_EQ(year().num(), 90);
    EXPECT_EQ(ContentY(year()), 4450.0f);
}

TEST_F(DrumRollTest, MovingFrom31JanuaryToFebruaryClampsTheDayAndHidesDays29To31) {
    Birthday(2023, 1, 31);
    ShowPage(DrawPage::SelectBirthDayPage);
    EXPECT_EQ(day().num(), 30);
    EXPECT_THAT(LateDaysShown(), testing::ElementsAre(true, true, true));
    // Row 1 is February. The scroll alone stores nothing; the tap settles the list, stores the
    // month and makes the day picker fit the new month length.
    ScrollTo(month(), 1.0f);
    TapOn("SelectBirthDayPage/MonthPicker");
    EXPECT_EQ(Save::s_birthdayMonth, 2);
    EXPECT_EQ(Save::s_birthdayDay, 28);
    EXPECT_THAT(LateDaysShown(), testing::ElementsAre(false, false, false));
    // With 28 days the last row is 27, so both the scroll range and the chosen row shrink from 30
    // to 27.
    EXPECT_EQ(day().max(), 27.0f);
    EXPECT_EQ(day().num(), 27);
    EXPECT_EQ(ContentY(day()), 50.0f * 27 - 50.0f);
}

TEST_F(DrumRollTest, February2020Has29Days) {
    Birthday(2020, 2, 10);
    ShowPage(DrawPage::SelectBirthDayPage);
    EXPECT_THAT(LateDaysShown(), testing::ElementsAre(true, false, false));
    EXPECT_EQ(day().max(), 28.0f);
    // Settling on 2023 (the last row) takes the 29th away again.
    Birthday(2020, 2, 29);
    ShowPage(DrawPage::SelectBirthDayPage);
    ScrollTo(year(), 123.0f);
    TapOn("SelectBirthDayPage/YearPicker");
    EXPECT_EQ(Save::s_birthdayYear, 2023);
    EXPECT_EQ(Save::s_birthdayDay, 28);
    EXPECT_THAT(LateDaysShown(), testing::ElementsAre(false, false, false));
}

TEST_F(DrumRollTest, TheStatePickersNextIsEnabledExactlyOnAState) {
    Save::s_usStateNo = 0;
    ShowPage(DrawPage::SelectUsStatePage);
    auto& next = Get<engine::Button>("SelectUsStatePage/NextButton");
    // 58 value rows, 0 to 57, and the two blank ones. Row 0 is the "Select" entry, which names no
    // state, so Next stays disabled on it.
    EXPECT_EQ(Rows(state()).size(), 60u);
    EXPECT_EQ(Label(*Rows(state())[1]), "Select");
    EXPECT_EQ(state().max(), 57.0f);
    EXPECT_FALSE(next.interactable());
    EXPECT_LT(next.targetGraphic()->drawColor().a, 0.6f);  // visibly dimmed

    // The capture has to exist before the taps whose log lines it is to hold.
    engine::LogCapture log;
    ScrollTo(state(), 5.0f);
    TapOn("SelectUsStatePage/StatePicker");
    EXPECT_EQ(Save::s_usStateNo, 5);
    EXPECT_THAT(log.lines(), testing::Contains("Set USState:5"));
    EXPECT_TRUE(next.interactable());
    EXPECT_EQ(next.targetGraphic()->drawColor().a, 1.0f);

    // Going back to "Select" must disable Next again, so the button follows the current row and
    // not merely the fact that a choice was once made.
    ScrollTo(state(), 0.0f);
    TapOn("SelectUsStatePage/StatePicker");
    EXPECT_EQ(Save::s_usStateNo, 0);
    EXPECT_THAT(log.lines(), testing::Contains("Set USState:0"));
    EXPECT_FALSE(next.interactable());
}

TEST_F(DrumRollTest, ADragEndingAtRestSnapsAtOnceOnlyOnTheYearPicker) {
    ShowPage(DrawPage::SelectBirthDayPage);
    engine::PointerEventData event;
    // Both lists are left between rows and at rest: 80.4 is nearest to row 80, the year 1980, and
    // 4.4 to row 4, the month of May.
    ScrollTo(year(), 80.4f);
    ScrollTo(month(), 4.4f);
    for (Base* picker : std::initializer_list<Base*>{&year(), &month()}) {
        picker->OnBeginDrag(event);
        EXPECT_TRUE(picker->isDragging());
        picker->OnEndDrag(event);
        EXPECT_FALSE(picker->isDragging());
    }
    EXPECT_EQ(Save::s_birthdayYear, 1980);
    EXPECT_EQ(ContentY(year()), 50.0f * 80 - 50.0f);
    EXPECT_EQ(Save::s_birthdayMonth, 1);  // stays where the drag left it
    // Thirty more frames show that the month list is not merely late: without movement or a tap it
    // stays at 50 * 4.4 - 50 = 170, and the saved month stays 1. The tap then rounds 4.4 to row 4
    // and stores month 5.
    Step(30);
    EXPECT_EQ(Save::s_birthdayMonth, 1);
    EXPECT_NEAR(ContentY(month()), 50.0f * 4.4f - 50.0f, 1e-3f);
    TapOn("SelectBirthDayPage/MonthPicker");
    EXPECT_EQ(Save::s_birthdayMonth, 5);
}

TEST_F(DrumRollTest, AListMovingSlowlyUnderAFingerThatStillHoldsItNeverSnaps) {
    ShowPage(DrawPage::SelectBirthDayPage);
    engine::PointerEventData event;
    ScrollTo(month(), 4.4f);
    month().OnBeginDrag(event);
    // A speed of 50 is slow enough for a released list to snap, so the finger is the only thing
    // that holds the snap back here.
    month().scrollRect()->SetVelocity({0.0f, 50.0f});
    Step();
    EXPECT_EQ(Save::s_birthdayMonth, 1) << "the finger still holds the drum";
    EXPECT_NE(month().scrollRect()->velocity().y, 0.0f);
    month().OnEndDrag(event);
    Step(2);
    EXPECT_EQ(month().scrollRect()->velocity(), engine::Vec2(0.0f)) << "let go, it snaps to a row";
    // The list may have moved on from 4.4 before it snapped, so the test asks only that some other
    // month was stored.
    EXPECT_NE(Save::s_birthdayMonth, 1);
}

TEST_F(DrumRollTest, ATapOnAListMovingAt100OrFasterIsIgnored) {
    ShowPage(DrawPage::SelectBirthDayPage);
    engine::PointerEventData event;
    ScrollTo(month(), 6.3f);
    // The limit applies to the speed in either direction: at 100 the tap changes nothing, while at
    // -99 it stops the list and rounds 6.3 to row 6, which is month 7. The handler is called
    // directly, with no step in between, so the velocity can be compared exactly.
    month().scrollRect()->SetVelocity({0.0f, 100.0f});
    month().OnPointerClick(event);
    EXPECT_EQ(Save::s_birthdayMonth, 1);
    EXPECT_EQ(month().scrollRect()->velocity().y, 100.0f);
    month().scrollRect()->SetVelocity({0.0f, -99.0f});
    month().OnPointerClick(event);
    EXPECT_EQ(Save::s_birthdayMonth, 7);
    EXPECT_EQ(month().scrollRect()->velocity(), engine::Vec2(0.0f));
}

TEST_F(DrumRollTest, AFlickGlidesThenSettlesExactlyOnARow) {
    ShowPage(DrawPage::SelectBirthDayPage);
    DragOn("SelectBirthDayPage/YearPicker", {0.0f, -120.0f}, 4);  // pulls earlier years down into view
    EXPECT_GT(std::abs(year().scrollRect()->velocity().y), 100.0f);
    Simulate(3.0f);
    EXPECT_EQ(year().scrollRect()->velocity(), engine::Vec2(0.0f));
    // Which row the glide ends on is left open. The test fixes only the direction and that row,
    // saved year and offset agree with each other.
    EXPECT_LT(year().num(), 100);
    EXPECT_EQ(Save::s_birthdayYear, 1900 + year().num());
    EXPECT_NEAR(ContentY(year()), 50.0f * year().num() - 50.0f, 1e-2f);
}

// A value exactly between two rows goes to the even one: 0.5 gives 0, while 1.5 and 2.5 both give
// 2. The usual rounding away from zero would give 1 and 3 for the first and the last of these.
// Values off the tie, such as 2.8 and 1.2, go to the nearest row.
TEST_F(DrumRollTest, TiesGoToTheEvenRow) {
    struct Case {
        float value;
        int expected;
    };
    for (const Case& c : {Case{0.5f, 0}, Case{1.5f, 2}, Case{2.5f, 2}, Case{2.8f, 3}, Case{1.2f, 1},
                          Case{122.5f, 122}, Case{0.0f, 0}}) {
        EXPECT_EQ(Base::RoundHalfToEven(c.value), c.expected) << c.value;
    }
}

TEST_F(DrumRollTest, TheDropDownFormOffersTheCurrentYearAndWritesTheBirthday) {
    Birthday(2000, 1, 31);
    ShowPage(DrawPage::SelectBirthDayPage);
    TapOn("SelectBirthDayPage/DateFormButton");
    ASSERT_TRUE(ActiveInHierarchy("SelectBirthDayPage/DateForm"));
    // These references are used again after the form has been closed and reopened, so the form
    // must keep its drop-downs and only refill them.
    auto& years = Get<engine::Dropdown>("SelectBirthDayPage/DateForm/YearDropdown");
    auto& months = Get<engine::Dropdown>("SelectBirthDayPage/DateForm/MonthDropdown");
    auto& days = Get<engine::Dropdown>("SelectBirthDayPage/DateForm/DayDropdown");
    // 1900 to 2024 are 125 entries, one more than the drum has, because the form includes the
    // current year. Values are indices: 100 is the year 2000, and 30 is the 31st.
    ASSERT_EQ(years.options().size(), 125u);
    EXPECT_EQ(years.options().back(), "2024");
    EXPECT_EQ(years.value(), 100);
    EXPECT_EQ(months.options().size(), 12u);
    EXPECT_EQ(days.options().size(), 31u);
    EXPECT_EQ(days.value(), 30);

    months.SetValue(1);  // February 2000: 29 days
    EXPECT_EQ(Save::s_birthdayMonth, 2);
    EXPECT_EQ(Save::s_birthdayDay, 29);
    EXPECT_EQ(days.options().size(), 29u);
    years.SetValue(101);  // 2001: 28 days
    EXPECT_EQ(Save::s_birthdayYear, 2001);
    EXPECT_EQ(Save::s_birthdayDay, 28);
    days.SetValue(9);
    EXPECT_EQ(Save::s_birthdayDay, 10);

    // Confirm hides the form and the drum rolls open on the new date.
    TapOn("SelectBirthDayPage/DateForm/ConfirmButton");
    EXPECT_FALSE(ActiveInHierarchy("SelectBirthDayPage/DateForm"));
    EXPECT_EQ(year().num(), 101);
    EXPECT_EQ(month().num(), 1);
    EXPECT_EQ(day().num(), 9);
    // Opening it again shows the date as it stands and keeps one list of years.
    Save::s_birthdayMonth = 6;
    TapOn("SelectBirthDayPage/DateFormButton");
    EXPECT_EQ(months.value(), 5);
    EXPECT_EQ(years.options().size(), 125u);
}

// Each number lies outside its list, and showing the pages must neither fail nor leave it
// standing. The month 13 becomes 12, row 11 at 50 * 11 - 50 = 500; the day 40 becomes 31, the
// length of December; the state 9999 becomes the last row, 57.
TEST_F(DrumRollTest, OutOfRangeStoredValuesShowTheNearestRow) {
    Save::s_countryNo = 9999;
    Save::s_language = -1;
    Save::s_usStateNo = 9999;
    Birthday(1800, 13, 40);
    manager = &OpenWizard();
    for (DrawPage page :
         {DrawPage::SelectLanguagePage, DrawPage::SelectUsStatePage, DrawPage::SelectBirthDayPage,
          DrawPage::AgreeTermsPage, DrawPage::PrivacyPage_Other}) {
        ShowPage(page);
    }
    EXPECT_EQ(Get<engine::Text>("SelectLanguagePage/LanguageName").text(), "English (US)");
    EXPECT_EQ(ContentY(year()), -50.0f);
    EXPECT_EQ(month().num(), 11);
    EXPECT_EQ(ContentY(month()), 500.0f);
    EXPECT_EQ(Save::s_birthdayDay, 31);  // kept within the (nearest) month
    EXPECT_EQ(state().num(), 57);
    // What the pickers show is the answer the finish stores, not the number that was stored.
    EXPECT_EQ(Save::s_birthdayMonth, 12);
    EXPECT_EQ(Save::s_usStateNo, 57);
    ShowPage(DrawPage::SelectBirthDayPage);
    TapOn("SelectBirthDayPage/DateFormButton");
    EXPECT_EQ(Get<engine::Dropdown>("SelectBirthDayPage/DateForm/YearDropdown").value(), 0);
}

TEST_F(DrumRollTest, AStoredYearThePickerCannotShowBecomesTheYearItShows) {
    struct Case {
        int32_t stored;
        int32_t shown;
        int32_t dayOf29February;  // the day follows the month length of the year shown
    };
    // 1900 is divisible by 4 but is no leap year, so the 29th becomes the 28th there too. 2024 is
    // a leap year but lies past the last row, so the day follows 2023. The two extremes of int32_t
    // check that the row is found without overflow, since INT32_MIN - 1900 does not fit the type.
    const Case cases[] = {
        {1990, 1990, 28},      {1800, 1900, 28}, {-4, 1900, 28},
        {INT32_MIN, 1900, 28}, {2024, 2023, 28}, {INT32_MAX, 2023, 28},
    };
    for (const Case& c : cases) {
        Birthday(c.stored, 2, 29);
        // Leaving the birthday page first makes the next call a fresh showing that reads the
        // values of this case.
        ShowPage(DrawPage::SelectLanguagePage);
        ShowPage(DrawPage::SelectBirthDayPage);
        EXPECT_EQ(Label(*Rows(year())[static_cast<size_t>(year().num()) + 1]), std::to_string(c.shown))
            << c.stored;
        EXPECT_EQ(Save::s_birthdayYear, c.shown) << c.stored;
        EXPECT_EQ(Save::s_birthdayDay, c.dayOf29February) << c.stored;
    }
}

TEST_F(DrumRollTest, EachRowPassingTheCentreTicksOnceAndShowingThePageDoesNot) {
    int ticks = 0;
    // Listening starts before the page is shown, so a tick caused by placing the lists on their
    // stored rows would be counted.
    engine().Get<engine::UIFeedback>().SetListener([&ticks](engine::UIFeedbackKind kind) {
        if (kind == engine::UIFeedbackKind::Tick) ++ticks;
    });
    ShowPage(DrawPage::SelectBirthDayPage);
    Step(5);
    EXPECT_EQ(ticks, 0);
    const int before = year().num();
    DragOn("SelectBirthDayPage/YearPicker", {0.0f, -120.0f}, 4);
    Simulate(3.0f);
    ASSERT_NE(year().num(), before);
    // Equality with the net distance means one tick per row passed: going from row 100 to row 95
    // must give five. A row crossed back and forth while settling would add extra ticks.
    EXPECT_EQ(ticks, std::abs(year().num() - before));
}

}  // namespace
}  // namespace wizardtest
