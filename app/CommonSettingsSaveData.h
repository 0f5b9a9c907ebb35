#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Tollvane {

// The preference keys of the saved settings; the writers name them through these.
namespace SaveKeys {
inline constexpr std::string_view kLatestTermsDate = "LatestTermsDate";
inline constexpr std::string_view kAgreementTermsNo = "AgreementTermsNo";
inline constexpr std::string_view kLanguage = "Language";
inline constexpr std::string_view kCountry = "Country";
inline constexpr std::string_view kBirthdayYear = "BirthdayYear";
inline constexpr std::string_view kBirthdayMonth = "BirthdayMonth";
inline constexpr std::string_view kBirthdayDay = "BirthdayDay";
inline constexpr std::string_view kUSState = "USState";
inline constexpr std::string_view kAdvertisingStatus = "AdvertisingStatus";
inline constexpr std::string_view kIsSound = "IsSound";
inline constexpr std::string_view kIsVibration = "IsVibration";
inline constexpr std::string_view kIsCreateUserId = "IsCreateUserId";
inline constexpr std::string_view kIsTutorialComp = "IsTutorialComp";
inline constexpr std::string_view kAdId = "AdId";
}  // namespace SaveKeys

// The user's answers and choices of the shared framework, held in static fields for the process.
// The fields start at their static initial values; LoadSaveData, called once at launch by the
// splash, replaces each with the stored value or its load default and writes nothing back. Every
// later change is made by its writer, which sets the key and saves the store before it returns.
// Main thread only. Never instantiated.
class CommonSettingsSaveData {
public:
    // What the user allows for advertising and attribution; stored as its integer value.
    enum class AdvertisingStatus : int32_t { Disallowed = 0, OptOut = 1, OptIn = 2 };

    // The attribution service's device ids are 32 hex characters. A stored id longer than that is
    // no real one: it loads as absent, so the id is read again (and its rewrite replaces it).
    static constexpr size_t kAdIdMaxLength = 32;

    CommonSettingsSaveData() = delete;

    static inline std::string s_latestTermsDate;  // tick text of the latest agreement
    static inline int32_t s_agreementTermsNo = 0;
    static inline int32_t s_language = 1;     // a SaveLanguage value: English_us
    static inline int32_t s_countryNo = 221;  // a Country value: Othercountriesandregions
    static inline int32_t s_birthdayYear = 2000;
    static inline int32_t s_birthdayMonth = 1;
    static inline int32_t s_birthdayDay = 1;
    static inline int32_t s_usStateNo = 0;  // a USState value: Unknown
    static inline bool s_isSound = true;
    static inline AdvertisingStatus s_advertisingStatus = AdvertisingStatus::Disallowed;
    static inline bool s_isVibration = true;
    static inline std::string s_adId;
    static inline bool s_isCreateUserId = false;
    static inline bool s_isTutorialComp = false;

    // Fills every field from the active engine's preference store (PreferenceStore::Active()).
    // Called once per launch, after WorkZephra::LoadSaveData.
    static void LoadSaveData();

    // The load default of "LatestTermsDate": 1 January 2000, 00:00, kind unspecified, as tick text.
    static std::string DefaultLatestTermsDate();

    // Tests: every field back to its static initial value.
    static void Reset();
};

}  // namespace Tollvane
