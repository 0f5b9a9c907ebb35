/*
 * Copies the preference store into the static settings fields. LoadSaveData reads one key per
 * field; flags, the advertising status and the ad id pass through helpers that normalise them,
 * while the other numbers are taken as stored, without a range check. Reset uses its own set of
 * values, which differs from the load defaults for the country and the terms date.
 */
#include "app/CommonSettingsSaveData.h"

#include "engine/platform/TickForm.h"
#include "engine/prefs/PreferenceStore.h"

namespace Tollvane {
namespace {

bool ReadBool(const engine::PreferenceStore& store, std::string_view key, bool defaultValue) {
    // Flags are kept as integers: a missing key gives the default, 0 is false and any other
    // number, such as 2 or -1, is true.
    return store.GetInt(key, defaultValue ? 1 : 0) != 0;
}

// Only the three known statuses pass; anything else in the file allows nothing.
CommonSettingsSaveData::AdvertisingStatus ReadAdvertisingStatus(const engine::PreferenceStore& store) {
    using Status = CommonSettingsSaveData::AdvertisingStatus;
    const int32_t stored =
        store.GetInt(SaveKeys::kAdvertisingStatus, static_cast<int32_t>(Status::Disallowed));
    // The range test relies on the enum values being contiguous from 0 to 2: a stored 2 loads as
    // OptIn, while 3 or -1 loads as Disallowed.
    const bool known =
        stored >= static_cast<int32_t>(Status::Disallowed) && stored <= static_cast<int32_t>(Status::OptIn);
    return known ? static_cast<Status>(stored) : Status::Disallowed;
}

std::string ReadAdId(const engine::PreferenceStore& store) {
    std::string stored = store.GetString(SaveKeys::kAdId, "");
    // Only the length is tested: 32 characters pass, 33 load as an empty string.
    if (stored.size() > CommonSettingsSaveData::kAdIdMaxLength) stored.clear();
    return stored;
}

}  // namespace

std::string CommonSettingsSaveData::DefaultLatestTermsDate() {
    const int64_t ticks = engine::TicksFromDateTime({.year = 2000, .month = 1, .day = 1}).value_or(0);
    return engine::TickText(engine::EncodeTicks(engine::DateTimeKind::Unspecified, ticks).value_or(0));
}

void CommonSettingsSaveData::LoadSaveData() {
    const engine::PreferenceStore& store = engine::PreferenceStore::Active();
    s_latestTermsDate = store.GetString(SaveKeys::kLatestTermsDate, DefaultLatestTermsDate());
    s_agreementTermsNo = store.GetInt(SaveKeys::kAgreementTermsNo, 0);
    s_language = store.GetInt(SaveKeys::kLanguage, 1);
    // A missing key loads 0 here, not the 221 the field holds before loading and after Reset.
    s_countryNo = store.GetInt(SaveKeys::kCountry, 0);
    s_birthdayYear = store.GetInt(SaveKeys::kBirthdayYear, 2000);
    s_birthdayMonth = store.GetInt(SaveKeys::kBirthdayMonth, 1);
    s_birthdayDay = store.GetInt(SaveKeys::kBirthdayDay, 1);
    s_usStateNo = store.GetInt(SaveKeys::kUSState, 0);
    s_advertisingStatus = ReadAdvertisingStatus(store);
    s_isSound = ReadBool(store, SaveKeys::kIsSound, true);
    s_isVibration = ReadBool(store, SaveKeys::kIsVibration, true);
    s_isCreateUserId = ReadBool(store, SaveKeys::kIsCreateUserId, false);
    s_isTutorialComp = ReadBool(store, SaveKeys::kIsTutorialComp, false);
    s_adId = ReadAdId(store);
}

// Touches memory only; the store keeps its keys, so a later LoadSaveData brings the stored values
// back.
void CommonSettingsSaveData::Reset() {
    s_latestTermsDate.clear();
    s_agreementTermsNo = 0;
    s_language = 1;
    s_countryNo = 221;
    s_birthdayYear = 2000;
    s_birthdayMonth = 1;
    s_birthdayDay = 1;
    s_usStateNo = 0;
    s_isSound = true;
    s_advertisingStatus = AdvertisingStatus::Disallowed;
    s_isVibration = true;
    s_adId.clear();
    s_isCreateUserId = false;
    s_isTutorialComp = false;
}

}  // namespace Tollvane
