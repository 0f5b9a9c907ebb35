/*
 * Shows the stored sound, vibration and privacy state on the top page and carries out its buttons.
 * Start copies the static save data into the controls; from then on each switch handler updates
 * the static value, which the rest of the app reads, and stores the same state through
 * StoreSwitch.
 */
#include "framework/regulation/RegulationUITopPage.h"

#include <string_view>

#include "app/CommonSettingsSaveData.h"
#include "engine/core/Engine.h"
#include "engine/platform/UrlOpener.h"
#include "engine/prefs/PreferenceStore.h"
#include "framework/TollvaneDefine.h"
#include "framework/initial_settings/ShownLanguage.h"

namespace Tollvane {
namespace {

// Writes a switch as 1 or 0 and saves straight away, so the choice does not depend on a later
// save.
void StoreSwitch(engine::Engine& engine, std::string_view key, bool on) {
    engine::PreferenceStore& store = engine.Get<engine::PreferenceStore>();
    store.SetInt(key, on ? 1 : 0);
    store.Save();
}

}  // namespace

void RegulationUITopPage::Start() {
    using Status = CommonSettingsSaveData::AdvertisingStatus;
    // Both switches are set without notifying, or showing the page would store the values it has
    // just read.
    if (engine::Toggle* sound = m_soundToggle.get())
        sound->SetIsOnWithoutNotify(CommonSettingsSaveData::s_isSound);
    if (engine::Toggle* vibration = m_vivrationToggle.get())
        vibration->SetIsOnWithoutNotify(CommonSettingsSaveData::s_isVibration);
    // The privacy entry is hidden for Disallowed alone; a user who opted out still finds it and
    // can opt in again.
    if (engine::GameObject* privacy = m_privacySetting.get())
        privacy->SetActive(CommonSettingsSaveData::s_advertisingStatus != Status::Disallowed);
    if (engine::GameObject* android = m_androidLink.get()) android->SetActive(true);
    CloseLanguageList();
    m_startedUp = true;
}

void RegulationUITopPage::SetSoundToggle(const engine::Toggle& toggle) {
    CommonSettingsSaveData::s_isSound = toggle.isOn();
    StoreSwitch(engine(), SaveKeys::kIsSound, toggle.isOn());
}

void RegulationUITopPage::SetVibrationToggle(const engine::Toggle& toggle) {
    CommonSettingsSaveData::s_isVibration = toggle.isOn();
    StoreSwitch(engine(), SaveKeys::kIsVibration, toggle.isOn());
}

void RegulationUITopPage::OpenLanguageList() {
    if (engine::GameObject* list = m_languageList.get()) list->SetActive(true);
}

void RegulationUITopPage::ChooseLanguage(int32_t language) {
    ShownLanguage::Choose(engine(), language);
    CloseLanguageList();
}

void RegulationUITopPage::CloseLanguageList() {
    if (engine::GameObject* list = m_languageList.get()) list->SetActive(false);
}

void RegulationUITopPage::OpenInquiryFrom() {
    // The opener refuses anything but a plain http(s) address, with a log line.
    if (engine().Get<engine::UrlOpener>().Open(TollvaneDefine::instance().inquiryUrl())) return;
    // Reached when Open returned false, which includes an address the opener refused.
    if (CommonNoticeText* notice = m_openFailedNotice.get()) notice->Show();
}

}  // namespace Tollvane
