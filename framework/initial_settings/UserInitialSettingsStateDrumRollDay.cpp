/*
 * Keeps the day picker within the stored month. Init builds all 31 rows and remembers those from
 * day 29 on, so a later year or month change only has to show or hide them. Both Init and
 * correctDate go through ApplyMonthLength, which reads the stored year and month.
 */
#include "framework/initial_settings/UserInitialSettingsStateDrumRollDay.h"

#include <string>

#include "app/CommonSettingsSaveData.h"
#include "engine/core/GameObject.h"
#include "framework/initial_settings/UserInitialSettingsCalendar.h"

namespace Tollvane {

void UserInitialSettingsStateDrumRollDay::Init() {
    std::vector<std::string> days;
    for (int day = 1; day <= kDays; ++day) days.push_back(std::to_string(day));
    const std::vector<engine::GameObject*> rows = BuildRows(days);
    m_disappearingDays.clear();
    // Row indexes are one less than the day, so collecting starts at index 28, the row of day 29.
    for (size_t i = kFirstDisappearingDay - 1; i < rows.size(); ++i) m_disappearingDays.emplace_back(rows[i]);
    // Runs before Select so that the day is already clamped: 31 in April becomes 30, which is row
    // 29, also the highest row allowed.
    const int monthDays = ApplyMonthLength();
    Select(RowOf(CommonSettingsSaveData::s_birthdayDay, 1), static_cast<float>(monthDays - 1));
    // The answer is what the picker shows, also when the stored day was out of range.
    CommonSettingsSaveData::s_birthdayDay = num() + 1;
}

std::function<void()> UserInitialSettingsStateDrumRollDay::callbackcorrectDate() {
    return WhileAlive([this] { correctDate(); });
}

void UserInitialSettingsStateDrumRollDay::Store() {
    CommonSettingsSaveData::s_birthdayDay = num() + 1;
}

int UserInitialSettingsStateDrumRollDay::ApplyMonthLength() {
    const int days = UserInitialSettingsCalendar::DaysInMonth(CommonSettingsSaveData::s_birthdayYear,
                                                              CommonSettingsSaveData::s_birthdayMonth);
    if (CommonSettingsSaveData::s_birthdayDay > days) CommonSettingsSaveData::s_birthdayDay = days;
    for (size_t i = 0; i < m_disappearingDays.size(); ++i) {
        const int day = kFirstDisappearingDay + static_cast<int>(i);
        // In a 28-day February all three rows are hidden; in a 30-day month just day 31 is.
        if (engine::GameObject* row = m_disappearingDays[i].get()) row->SetActive(day <= days);
    }
    return days;
}

void UserInitialSettingsStateDrumRollDay::correctDate() {
    const int days = ApplyMonthLength();
    SetMax(static_cast<float>(days - 1));
    Align();
}

}  // namespace Tollvane
