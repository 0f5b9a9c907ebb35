/*
 * Creates the embedded page from its template in Start and holds it by Ref, so OpenTermsofuse only
 * has to activate it.
 */
#include "framework/initial_settings/UserInitialSettingsTermsofusePage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace Tollvane {

void UserInitialSettingsTermsofusePage::Start() {
    UserInitialSettingsPage::Start();
    if (m_termsofusePagePrefab.valid()) {
        engine::GameObject& page = scene().Instantiate(m_termsofusePagePrefab, &transform());
        page.SetActive(false);
        m_termsofuse = &page;
    } else {
        engine::Log::Error("terms page: no embedded terms-of-use template");
    }
    if (auto* link = m_androidLink.get()) link->SetActive(true);
}

// Without a created page, before Start or with no valid template, the call does nothing.
void UserInitialSettingsTermsofusePage::OpenTermsofuse() {
    if (auto* page = m_termsofuse.get()) page->SetActive(true);
}

}  // namespace Tollvane
