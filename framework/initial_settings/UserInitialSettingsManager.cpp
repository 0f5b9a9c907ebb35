/*
 * Runs the first-run wizard from the country page to the stored answers. The country in
 * CommonSettingsSaveData is shared state: PressUS and PressOther set it, and page choices and
 * progress dots read it back. United States users pass pages 1 to 5, while others go from the
 * country page straight to the terms and then to PrivacyPage_Other. Page changes go through
 * OpenAnotherPage, which keeps m_drawPage and the dots in step with the page on screen. Finishing
 * fixes the advertising status, saves the answers and then closes, and m_closed lets that happen
 * once.
 */
#include "framework/initial_settings/UserInitialSettingsManager.h"

#include "app/CommonSettingsSaveData.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Clock.h"
#include "engine/platform/InstallerName.h"
#include "engine/platform/TickForm.h"
#include "engine/prefs/PreferenceStore.h"
#include "framework/TollvaneDefine.h"
#include "framework/initial_settings/UserInitialSettingsCalendar.h"
#include "framework/initial_settings/UserInitialSettingsDefine.h"
#include "framework/initial_settings/UserInitialSettingsProgressCircle.h"
#include "framework/regulation/CommonSettingsWebViewPage.h"

namespace Tollvane {
namespace {

using Save = CommonSettingsSaveData;
using Status = CommonSettingsSaveData::AdvertisingStatus;
using Country = UserInitialSettingsDefine::Country;

constexpr int32_t kUnitedStates = static_cast<int32_t>(Country::UnitedStates);
constexpr int32_t kOtherCountries = static_cast<int32_t>(Country::Othercountriesandregions);

bool IsUnitedStates() {
    return Save::s_countryNo == kUnitedStates;
}

int32_t PageNo(UserInitialSettingsManager::DrawPage page) {
    return static_cast<int32_t>(page);
}

// Lit dots of a page on the United States path (5 dots) and on the other path (3 dots).
int LitDots(bool unitedStates, int32_t pageNo) {
    using Page = UserInitialSettingsManager::DrawPage;
    // On this path the page number is also the dot count: the state page is 2 and lights two dots,
    // the CCPA page is 5 and lights all five. Other numbers light one.
    if (unitedStates) {
        if (pageNo >= PageNo(Page::SelectUsStatePage) && pageNo <= PageNo(Page::PrivacyPage_CCPA))
            return pageNo;
        return 1;
    }
    // Page numbers have gaps on this path, so they are mapped by hand: page 4 lights two dots and
    // page 8 lights three.
    if (pageNo == PageNo(Page::AgreeTermsPage)) return 2;
    if (pageNo == PageNo(Page::PrivacyPage_Other)) return 3;
    return 1;
}

// Written in this order, then saved once.
void WriteAnswers(engine::PreferenceStore& store) {
    store.SetString(SaveKeys::kLatestTermsDate, Save::s_latestTermsDate);
    store.SetInt(SaveKeys::kAgreementTermsNo, Save::s_agreementTermsNo);
    store.SetInt(SaveKeys::kLanguage, Save::s_language);
    store.SetInt(SaveKeys::kCountry, Save::s_countryNo);
    store.SetInt(SaveKeys::kBirthdayYear, Save::s_birthdayYear);
    store.SetInt(SaveKeys::kBirthdayMonth, Save::s_birthdayMonth);
    store.SetInt(SaveKeys::kBirthdayDay, Save::s_birthdayDay);
    store.SetInt(SaveKeys::kUSState, Save::s_usStateNo);
    // The status is stored as its integer value, so renumbering the enumerators would change the
    // meaning of saved data.
    store.SetInt(SaveKeys::kAdvertisingStatus, static_cast<int32_t>(Save::s_advertisingStatus));
}

}  // namespace

engine::GameObject* UserInitialSettingsManager::page(DrawPage page) const {
    // A negative value becomes a huge size_t, so the single comparison below rejects both ends of
    // the range. Callers also check for null because a slot may be empty.
    const auto index = static_cast<size_t>(page);
    return index < kPageCount ? m_drawPages[index].get() : nullptr;
}

void UserInitialSettingsManager::Play(std::function<void()> callbackFinish) {
    m_callbackFinish = std::move(callbackFinish);
    m_drawPage = DrawPage::SelectCountryPage;
    if (auto* shown = page(m_drawPage)) shown->SetActive(true);
    // Five dots appear before a choice is made, whatever country is stored; PressOther then
    // redraws them as 1 of 3.
    if (auto* circle = m_progressCircle.get()) circle->SetProgress(1, 5);
}

void UserInitialSettingsManager::OpenAnotherPage(int32_t pageNo) {
    if (pageNo < 0 || pageNo >= static_cast<int32_t>(kPageCount)) {
        engine::Log::Error("wizard: no page {}", pageNo);
        return;
    }
    // The old page is hidden before m_drawPage changes, because m_drawPage is the only record of
    // which page is showing.
    if (auto* current = page(m_drawPage)) current->SetActive(false);
    m_drawPage = static_cast<DrawPage>(pageNo);
    if (auto* shown = page(m_drawPage)) shown->SetActive(true);
    setProgressPage(pageNo);
}

void UserInitialSettingsManager::PressUS() {
    // The country is set before the dots are redrawn, since setProgressPage reads it to choose
    // between five dots and three.
    Save::s_countryNo = kUnitedStates;
    setProgressPage(PageNo(DrawPage::SelectCountryPage));
}

void UserInitialSettingsManager::PressOther() {
    Save::s_countryNo = kOtherCountries;
    setProgressPage(PageNo(DrawPage::SelectCountryPage));
}

void UserInitialSettingsManager::CheckNextPageSelectCountry() {
    OpenAnotherPage(PageNo(IsUnitedStates() ? DrawPage::SelectUsStatePage : DrawPage::AgreeTermsPage));
}

void UserInitialSettingsManager::CheckNextPageAgreeTerms() {
    OpenAnotherPage(PageNo(IsUnitedStates() ? DrawPage::PrivacyPage_CCPA : DrawPage::PrivacyPage_Other));
}

void UserInitialSettingsManager::CheckBackPageAgreeTerms() {
    // Mirrors the forward path: others skipped the state and birthday pages, so Back takes them to
    // the country page.
    OpenAnotherPage(PageNo(IsUnitedStates() ? DrawPage::SelectBirthDayPage : DrawPage::SelectCountryPage));
}

void UserInitialSettingsManager::OpenWebPage(int32_t webPageNo) {
    if (auto* webView = m_webView.get()) webView->Open(static_cast<WebViewPageInfo>(webPageNo));
}

void UserInitialSettingsManager::setProgressPage(int32_t pageNo) {
    const bool unitedStates = IsUnitedStates();
    if (auto* circle = m_progressCircle.get())
        circle->SetProgress(LitDots(unitedStates, pageNo), unitedStates ? 5 : 3);
}

void UserInitialSettingsManager::FinishUserInitialSettings() {
    // Checked before anything is written, so a finish after closing cannot overwrite stored
    // answers.
    if (m_closed) return;
    const engine::Clock& clock = engine().Get<engine::Clock>();
    Save::s_latestTermsDate = engine::TickText(clock.EncodeNowLocal());
    Save::s_agreementTermsNo = TollvaneDefine::instance().agreementTermsNo();

    const engine::DateTime birth = UserInitialSettingsCalendar::BirthDate(
        Save::s_birthdayYear, Save::s_birthdayMonth, Save::s_birthdayDay);
    const int age = UserInitialSettingsCalendar::Age(birth, clock.Now().dateTime);
    // The limit is inclusive: age 16 gives OptIn, age 15 gives Disallowed.
    Save::s_advertisingStatus = age >= kAdultAge ? Status::OptIn : Status::Disallowed;
    // Comes after the age check so that it overrides it: "dev" anywhere in the installer name
    // disallows advertising at any age.
    if (engine().Get<engine::InstallerName>().value().find("dev") != std::string::npos) {
        Save::s_advertisingStatus = Status::Disallowed;
    }

    engine::PreferenceStore& store = engine::PreferenceStore::Active();
    WriteAnswers(store);
    store.Save();

    // Called only once the advertising status is decided and saved.
    TollvaneDefine::instance().InitAdvSDK();
    CloseUserInitialSettings();
}

void UserInitialSettingsManager::CloseUserInitialSettings() {
    if (m_closed) return;
    // Set before the callback runs, so a callback that calls back into finish or close returns at
    // once.
    m_closed = true;
    if (m_callbackFinish) m_callbackFinish();
    scene().Destroy(gameObject());
}

}  // namespace Tollvane
