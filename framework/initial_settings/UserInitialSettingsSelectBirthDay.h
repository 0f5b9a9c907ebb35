#pragma once

#include "engine/core/Ref.h"
#include "framework/initial_settings/UserInitialSettingsPage.h"

namespace Tollvane {

class UserInitialSettingsStateDrumRollDay;
class UserInitialSettingsStateDrumRollMonth;
class UserInitialSettingsStateDrumRollYear;

// The wizard's birthday page: rebuilds its three pickers on the stored birthday each time it is
// shown (year and month first, handing them the day picker's re-check).
class UserInitialSettingsSelectBirthDay : public UserInitialSettingsPage {
public:
    struct Settings {
        engine::Ref<UserInitialSettingsStateDrumRollYear> m_drumRollYear;
        engine::Ref<UserInitialSettingsStateDrumRollMonth> m_drumRollMonth;
        engine::Ref<UserInitialSettingsStateDrumRollDay> m_drumRollDay;
    };

    explicit UserInitialSettingsSelectBirthDay(Settings settings)
        : m_drumRollYear(settings.m_drumRollYear),
          m_drumRollMonth(settings.m_drumRollMonth),
          m_drumRollDay(settings.m_drumRollDay) {}

    // Clamps the stored day to the stored month's length; the pickers are not touched.
    void CorrectDate();
    // Builds the three pickers on the stored birthday (what showing the page does); also after the
    // birthday was changed elsewhere, such as the drop-down form over this page.
    void InitPickers();

protected:
    void OnEnable() override;

private:
    engine::Ref<UserInitialSettingsStateDrumRollYear> m_drumRollYear;
    engine::Ref<UserInitialSettingsStateDrumRollMonth> m_drumRollMonth;
    engine::Ref<UserInitialSettingsStateDrumRollDay> m_drumRollDay;
};

}  // namespace Tollvane
