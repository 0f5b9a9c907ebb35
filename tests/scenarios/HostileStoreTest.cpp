// Stored values no step of the game would write (out of range, of the wrong type, absurdly long)
// through every screen: the splash, the title, the settings menu and its pages, the first-run wizard
// on the path with the pickers, and a stage. Nothing may crash, and the game must reach play.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <variant>

#include "app/CommonSettingsSaveData.h"
#include "app/WorkZephra.h"
#include "content/Content.h"
#include "content/MenuContent.h"
#include "engine/platform/Clock.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "framework/initial_settings/UserInitialSettingsDefine.h"
#include "framework/initial_settings/UserInitialSettingsStateDrumRoll.h"
#include "tests/game/flow/GameSceneFixture.h"
#include "tools/autoplay/Autoplay.h"

namespace flowtest {
namespace {

using StoredValue = std::variant<int32_t, std::string>;
using StoredValues = std::vector<std::pair<std::string, StoredValue>>;

// Each key here takes an integer in the game. Everywhere() gives them all one number, and the
// WrongTypes store puts a text under each, so a new integer preference added here is covered by
// both.
const std::vector<std::string> kIntegerKeys = {
    "AgreementTermsNo", "Language",       "Country",           "BirthdayYear", "BirthdayMonth",
    "BirthdayDay",      "USState",        "AdvertisingStatus", "IsSound",      "IsVibration",
    "IsCreateUserId",   "IsTutorialComp", "StageNo",           "BestRescued1"};

// Every integer key at the same value, the texts at their own.
StoredValues Everywhere(int32_t value, std::string text) {
    // LatestTermsDate and AdId hold texts, so the number goes only to the integer keys.
    StoredValues values;
    for (const std::string& key : kIntegerKeys) values.emplace_back(key, value);
    values.emplace_back("LatestTermsDate", text);
    values.emplace_back("AdId", text);
    return values;
}

// One set of stored values. The name becomes part of a gtest parameter name, so it must be unique
// and hold only letters, digits or underscores.
struct HostileStore {
    const char* name;
    StoredValues values;
};

// The two texts of AllLowest and AllHighest are the ends of the 64-bit range, and the one of
// AllLarge is past it. The AdId of OddTexts is 100,004 bytes: 100,000 letters, a zero byte, a
// newline and the bytes 1 and 255. The zero byte is built as its own std::string because a plain
// literal would be cut off there.
std::vector<HostileStore> HostileStores() {
    StoredValues wrongTypes;
    for (const std::string& key : kIntegerKeys) wrongTypes.emplace_back(key, std::string("twelve"));
    wrongTypes.emplace_back("LatestTermsDate", 5);
    wrongTypes.emplace_back("AdId", 7);
    return {
        {"NamedOnes",
         {{"Country", 9999},
          {"BirthdayMonth", 13},
          {"Language", -1},
          {"StageNo", -5},
          {"BirthdayDay", 32},
          {"USState", 9999},
          {"AdvertisingStatus", 3}}},
        {"AllMinusOne", Everywhere(-1, "-")},
        {"AllZero", Everywhere(0, "")},
        {"AllLarge", Everywhere(9999, "99999999999999999999999999")},
        {"AllLowest", Everywhere(INT32_MIN, "-9223372036854775808")},
        {"AllHighest", Everywhere(INT32_MAX, "9223372036854775807")},
        {"WrongTypes", wrongTypes},
        {"OddTexts",
         {{"LatestTermsDate", std::string("'; DROP TABLE preferences; --")},
          {"AdId", std::string(100'000, 'x') + std::string(1, '\0') + "\n\x01\xff"},
          {"StageNo", 2}}},
    };
}

// CaseName() uses these values as indexes into its list of names, so the order must match there.
// AsStored leaves AgreementTermsNo as the store's own values set it.
enum class Agreement { Agreed, NotAgreed, AsStored };

// One gtest parameter: a store, and what is done to its agreement after it is written.
struct Case {
    HostileStore store;
    Agreement agreement;
};

// Names the case in test listings (the values themselves would be bytes).
void PrintTo(const Case& hostile, std::ostream* out) {
    *out << hostile.store.name;
}

class HostileStoreScreens : public GameSceneFixture, public ::testing::WithParamInterface<Case> {
protected:
    // Has to run before the launch scene is loaded, so that the game meets these values at
    // start-up.
    void WriteStore() {
        for (const auto& [key, value] : GetParam().store.values) {
            // get_if gives null when the variant holds a text, so the std::get in the other branch
            // cannot throw.
            if (const int32_t* number = std::get_if<int32_t>(&value)) {
                store().SetInt(key, *number);
            } else {
                store().SetString(key, std::get<std::string>(value));
            }
        }
        // Comes after the loop so that it wins over the store's own entry. AllMinusOne writes -1
        // first; Agreed then replaces it with 1, and NotAgreed removes the key, which gives two
        // different paths from one store.
        if (GetParam().agreement == Agreement::Agreed) store().SetInt("AgreementTermsNo", 1);
        if (GetParam().agreement == Agreement::NotAgreed) store().DeleteKey("AgreementTermsNo");
        ASSERT_TRUE(store().Save());
    }
    // Returns false without tapping or running a frame when the control is not shown. Callers
    // ignore the result for optional controls and assert it for required ones. The frames after
    // the tap let the screen react before the next lookup.
    bool TapIfShown(std::string_view name, int frames = 20) {
        if (!Shown(name)) return false;
        Tap(name);
        Step(frames);
        return true;
    }
    // Every page of the settings menu, each control once.
    void TourMenu() {
        ASSERT_TRUE(Shown(content::kRegulationUIManager));
        TapIfShown("SoundToggle");
        TapIfShown("VibrationToggle");
        ASSERT_TRUE(TapIfShown("LegalButton")) << "the legal page shows the stored agreement date";
        {
            for (const char* page : {"TermsOfUseButton", "AddendumButton", "LicensesButton"}) {
                TapIfShown(page);
                TapIfShown("CloseButton");
                // The menu's own close button goes by the same name as a page's, so the tap above
                // may have closed the whole menu. Nothing is left to tour then.
                if (!Shown(content::kRegulationUIManager)) return;
            }
            TapIfShown("BackButton");
        }
        if (TapIfShown("PrivacySettingButton")) {
            TapIfShown("CopyButton");
            TapIfShown("OptInToggle");
            // The second tap works the toggle in the other direction too.
            TapIfShown("OptInToggle");
            TapIfShown("BackButton");
        }
        TapIfShown("CloseButton");
    }
    // The wizard's United States path, through the state and birthday pickers.
    void PassWizardAsUsResident() {
        TapWizard("SelectCountryPage/UnitedStatesButton");
        TapWizard("SelectCountryPage/NextButton");
        // No state chosen yet (none stored, or a number that names none): choose the fifth.
        if (!Get<engine::Button>("SelectUsStatePage/NextButton").interactable()) {
            auto& picker = Get<Tollvane::UserInitialSettingsStateDrumRoll>("SelectUsStatePage/StatePicker");
            // Position 1 is the top of the list and 0 the bottom, so the fifth step down is 5/max
            // below 1: with a max() of 50 that would be 0.9. The 5.0f keeps the division from
            // being done in integers.
            picker.scrollRect()->SetVerticalNormalizedPosition(1.0f - 5.0f / picker.max());
            TapWizard("SelectUsStatePage/StatePicker");
        }
        TapWizard("SelectUsStatePage/NextButton");
        TapWizard("SelectBirthDayPage/NextButton");
        TapWizard("AgreeTermsPage/AgreeButton");
        TapWizard("PrivacyPage_CCPA/ConfirmButton");
        // Gives the wizard time to close before the caller checks that it is gone.
        Step(60);
    }
};

TEST_P(HostileStoreScreens, EveryScreenCopesAndTheGameReachesPlay) {
    WriteStore();
    engine().scenes().LoadSceneNow(content::kLaunchScene);
    ASSERT_TRUE(RunUntil([this] { return Shown("TitleButton"); }, 10.0f));
    // Asks the game instead of the test parameter, because under AsStored only the game can tell
    // whether the stored number counts as agreement.
    const bool agreed = Tollvane::TollvaneDefine::instance().IsApproval();
    if (agreed) {
        ASSERT_TRUE(TapIfShown("SystemButton"));
        TourMenu();
        ASSERT_FALSE(Shown(content::kRegulationUIManager));
    }
    Tap("TitleButton");
    Step(30);
    if (!agreed) {
        ASSERT_TRUE(Shown(content::kUserInitialSettings));
        PassWizardAsUsResident();
        ASSERT_FALSE(Shown(content::kUserInitialSettings));
        // What the pickers let through is a real date and a real state.
        const engine::PreferenceStore reopened(data.path());
        // The defaults of -1 here and below lie outside what is accepted, so a missing key fails
        // as well. NamedOnes began with country 9999, month 13 and day 32, which the wizard must
        // have replaced.
        EXPECT_EQ(reopened.GetInt("Country", -1), 42);
        EXPECT_THAT(reopened.GetInt("BirthdayMonth", -1), testing::AllOf(testing::Ge(1), testing::Le(12)));
        EXPECT_THAT(reopened.GetInt("BirthdayDay", -1), testing::AllOf(testing::Ge(1), testing::Le(31)));
        // The year comes from the engine's clock, and the latest birth year accepted is the one
        // before it: 2025 when the clock says 2026.
        const int lastYear = engine().Get<engine::Clock>().Now().dateTime.year - 1;
        EXPECT_THAT(reopened.GetInt("BirthdayYear", -1),
                    testing::AllOf(testing::Ge(1900), testing::Le(lastYear)));
        // The highest index into the list of names. Index 0 is refused by the lower bound of 1.
        const int lastState =
            static_cast<int>(Tollvane::UserInitialSettingsDefine::instance().usStateNames().size()) - 1;
        EXPECT_THAT(reopened.GetInt("USState", -1), testing::AllOf(testing::Ge(1), testing::Le(lastState)));
    }
    // Taken before the bot plays, as the number to compare the saved one with.
    const int32_t stageBefore = Zephra::WorkZephra::stageNo();
    autoplay::Autoplay::Options options;
    options.stages = 1;
    options.onStage = [](const autoplay::StageResult&) {};
    // The engine takes ownership of the bot; the reference is kept to ask for its results.
    auto& bot = engine().Provide(std::make_unique<autoplay::Autoplay>(engine(), std::move(options)));
    ASSERT_TRUE(RunUntil([&bot] { return bot.done(); }, 140.0f));
    // One result is required whether the stage was cleared or lost: the point is that play was
    // reached and ended.
    EXPECT_EQ(bot.results().size(), 1u);
    // The stage number only grows, also from the largest one.
    if (bot.allCleared()) {
        // Read back from the data folder. When the stage number starts at 2147483647 it has no
        // room to grow, and a wrapped, negative number would fail here.
        EXPECT_GE(engine::PreferenceStore(data.path()).GetInt("StageNo", -1), stageBefore);
    }
}

// Eight stores with two agreements each, and one store of its own: 17 cases.
std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const HostileStore& store : HostileStores()) {
        cases.push_back({store, Agreement::Agreed});
        cases.push_back({store, Agreement::NotAgreed});
    }
    // Keeps its own agreement number, the largest one. The key BestRescued2147483648 carries
    // INT32_MAX + 1, the number that follows the stored StageNo, and holds a negative count.
    cases.push_back(
        {{"AgreedAtTheHighest",
          {{"AgreementTermsNo", INT32_MAX}, {"StageNo", INT32_MAX}, {"BestRescued2147483648", -3}}},
         Agreement::AsStored});
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    // In the order of Agreement. The suffix keeps the two cases of a store apart, as in
    // NamedOnes_Agreed and NamedOnes_NotAgreed.
    const char* agreement[] = {"Agreed", "NotAgreed", "AsStored"};
    return std::string(info.param.store.name) + "_" + agreement[static_cast<int>(info.param.agreement)];
}

INSTANTIATE_TEST_SUITE_P(Stores, HostileStoreScreens, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
}  // namespace flowtest
