/*
 * Reopens the three birthday pickers on the stored date whenever the page is enabled, and can
 * clamp the stored day without them.
 */
#include "framework/initial_settings/UserInitialSettingsSelectBirthDay.h"

#include "app/CommonSettingsSaveData.h"
#include "framework/initial_settings/UserInitialSettingsCalendar.h"
#include "framework/initial_settings/UserInitialSettingsStateDrumRollDay.h"
#include "framework/initial_settings/UserInitialSettingsStateDrumRollMonth.h"
#include "framework/initial_settings/UserInitialSettingsStateDrumRollYear.h"

namespace Tollvane {

void UserInitialSettingsSelectBirthDay::OnEnable() {
    InitPickers();
}

void UserInitialSettingsSelectBirthDay::InitPickers() {
    auto* day = m_drumRollDay.get();
    // The other two pickers need the day picker's callback, so without it none is built.
    if (!day) return;
    if (auto* year = m_drumRollYear.get()) year->Init(day->callbackcorrectDate());
    if (auto* month = m_drumRollMonth.get()) month->Init(day->callbackcorrectDate());
    // Comes last because the month picker's Init may replace an out-of-range stored month, and the
    // day rows depend on that month.
    day->Init();
}

void UserInitialSettingsSelectBirthDay::CorrectDate() {
    const int days = UserInitialSettingsCalendar::DaysInMonth(CommonSettingsSaveData::s_birthdayYear,
                                                              CommonSettingsSaveData::s_birthdayMonth);
    // A stored day of 31 with April becomes 30.
    if (CommonSettingsSaveData::s_birthdayDay > days) CommonSettingsSaveData::s_birthdayDay = days;
}

}  // namespace Tollvane
