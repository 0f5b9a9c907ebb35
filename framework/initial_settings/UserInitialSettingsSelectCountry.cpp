/*
 * Keeps the marks and the Next button in step with the choice: start-up clears them, and either
 * press enables Next and moves the mark.
 */
#include "framework/initial_settings/UserInitialSettingsSelectCountry.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace Tollvane {

void UserInitialSettingsSelectCountry::Start() {
    UserInitialSettingsPage::Start();
    if (auto* next = m_nextButton.get()) next->SetInteractable(false);
    Show(false, false);
}

void UserInitialSettingsSelectCountry::PressUS() {
    // Nothing on this page disables Next again, so switching between the two choices leaves it
    // usable.
    if (auto* next = m_nextButton.get()) next->SetInteractable(true);
    Show(true, false);
}

void UserInitialSettingsSelectCountry::PressOther() {
    if (auto* next = m_nextButton.get()) next->SetInteractable(true);
    Show(false, true);
}

void UserInitialSettingsSelectCountry::Show(bool us, bool other) {
    // The marks' images are switched; their objects stay.
    if (auto* mark = m_usMark.get()) mark->SetEnabled(us);
    if (auto* mark = m_otherMark.get()) mark->SetEnabled(other);
}

}  // namespace Tollvane
