/*
 * Calls the picker's Init on every enable, so returning to the page shows the stored state.
 */
#include "framework/initial_settings/UserInitialSettingsSelectUSState.h"

#include "framework/initial_settings/UserInitialSettingsStateDrumRoll.h"

namespace Tollvane {

void UserInitialSettingsSelectUSState::OnEnable() {
    if (auto* drumRoll = m_drumRoll.get()) drumRoll->Init();
}

}  // namespace Tollvane
