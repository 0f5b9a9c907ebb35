/*
 * Checks what finishing the wizard stores, starts and closes. A test sets the clock and the saved
 * answers, opens the wizard, chooses a country and calls FinishUserInitialSettings or presses the
 * confirm button. The finish derives the advertising status from the user's age and the installer
 * name, writes the answers to the preference store, starts attribution and ads if the status
 * allows it, then runs the callback and closes the wizard. Results are read from the static Save
 * fields, from the store or from a second store opened on the same path, and the doubles note the
 * started services in the shared list of calls.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/InstallerName.h"
#include "framework/initial_settings/ShownLanguage.h"
#include "framework/initial_settings/UserInitialSettingsCalendar.h"
#include "tests/framework/initial_settings/WizardTestSupport.h"

namespace wizardtest {
namespace {

using Status = Save::AdvertisingStatus;
using Tollvane::UserInitialSettingsCalendar;
namespace Keys = Tollvane::SaveKeys;

// The keys that must be absent from the store until the finish. A key the wizard newly stores
// belongs here as well, or an early write of it goes unnoticed.
const std::vector<std::string_view> kWizardKeys = {
    Keys::kLatestTermsDate, Keys::kAgreementTermsNo, Keys::kLanguage,
    Keys::kCountry,         Keys::kBirthdayYear,     Keys::kBirthdayMonth,
    Keys::kBirthdayDay,     Keys::kUSState,          Keys::kAdvertisingStatus,
};

class FinishTest : public WizardFixture {
protected:
    // The doubles are in place before a test body runs, so a finish reaches them and not the real
    // services.
    FinishTest() { ProvideDoubles(); }

    void Birthday(int year, int month, int day) {
        Save::s_birthdayYear = year;
        Save::s_birthdayMonth = month;
        Save::s_birthdayDay = day;
    }
    // Passes the wizard as a US user at the given local time.
    Status FinishAt(int64_t nowTicks) {
        SetNow(nowTicks);
        Manager& manager = OpenWizard();
        manager.PressUS();
        manager.FinishUserInitialSettings();
        // The step lets the closed wizard go before a looping test opens the next one.
        Step();
        return Save::s_advertisingStatus;
    }
};

TEST_F(FinishTest, AgeRuleCountsFromMidnightAndKnowsThe29thOfFebruary) {
    struct Case {
        const char* what;
        int year, month, day;
        int64_t now;
        Status expected;
    };
    // The two times around each birthday are one minute apart, so the status must turn at
    // midnight. Someone born on 29 February normally turns 16 in another leap year; 2084 + 16 =
    // 2100 is a century without one, so there the birthday counts from 1 March.
    const Case cases[] = {
        {"16th birthday today, at midnight", 2008, 6, 1, Ticks(2024, 6, 1, 0, 0), Status::OptIn},
        {"one day short of 16", 2008, 6, 2, Ticks(2024, 6, 1, 23, 59), Status::Disallowed},
        {"29 February, leap year, the day before", 2008, 2, 29, Ticks(2024, 2, 28, 23, 59),
         Status::Disallowed},
        {"29 February, leap year, on the day", 2008, 2, 29, Ticks(2024, 2, 29, 0, 0), Status::OptIn},
        {"29 February, 16 in a year without one, 28 February", 2084, 2, 29, Ticks(2100, 2, 28, 23, 59),
         Status::Disallowed},
        {"29 February, 16 in a year without one, 1 March", 2084, 2, 29, Ticks(2100, 3, 1, 0, 0),
         Status::OptIn},
        {"the stored default, 1 January 2000", 2000, 1, 1, Ticks(2024, 6, 1), Status::OptIn},
        {"ten years old", 2014, 3, 3, Ticks(2024, 6, 1), Status::Disallowed},
    };
    for (const Case& c : cases) {
        Birthday(c.year, c.month, c.day);
        EXPECT_EQ(FinishAt(c.now), c.expected) << c.what;
        // Disallowed is stored as 0, so the fallback of -1 tells a stored refusal from a key that
        // was not written.
        EXPECT_EQ(store().GetInt(Keys::kAdvertisingStatus, -1), static_cast<int32_t>(c.expected)) << c.what;
    }
}

TEST_F(FinishTest, AgeTurnsOnThe1stOfMarchInYearsWithout29February) {
    const engine::DateTime born{.year = 2008, .month = 2, .day = 29};
    // In 2025 the 29th is missing: late on 28 February the age is still 16, and it becomes 17 on 1
    // March. In the leap year 2028 it changes on the 29th itself, from 19 to 20.
    EXPECT_EQ(UserInitialSettingsCalendar::Age(born, {.year = 2025, .month = 2, .day = 28, .hour = 23}), 16);
    EXPECT_EQ(UserInitialSettingsCalendar::Age(born, {.year = 2025, .month = 3, .day = 1}), 17);
    EXPECT_EQ(UserInitialSettingsCalendar::Age(born, {.year = 2028, .month = 2, .day = 29}), 20);
    EXPECT_EQ(UserInitialSettingsCalendar::Age(born, {.year = 2028, .month = 2, .day = 28}), 19);
    // Stored numbers that are no date still give one.
    EXPECT_EQ(UserInitialSettingsCalendar::BirthDate(2023, 13, 40),
              (engine::DateTime{.year = 2023, .month = 12, .day = 31}));
    EXPECT_EQ(UserInitialSettingsCalendar::BirthDate(2023, 2, 0),
              (engine::DateTime{.year = 2023, .month = 2, .day = 1}));
}

TEST_F(FinishTest, AnInstallerNameWithDevDisallowsAdvertising) {
    struct Case {
        std::string installer;
        Status expected;
    };
    // The match is a case-sensitive search anywhere in the name: "devtools" contains "dev", but
    // "Developer" does not. The birthday stays at the default of 2000, an age of 24, so the
    // installer name alone decides.
    for (const Case& c :
         {Case{"com.example.devtools", Status::Disallowed}, Case{"dev", Status::Disallowed},
          Case{"com.example.Developer", Status::OptIn}, Case{"com.android.vending", Status::OptIn}}) {
        engine().Provide(std::make_unique<engine::InstallerName>(c.installer));
        EXPECT_EQ(FinishAt(Ticks(2024, 6, 1)), c.expected) << c.installer;
    }
}

TEST_F(FinishTest, WithoutAnInstallerNameAdvertisingFollowsTheAge) {
    EXPECT_EQ(FinishAt(Ticks(2024, 6, 1)), Status::OptIn);
}

TEST_F(FinishTest, TheStoreHoldsNothingBeforeTheFinishAndEverythingAfterInOneSave) {
    SetNow(Ticks(2024, 6, 1, 9, 30));
    Manager& manager = OpenWizard();
    manager.PressUS();
    Birthday(1990, 7, 14);
    Save::s_usStateNo = 5;
    // Moves on to the last page without finishing, to show that answers given on the way stay in
    // the Save fields and do not reach the store.
    manager.OpenAnotherPage(static_cast<int32_t>(DrawPage::PrivacyPage_CCPA));
    Step(3);
    for (std::string_view key : kWizardKeys) EXPECT_FALSE(store().HasKey(key)) << key;
    EXPECT_FALSE(store().hasPendingWrites());

    manager.FinishUserInitialSettings();

    EXPECT_FALSE(store().hasPendingWrites());
    // A second store on the same path sees only what was written out, so values held just in the
    // first store's memory would fail here.
    engine::PreferenceStore reopened(data.path());  // what the next launch reads
    // The text can match only if the clock gives the same time here as during the finish, which is
    // why the test sets it.
    EXPECT_EQ(reopened.GetString(Keys::kLatestTermsDate), engine::TickText(clock().EncodeNowLocal()));
    EXPECT_EQ(reopened.GetInt(Keys::kAgreementTermsNo), 1);
    EXPECT_EQ(reopened.GetInt(Keys::kLanguage), 1);
    // PressUS chose the country, which is stored as 42. The status 2 further down is OptIn, since
    // a user born in 1990 is over 16.
    EXPECT_EQ(reopened.GetInt(Keys::kCountry), 42);
    EXPECT_EQ(reopened.GetInt(Keys::kBirthdayYear), 1990);
    EXPECT_EQ(reopened.GetInt(Keys::kBirthdayMonth), 7);
    EXPECT_EQ(reopened.GetInt(Keys::kBirthdayDay), 14);
    EXPECT_EQ(reopened.GetInt(Keys::kUSState), 5);
    EXPECT_EQ(reopened.GetInt(Keys::kAdvertisingStatus), 2);
}

TEST_F(FinishTest, ARunLanguageIsShownButTheFinishStoresTheLanguageThePlayerHad) {
    Save::s_language = 10;  // Dutch, from an earlier choice
    // The run language overrides what is shown without touching Save::s_language. Storing the
    // shown value would replace the player's 10 with 0.
    Tollvane::ShownLanguage::SetRunLanguage(0);
    Manager& manager = OpenWizard();
    EXPECT_EQ(Tollvane::ShownLanguage::Current(), 0);
    manager.PressUS();
    manager.FinishUserInitialSettings();
    // The run language is static, so it is cleared before the checks and cannot leak into another
    // test.
    Tollvane::ShownLanguage::Reset();
    EXPECT_EQ(Save::s_language, 10);
    EXPECT_EQ(engine::PreferenceStore(data.path()).GetInt(Keys::kLanguage), 10);
}

TEST_F(FinishTest, TheTermsDateIsTheLocalTimeAsNegativeTickText) {
    SetNow(Ticks(2024, 6, 1, 9, 30));
    // With two hours of offset, 9:30 on the clock is 11:30 local time. Decoding must give 11:30
    // back, so the text has to carry the local time and not the UTC one.
    clock().SetFixedUtcOffset(2 * 3600);
    Manager& manager = OpenWizard();
    manager.PressOther();
    manager.FinishUserInitialSettings();
    ASSERT_FALSE(Save::s_latestTermsDate.empty());
    EXPECT_EQ(Save::s_latestTermsDate.front(), '-');
    const std::optional<int64_t> value = engine::ParseTickText(Save::s_latestTermsDate);
    ASSERT_TRUE(value);
    const std::optional<engine::LocalDateTime> local = clock().DecodeToLocal(*value);
    ASSERT_TRUE(local);
    EXPECT_EQ(local->dateTime,
              (engine::DateTime{.year = 2024, .month = 6, .day = 1, .hour = 11, .minute = 30}));
}

TEST_F(FinishTest, ASecondPassReplacesOptOutAndAgreesToTheNewTerms) {
    nlohmann::json define = frameworktest::TestDefineJson();
    define["agreementTermsNo"] = 2;
    WriteDefine(define);
    // Drops the definition already loaded, so that the one just written, with terms number 2, is
    // used. The earlier agreement to number 1 then no longer counts as approval.
    Tollvane::TollvaneDefine::Reset();
    Agree(Status::OptOut, 1);
    EXPECT_FALSE(this->define().IsApproval());

    Manager& manager = OpenWizard();
    manager.PressOther();
    manager.FinishUserInitialSettings();

    EXPECT_EQ(Save::s_advertisingStatus, Status::OptIn);
    EXPECT_EQ(store().GetInt(Keys::kAdvertisingStatus), 2);
    EXPECT_EQ(store().GetInt(Keys::kAgreementTermsNo), 2);
    EXPECT_TRUE(this->define().IsApproval());
}

TEST_F(FinishTest, FinishingStartsAttributionAndAdsThenClosesWithTheCallback) {
    int finished = 0;
    Manager& manager = OpenWizard([&finished] { ++finished; });
    // The reference turns false once the object is destroyed, which a plain pointer could not
    // show.
    engine::Ref<engine::GameObject> root(wizardRoot);
    manager.PressOther();
    manager.FinishUserInitialSettings();
    EXPECT_TRUE(Tollvane::TollvaneDefine::isAdvInit());
    // Compared as a subset, so neither the order nor additional calls matter.
    EXPECT_THAT(calls, testing::IsSupersetOf({"attribution Start", "ads Initialize"}));
    EXPECT_EQ(finished, 1);
    Step();
    EXPECT_FALSE(root);
}

TEST_F(FinishTest, ADoubleTapOnConfirmFinishesOnce) {
    int finished = 0;
    OpenWizard([&finished] { ++finished; });
    TapOn("SelectCountryPage/OtherCountriesButton");
    TapOn("SelectCountryPage/NextButton");
    TapOn("AgreeTermsPage/AgreeButton");
    auto& confirm = Get<engine::Button>("PrivacyPage_Other/ConfirmButton");
    // Pressed directly and without a step in between, so the button still exists for the second
    // press. Only a guard against finishing twice keeps the callback count at 1 and the stored 7
    // in place.
    confirm.Press();
    store().SetInt(Keys::kAdvertisingStatus, 7);  // a later writer's value survives a second press
    confirm.Press();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(store().GetInt(Keys::kAdvertisingStatus), 7);
}

TEST_F(FinishTest, TheConfirmButtonFinishesADisallowedUserWithoutStartingAnything) {
    engine().Provide(std::make_unique<engine::InstallerName>("devbuild"));
    OpenWizard();
    engine::Ref<engine::GameObject> root(wizardRoot);
    TapOn("SelectCountryPage/OtherCountriesButton");
    TapOn("SelectCountryPage/NextButton");
    TapOn("AgreeTermsPage/AgreeButton");
    TapOn("PrivacyPage_Other/ConfirmButton");
    EXPECT_EQ(store().GetInt(Keys::kAdvertisingStatus, -1), 0);
    // The flag is set for a disallowed user too, so it says that this stage was passed and not
    // that a service was started. The list of calls is what shows that nothing ran.
    EXPECT_TRUE(Tollvane::TollvaneDefine::isAdvInit());
    EXPECT_THAT(calls, testing::Not(testing::Contains("attribution Start")));
    EXPECT_THAT(calls, testing::Not(testing::Contains("ads Initialize")));
    EXPECT_FALSE(root);
}

}  // namespace
}  // namespace wizardtest
