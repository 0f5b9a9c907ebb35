/*
 * Creates the addendum page hidden at start-up, so that opening it later is just a matter of
 * activating it.
 */
#include "framework/initial_settings/UserInitialSettingsPrivacyPolicyPage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace Tollvane {

void UserInitialSettingsPrivacyPolicyPage::Start() {
    UserInitialSettingsPage::Start();
    if (!m_addendumPagePrefab.valid()) {
        engine::Log::Error("privacy page: no embedded addendum template");
        return;
    }
    engine::GameObject& page = scene().Instantiate(m_addendumPagePrefab, &transform());
    page.SetActive(false);
    // Until this is set, OpenAddendumPage does nothing, which also covers an invalid template.
    m_addendum = &page;
}

void UserInitialSettingsPrivacyPolicyPage::OpenAddendumPage() {
    if (auto* page = m_addendum.get()) page->SetActive(true);
}

}  // namespace Tollvane
