/*
 * Fills the privacy page from the static save data and writes changes back to the preference
 * store. Start fetches a missing id first, then shows the id or hides its controls, and sets the
 * switch. The copy and switch handlers work on the same static values, so these are the page's
 * single source of state.
 */
#include "framework/regulation/RegulationUIPrivacySettingPage.h"

#include <string>

#include "app/CommonSettingsSaveData.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Clipboard.h"
#include "engine/prefs/PreferenceStore.h"
#include "sdk/attribution/IAttribution.h"

namespace Tollvane {
namespace {

using Status = CommonSettingsSaveData::AdvertisingStatus;

void SetObjectActive(engine::Component* component, bool active) {
    if (component) component->gameObject().SetActive(active);
}

}  // namespace

void RegulationUIPrivacySettingPage::Start() {
    // Has to run before the id is read below, so that an id fetched now is already shown at this
    // opening.
    FetchMissingId();
    const std::string& id = CommonSettingsSaveData::s_adId;
    if (id.empty()) {
        // Without an id there is nothing to show or copy, so the text and the button disappear
        // together.
        SetObjectActive(m_adjustId.get(), false);
        SetObjectActive(m_copyButton.get(), false);
    } else if (engine::Text* text = m_adjustId.get()) {
        text->SetText(id);
    }
    // Set without notifying, so filling the page does not run the change handler and write the
    // store. A Disallowed status shows as off, like OptOut.
    if (engine::Toggle* optin = m_optinToggle.get())
        optin->SetIsOnWithoutNotify(CommonSettingsSaveData::s_advertisingStatus == Status::OptIn);
}

void RegulationUIPrivacySettingPage::FetchMissingId() {
    if (!CommonSettingsSaveData::s_adId.empty() ||
        CommonSettingsSaveData::s_advertisingStatus != Status::OptIn)
        return;
    // Without the service there is no id yet either; the next opening asks again.
    const sdk::IAttribution* attribution = engine().Find<sdk::IAttribution>();
    CommonSettingsSaveData::s_adId = attribution ? attribution->adid() : std::string();
    engine::PreferenceStore& store = engine().Get<engine::PreferenceStore>();
    store.SetString(SaveKeys::kAdId, CommonSettingsSaveData::s_adId);
    store.Save();
    engine::Log::Debug("RegulationUIPrivacySettingPage: attribution id [{}]", CommonSettingsSaveData::s_adId);
}

void RegulationUIPrivacySettingPage::CopyAdjustId() {
    if (CommonSettingsSaveData::s_adId.empty()) return;
    engine().Get<engine::Clipboard>().SetText(CommonSettingsSaveData::s_adId);
    if (CommonNoticeText* notice = m_copiedNotice.get()) notice->Show();
}

void RegulationUIPrivacySettingPage::ChangeOptinToggle(const engine::Toggle& toggle) {
    // The static value changes first, since the number stored below is read from it.
    CommonSettingsSaveData::s_advertisingStatus = toggle.isOn() ? Status::OptIn : Status::OptOut;
    engine::PreferenceStore& store = engine().Get<engine::PreferenceStore>();
    store.SetInt(SaveKeys::kAdvertisingStatus,
                 static_cast<int32_t>(CommonSettingsSaveData::s_advertisingStatus));
    store.Save();
}

}  // namespace Tollvane
