/*
 * Exercises the two static holders of saved values, CommonSettingsSaveData and WorkZephra, against
 * a real preference store on disk. A test writes raw values to the store, runs the loads and
 * compares the holders' fields; Relaunch stands for quitting and starting again, keeping the
 * folder but replacing the engine and resetting the holders. Three states recur: the initial
 * values before a load, the defaults a load gives for absent keys, and the stored values. Loading
 * is expected to leave the store as it was, even where a stored value is rejected or replaced in
 * memory.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/CommonSettingsSaveData.h"
#include "app/WorkZephra.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/prefs/PreferenceStore.h"

namespace {

using Tollvane::CommonSettingsSaveData;
using Zephra::WorkZephra;
using Status = CommonSettingsSaveData::AdvertisingStatus;
namespace Keys = Tollvane::SaveKeys;

// The keys that a fresh install must leave absent. A new saved setting has to be added here, or a
// load that writes its default would go unnoticed.
const std::string_view kAllKeys[] = {
    Keys::kLatestTermsDate,   Keys::kAgreementTermsNo,
    Keys::kLanguage,          Keys::kCountry,
    Keys::kBirthdayYear,      Keys::kBirthdayMonth,
    Keys::kBirthdayDay,       Keys::kUSState,
    Keys::kAdvertisingStatus, Keys::kIsSound,
    Keys::kIsVibration,       Keys::kIsCreateUserId,
    Keys::kIsTutorialComp,    Keys::kAdId,
    WorkZephra::kStageNoKey,
};

// A launch: an engine with a file-backed store in a temporary data folder, and the holders at
// their static initial values.
class SavedSettingsTest : public ::testing::Test {
protected:
    SavedSettingsTest() {
        engine::Log::SetConsoleEnabled(false);
        Relaunch();
    }
    ~SavedSettingsTest() override {
        CommonSettingsSaveData::Reset();
        WorkZephra::Reset();
    }

    // Ends this "run" and starts the next one on the same data folder.
    void Relaunch() {
        // The old engine and its store go before the new store opens the same folder, so two
        // stores never share it. References from store() taken before this call dangle afterwards.
        m_engine.reset();
        m_engine = std::make_unique<engine::Engine>();
        m_engine->Provide(std::make_unique<engine::PreferenceStore>(m_folder.path()));
        // Static fields survive the engine, so without these resets values of the previous run
        // would pass for loaded ones.
        CommonSettingsSaveData::Reset();
        WorkZephra::Reset();
    }
    engine::PreferenceStore& store() { return m_engine->Get<engine::PreferenceStore>(); }
    void LoadAsTheSplashDoes() {
        WorkZephra::LoadSaveData();
        CommonSettingsSaveData::LoadSaveData();
    }

    // Declared before m_engine so that it is destroyed after it: the store must not outlive its
    // folder.
    engine::TemporaryFolder m_folder;
    std::unique_ptr<engine::Engine> m_engine;
};

TEST_F(SavedSettingsTest, FreshInstallLoadsEveryDefaultAndWritesNothing) {
    LoadAsTheSplashDoes();

    EXPECT_EQ(WorkZephra::stageNo(), 0);
    EXPECT_EQ(CommonSettingsSaveData::s_latestTermsDate, "630822816000000000");
    EXPECT_EQ(CommonSettingsSaveData::s_agreementTermsNo, 0);
    EXPECT_EQ(CommonSettingsSaveData::s_language, 1);
    EXPECT_EQ(CommonSettingsSaveData::s_countryNo, 0);
    EXPECT_EQ(CommonSettingsSaveData::s_birthdayYear, 2000);
    EXPECT_EQ(CommonSettingsSaveData::s_birthdayMonth, 1);
    EXPECT_EQ(CommonSettingsSaveData::s_birthdayDay, 1);
    EXPECT_EQ(CommonSettingsSaveData::s_usStateNo, 0);
    EXPECT_EQ(CommonSettingsSaveData::s_advertisingStatus, Status::Disallowed);
    EXPECT_TRUE(CommonSettingsSaveData::s_isSound);
    EXPECT_TRUE(CommonSettingsSaveData::s_isVibration);
    EXPECT_FALSE(CommonSettingsSaveData::s_isCreateUserId);
    EXPECT_FALSE(CommonSettingsSaveData::s_isTutorialComp);
    EXPECT_EQ(CommonSettingsSaveData::s_adId, "");

    EXPECT_FALSE(store().hasPendingWrites());
    // A new store on the same folder shows what reached the disk, not just what the old one held
    // in memory.
    Relaunch();
    for (std::string_view key : kAllKeys) EXPECT_FALSE(store().HasKey(key)) << key;
}

// The country has two different fallbacks: 221 as the static initial value and 0 when a load finds
// no key. Code that reads it before the load therefore sees another country than code that reads
// it after.
TEST_F(SavedSettingsTest, CountryIsOtherCountriesUntilTheLoadAndJapanAfterALoadWithNoCountry) {
    EXPECT_EQ(CommonSettingsSaveData::s_countryNo, 221);
    CommonSettingsSaveData::LoadSaveData();
    EXPECT_EQ(CommonSettingsSaveData::s_countryNo, 0);
}

TEST_F(SavedSettingsTest, StaticInitialValuesHoldBeforeTheLoad) {
    // Empty until a load, which puts the default tick text in its place; the remaining fields
    // checked here start with the same value that a load without keys gives.
    EXPECT_EQ(CommonSettingsSaveData::s_latestTermsDate, "");
    EXPECT_EQ(CommonSettingsSaveData::s_language, 1);
    EXPECT_EQ(CommonSettingsSaveData::s_birthdayYear, 2000);
    EXPECT_EQ(CommonSettingsSaveData::s_advertisingStatus, Status::Disallowed);
    EXPECT_TRUE(CommonSettingsSaveData::s_isSound);
    EXPECT_FALSE(CommonSettingsSaveData::s_isTutorialComp);
    EXPECT_EQ(WorkZephra::stageNo(), 0);
}

// Each stored value differs from both the initial value and the load default of its field, so a
// field that the load skips, or reads from the wrong key, shows up. For instance language is
// stored as 0 against a default of 1, and sound as 0 against true.
TEST_F(SavedSettingsTest, StoredValuesReplaceEveryFieldAfterARelaunch) {
    engine::PreferenceStore& prefs = store();
    prefs.SetString(Keys::kLatestTermsDate, "-8585000000000000000");
    prefs.SetInt(Keys::kAgreementTermsNo, 3);
    prefs.SetInt(Keys::kLanguage, 0);
    prefs.SetInt(Keys::kCountry, 42);
    prefs.SetInt(Keys::kBirthdayYear, 1990);
    prefs.SetInt(Keys::kBirthdayMonth, 12);
    prefs.SetInt(Keys::kBirthdayDay, 31);
    prefs.SetInt(Keys::kUSState, 5);
    prefs.SetInt(Keys::kAdvertisingStatus, 1);
    prefs.SetInt(Keys::kIsSound, 0);
    prefs.SetInt(Keys::kIsVibration, 0);
    prefs.SetInt(Keys::kIsCreateUserId, 1);
    prefs.SetInt(Keys::kIsTutorialComp, 1);
    prefs.SetString(Keys::kAdId, "device-123");
    prefs.SetInt(WorkZephra::kStageNoKey, 12);
    ASSERT_TRUE(prefs.Save());

    // From here prefs is no longer valid: it referred to the store of the engine that is replaced.
    Relaunch();
    LoadAsTheSplashDoes();
    EXPECT_EQ(WorkZephra::stageNo(), 12);
    EXPECT_EQ(CommonSettingsSaveData::s_latestTermsDate, "-8585000000000000000");
    EXPECT_EQ(CommonSettingsSaveData::s_agreementTermsNo, 3);
    EXPECT_EQ(CommonSettingsSaveData::s_language, 0);
    EXPECT_EQ(CommonSettingsSaveData::s_countryNo, 42);
    EXPECT_EQ(CommonSettingsSaveData::s_birthdayYear, 1990);
    EXPECT_EQ(CommonSettingsSaveData::s_birthdayMonth, 12);
    EXPECT_EQ(CommonSettingsSaveData::s_birthdayDay, 31);
    EXPECT_EQ(CommonSettingsSaveData::s_usStateNo, 5);
    EXPECT_EQ(CommonSettingsSaveData::s_advertisingStatus, Status::OptOut);
    EXPECT_FALSE(CommonSettingsSaveData::s_isSound);
    EXPECT_FALSE(CommonSettingsSaveData::s_isVibration);
    EXPECT_TRUE(CommonSettingsSaveData::s_isCreateUserId);
    EXPECT_TRUE(CommonSettingsSaveData::s_isTutorialComp);
    EXPECT_EQ(CommonSettingsSaveData::s_adId, "device-123");
}

// One integer as found in the store, and the bool that all four flags must load from it.
struct StoredBool {
    int32_t stored;
    bool loaded;
};

class SavedBoolTest : public SavedSettingsTest, public ::testing::WithParamInterface<StoredBool> {};

TEST_P(SavedBoolTest, AnyValueButZeroReadsTrue) {
    // The same integer goes under all four flags because their defaults differ: sound and
    // vibration fall back to true, the other two to false. A 0 thus proves itself on the first
    // pair and a non-zero value on the second.
    for (std::string_view key :
         {Keys::kIsSound, Keys::kIsVibration, Keys::kIsCreateUserId, Keys::kIsTutorialComp}) {
        store().SetInt(key, GetParam().stored);
    }
    CommonSettingsSaveData::LoadSaveData();
    EXPECT_EQ(CommonSettingsSaveData::s_isSound, GetParam().loaded);
    EXPECT_EQ(CommonSettingsSaveData::s_isVibration, GetParam().loaded);
    EXPECT_EQ(CommonSettingsSaveData::s_isCreateUserId, GetParam().loaded);
    EXPECT_EQ(CommonSettingsSaveData::s_isTutorialComp, GetParam().loaded);
}

// 5 and -1 rule out a comparison with 1 and a test for positive numbers.
INSTANTIATE_TEST_SUITE_P(Values, SavedBoolTest,
                         ::testing::Values(StoredBool{5, true}, StoredBool{0, false}, StoredBool{1, true},
                                           StoredBool{-1, true}));

// Only 1 and 2 grant anything. Numbers outside the enum fall back to Disallowed instead of being
// cast, and since 3 is loaded right after 2, an OptIn left over from the previous round would
// fail.
TEST_F(SavedSettingsTest, UnknownAdvertisingStatusAllowsNothing) {
    const std::pair<int32_t, Status> cases[] = {{0, Status::Disallowed},
                                                {1, Status::OptOut},
                                                {2, Status::OptIn},
                                                {3, Status::Disallowed},
                                                {-1, Status::Disallowed}};
    for (const auto& [stored, expected] : cases) {
        store().SetInt(Keys::kAdvertisingStatus, stored);
        CommonSettingsSaveData::LoadSaveData();
        EXPECT_EQ(CommonSettingsSaveData::s_advertisingStatus, expected) << stored;
    }
}

TEST_F(SavedSettingsTest, DefaultTermsDateIsPositiveUnspecifiedText) {
    const std::string text = CommonSettingsSaveData::DefaultLatestTermsDate();
    EXPECT_EQ(text, "630822816000000000");
    const std::optional<engine::TickValue> decoded = engine::DecodeTicks(*engine::ParseTickText(text));
    // Stops the test before decoded is dereferenced below if the text does not decode.
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->kind, engine::DateTimeKind::Unspecified);
}

TEST_F(SavedSettingsTest, LocalTermsDateWrittenNowIsNegativeAndDecodesToTheSameLocalTime) {
    engine::Clock& clock = m_engine->Get<engine::Clock>();
    // Seven hours behind UTC, -25200 seconds, so the result does not depend on the time zone of
    // the machine that runs the test.
    clock.SetFixedUtcOffset(-7 * 3'600);
    const int64_t now = clock.UtcNowTicks();
    // Freezes the clock, so that the encoded text and writtenAt below come from the same instant.
    clock.SetFixedNow(now);
    // As the wizard's finish writes it.
    store().SetString(Keys::kLatestTermsDate, engine::TickText(clock.EncodeNowLocal()));
    ASSERT_TRUE(store().Save());
    // Taken before Relaunch, which destroys the engine and with it the clock that the reference
    // points to.
    const engine::LocalDateTime writtenAt = clock.Now();

    Relaunch();
    CommonSettingsSaveData::LoadSaveData();
    const std::string& text = CommonSettingsSaveData::s_latestTermsDate;
    ASSERT_FALSE(text.empty());
    // The sign is what tells a local time from the default text, which is positive and of
    // unspecified kind.
    EXPECT_EQ(text.front(), '-');
    // Gets only the offset, not the frozen time: decoding depends on the stored ticks and the
    // zone, not on the current moment.
    engine::Clock readingClock;
    readingClock.SetFixedUtcOffset(-7 * 3'600);
    EXPECT_EQ(readingClock.DecodeToLocal(*engine::ParseTickText(text)), writtenAt);
}

// The types are swapped on purpose. The text "42" is not parsed into a number, so the country is
// 0, and the number 7 is not turned into text, so the id is empty.
TEST_F(SavedSettingsTest, StoredTextUnderAnIntegerKeyReadsAsItsDefault) {
    store().SetString(Keys::kCountry, "42");
    store().SetInt(Keys::kAdId, 7);
    CommonSettingsSaveData::LoadSaveData();
    EXPECT_EQ(CommonSettingsSaveData::s_countryNo, 0);
    EXPECT_EQ(CommonSettingsSaveData::s_adId, "");
}

TEST_F(SavedSettingsTest, StageNumberLoadsWithoutWritingAndIsSetInMemory) {
    WorkZephra::LoadSaveData();
    EXPECT_EQ(WorkZephra::stageNo(), 0);
    EXPECT_FALSE(store().HasKey(WorkZephra::kStageNoKey));
    // The overload with an argument sets the value in memory only; the store learns nothing of it,
    // as the pending-writes check below shows.
    WorkZephra::stageNo(WorkZephra::stageNo() + 1);
    EXPECT_EQ(WorkZephra::stageNo(), 1);
    EXPECT_FALSE(store().hasPendingWrites());  // only the clear's writer stores it

    store().SetInt(WorkZephra::kStageNoKey, 250);  // past any catalogue: kept as it is
    // No Save is needed in between: the load sees values that have been set but not yet written.
    WorkZephra::LoadSaveData();
    EXPECT_EQ(WorkZephra::stageNo(), 250);
}

// The limit is 32 characters, inclusive. A longer id is dropped whole, not cut to 32, and the load
// must put an empty string over the id of the case before: after the 5-character id, the
// 33-character one leaves "" and not "fffff".
TEST_F(SavedSettingsTest, AnAttributionIdLongerThanARealOneLoadsAsAbsentAndStaysInTheStore) {
    struct Case {
        size_t length;
        bool loaded;
    };
    const Case cases[] = {{32, true}, {5, true}, {33, false}, {1'000'000, false}};
    for (const Case& c : cases) {
        const std::string stored(c.length, 'f');
        store().SetString(Keys::kAdId, stored);
        ASSERT_TRUE(store().Save());
        CommonSettingsSaveData::LoadSaveData();
        EXPECT_EQ(CommonSettingsSaveData::s_adId, c.loaded ? stored : std::string()) << c.length;
        // Dropping the id happens in memory only; the stored text keeps its full length.
        EXPECT_EQ(store().GetString(Keys::kAdId, ""), stored);
    }
}

// Negative numbers are raised to 0 in memory, from -1 down to INT32_MIN, while 0 and above pass
// unchanged up to INT32_MAX. The store keeps the negative number, and the load leaves no write
// pending.
TEST_F(SavedSettingsTest, ANegativeStageNumberLoadsAsTheFirstStageAndStaysInTheStore) {
    const std::pair<int32_t, int32_t> cases[] = {{-1, 0}, {-4, 0}, {INT32_MIN, 0},
                                                 {0, 0},  {1, 1},  {INT32_MAX, INT32_MAX}};
    for (const auto& [stored, loaded] : cases) {
        store().SetInt(WorkZephra::kStageNoKey, stored);
        ASSERT_TRUE(store().Save());
        WorkZephra::LoadSaveData();
        EXPECT_EQ(WorkZephra::stageNo(), loaded) << stored;
        EXPECT_EQ(store().GetInt(WorkZephra::kStageNoKey, 0), stored);
        EXPECT_FALSE(store().hasPendingWrites());
    }
}

TEST_F(SavedSettingsTest, ResetRestoresTheStaticInitialValues) {
    // The load moves the country from 221 to 0 and the date from empty to its default, so Reset
    // has something to undo in those fields too.
    CommonSettingsSaveData::LoadSaveData();
    CommonSettingsSaveData::s_adId = "x";
    WorkZephra::stageNo(4);
    CommonSettingsSaveData::Reset();
    WorkZephra::Reset();
    EXPECT_EQ(CommonSettingsSaveData::s_countryNo, 221);
    EXPECT_EQ(CommonSettingsSaveData::s_latestTermsDate, "");
    EXPECT_EQ(CommonSettingsSaveData::s_adId, "");
    EXPECT_EQ(WorkZephra::stageNo(), 0);
}

}  // namespace
