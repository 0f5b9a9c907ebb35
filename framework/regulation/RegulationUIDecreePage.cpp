/*
 * Writes the agreement date and manages the embedded legal pages. Start fills in the date,
 * subscribes to language changes so that it is written again, and creates the pages hidden; the
 * Open methods then activate the stored objects through Show.
 */
#include "framework/regulation/RegulationUIDecreePage.h"

#include "app/CommonSettingsSaveData.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Clock.h"
#include "framework/initial_settings/ShownLanguage.h"
#include "framework/regulation/AgreementDateText.h"

namespace Tollvane {

void RegulationUIDecreePage::ShowAgreementDate() {
    if (engine::Text* date = m_agreementDateTime.get()) {
        date->SetText(AgreementDateText(CommonSettingsSaveData::s_latestTermsDate, ShownLanguage::Current(),
                                        engine().Get<engine::Clock>()));
    }
}

void RegulationUIDecreePage::Start() {
    ShowAgreementDate();
    // The date's pattern is the language's, so it follows a change of language.
    ShownLanguage::onChanged().Connect(*this, [this] { ShowAgreementDate(); });
    m_termsofuse = CreateHidden(m_termsofusePagePrefab);
    m_addendum = CreateHidden(m_addendumPagePrefab);
    m_license = CreateHidden(m_licensePagePrefab);
}

// An invalid template gives an empty Ref and a warning, so the other pages are still created.
engine::Ref<engine::GameObject> RegulationUIDecreePage::CreateHidden(const engine::Template& prefab) {
    if (!prefab.valid()) {
        engine::Log::Warn("RegulationUIDecreePage: an embedded page has no template");
        return {};
    }
    engine::GameObject& page = scene().Instantiate(prefab, &transform());
    page.SetActive(false);
    return engine::Ref<engine::GameObject>(page);
}

// An empty Ref is ignored, which covers both a page without a template and a call made before
// Start.
void RegulationUIDecreePage::Show(const engine::Ref<engine::GameObject>& page) {
    if (engine::GameObject* object = page.get()) object->SetActive(true);
}

}  // namespace Tollvane
