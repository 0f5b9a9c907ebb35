#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "framework/initial_settings/UserInitialSettingsStateDrumRoll.h"
#include "tests/framework/initial_settings/WizardTestSupport.h"

namespace wizardtest {
namespace {

namespace Keys = Tollvane::SaveKeys;

// On the 540 x 960 test screen a drum-roll row (50 units, drawn 1.6 times larger) is 40 pixels.
constexpr float kRowPixels = 50.0f * content::kDrumRollScale * 0.5f;

class WizardDragTest : public WizardFixture {
protected:
    WizardDragTest() { ProvideDoubles(); }

    // A slow drag that moves a list by rows rows (positive: towards later rows), held still at the
    // end so that it settles where it was left. The list follows the finger from the first step on
    // (where the drag begins), so the finger goes one step further.
    void DragRows(std::string_view picker, float rows) {
        constexpr int kSteps = 20;
        const float pixels = rows * kRowPixels * kSteps / (kSteps - 1);
        DragOn(picker, {0.0f, pixels}, kSteps, 30);
        Simulate(0.5f);
    }
};

TEST_F(WizardDragTest, AUnitedStatesUserPassesTheWholeWizardByFinger) {
    engine::LogCapture log;
    OpenWizard();
    engine::Ref<engine::GameObject> root(wizardRoot);

    TapOn("SelectCountryPage/UnitedStatesButton");
    TapOn("SelectCountryPage/NextButton");
    ASSERT_TRUE(ActiveInHierarchy("SelectUsStatePage"));

    // Next stays disabled on "Select"; a drag of five rows lands on California.
    TapOn("SelectUsStatePage/NextButton");
    ASSERT_TRUE(ActiveInHierarchy("SelectUsStatePage"));
    DragRows("SelectUsStatePage/StatePicker", 5.0f);
    EXPECT_EQ(Save::s_usStateNo, 5);
    EXPECT_THAT(log.lines(), testing::Contains("Set USState:5"));
    TapOn("SelectUsStatePage/NextButton");
    ASSERT_TRUE(ActiveInHierarchy("SelectBirthDayPage"));

    // 14 March 1995: the year list down by five rows, the month list up by two, the day list up
    // by thirteen.
    DragRows("SelectBirthDayPage/YearPicker", -5.0f);
    DragRows("SelectBirthDayPage/MonthPicker", 2.0f);
    DragRows("SelectBirthDayPage/DayPicker", 13.0f);
    EXPECT_EQ(Save::s_birthdayYear, 1995);
    EXPECT_EQ(Save::s_birthdayMonth, 3);
    EXPECT_EQ(Save::s_birthdayDay, 14);
    TapOn("SelectBirthDayPage/NextButton");

    ASSERT_TRUE(ActiveInHierarchy("AgreeTermsPage"));
    TapOn("AgreeTermsPage/AgreeButton");
    ASSERT_TRUE(ActiveInHierarchy("PrivacyPage_CCPA"));
    EXPECT_FALSE(store().HasKey(Keys::kCountry));
    TapOn("PrivacyPage_CCPA/ConfirmButton");

    EXPECT_FALSE(root);
    EXPECT_EQ(store().GetInt(Keys::kCountry), 42);
    EXPECT_EQ(store().GetInt(Keys::kUSState), 5);
    EXPECT_EQ(store().GetInt(Keys::kBirthdayYear), 1995);
    EXPECT_EQ(store().GetInt(Keys::kBirthdayMonth), 3);
    EXPECT_EQ(store().GetInt(Keys::kBirthdayDay), 14);
    EXPECT_EQ(store().GetInt(Keys::kAdvertisingStatus), 2);
    EXPECT_EQ(store().GetInt(Keys::kAgreementTermsNo), 1);
    EXPECT_TRUE(define().IsApproval());
}

TEST_F(WizardDragTest, AYoungUserIsDisallowedAndAFlickedListStillSettlesOnARow) {
    OpenWizard();
    TapOn("SelectCountryPage/UnitedStatesButton");
    TapOn("SelectCountryPage/NextButton");
    DragOn("SelectUsStatePage/StatePicker", {0.0f, 160.0f}, 3);  // a flick: it glides on
    Simulate(3.0f);
    EXPECT_GT(Save::s_usStateNo, 4);
    TapOn("SelectUsStatePage/NextButton");
    DragRows("SelectBirthDayPage/YearPicker", 12.0f);  // 2012
    EXPECT_EQ(Save::s_birthdayYear, 2012);
    TapOn("SelectBirthDayPage/NextButton");
    TapOn("AgreeTermsPage/AgreeButton");
    TapOn("PrivacyPage_CCPA/ConfirmButton");
    EXPECT_EQ(store().GetInt(Keys::kAdvertisingStatus, -1), 0);
    EXPECT_THAT(calls, testing::Not(testing::Contains("attribution Start")));
}

}  // namespace
}  // namespace wizardtest
