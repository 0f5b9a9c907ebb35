/*
 * Lists the state names as picker rows and keeps the stored state and the Next button matched to
 * the selected row. The row index is stored as it is, with no offset.
 */
#include "framework/initial_settings/UserInitialSettingsStateDrumRoll.h"

#include "app/CommonSettingsSaveData.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "framework/initial_settings/UserInitialSettingsDefine.h"

namespace Tollvane {

void UserInitialSettingsStateDrumRoll::Init() {
    const auto& names = UserInitialSettingsDefine::instance().usStateNames();
    BuildRows(names);
    // The second argument is the last row allowed: three names would give 2.
    Select(CommonSettingsSaveData::s_usStateNo, static_cast<float>(names.size()) - 1.0f);
    // The answer is what the picker shows, also when the stored number named no state.
    CommonSettingsSaveData::s_usStateNo = num();
    // Must follow the write-back above, because the button is set from the stored state and not
    // from the picker.
    UpdateNextButton();
}

void UserInitialSettingsStateDrumRoll::Store() {
    CommonSettingsSaveData::s_usStateNo = num();
    engine::Log::Debug("Set USState:{}", num());
    UpdateNextButton();
}

void UserInitialSettingsStateDrumRoll::UpdateNextButton() {
    const bool chosen = CommonSettingsSaveData::s_usStateNo !=
                        static_cast<int32_t>(UserInitialSettingsDefine::USState::Unknown);
    if (engine::Button* next = m_nextButton.get()) next->SetInteractable(chosen);
}

}  // namespace Tollvane
