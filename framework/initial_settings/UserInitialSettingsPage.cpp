/*
 * Fills the glossary texts under a wizard page when it starts.
 */
#include "framework/initial_settings/UserInitialSettingsPage.h"

#include "engine/core/GameObject.h"
#include "framework/initial_settings/UserInitialSettingsSelectGlossaryText.h"

namespace Tollvane {

void UserInitialSettingsPage::Start() {
    for (auto* text : gameObject().GetComponentsInChildren<UserInitialSettingsSelectGlossaryText>())
        text->Set();
    // Set last, so started() turns true after the texts' Set() calls.
    m_started = true;
}

}  // namespace Tollvane
