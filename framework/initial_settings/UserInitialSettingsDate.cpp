/*
 * Keeps the three birthday lists and the stored birthday in CommonSettingsSaveData in step. The
 * save data holds the date; the component adds only the list references and a flag. Init fills the
 * year and month lists once, and later Refresh calls only move their selection. A new year or
 * month goes through setDate, which may lower the stored day before it rebuilds the day list.
 */
#include "framework/initial_settings/UserInitialSettingsDate.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "app/CommonSettingsSaveData.h"
#include "engine/core/Engine.h"
#include "engine/platform/Clock.h"
#include "engine/ui/Dropdown.h"
#include "framework/initial_settings/UserInitialSettingsCalendar.h"

namespace Tollvane {
namespace {

std::vector<std::string> Numbers(int first, int last) {
    std::vector<std::string> options;
    for (int n = first; n <= last; ++n) options.push_back(std::to_string(n));
    return options;
}

// The option of a stored value counted from firstValue, for any stored value (no overflow).
int RowOf(int32_t value, int32_t firstValue) {
    // With firstValue 1900, a stored 1990 gives row 90 and a stored 0 gives -1.
    const int64_t row = static_cast<int64_t>(value) - firstValue;
    return static_cast<int>(std::clamp<int64_t>(row, -1, std::numeric_limits<int32_t>::max()));
}

}  // namespace

void UserInitialSettingsDate::Init() {
    const int currentYear = engine().Get<engine::Clock>().Now().dateTime.year;
    if (auto* year = m_dropdownYYYY.get()) {
        year->AddOptions(Numbers(kFirstYear, currentYear));
        year->SetValueWithoutNotify(RowOf(CommonSettingsSaveData::s_birthdayYear, kFirstYear));
    }
    if (auto* month = m_dropdownMM.get()) {
        month->AddOptions(Numbers(1, 12));
        month->SetValueWithoutNotify(RowOf(CommonSettingsSaveData::s_birthdayMonth, 1));
    }
    setDate(CommonSettingsSaveData::s_birthdayYear, CommonSettingsSaveData::s_birthdayMonth);
    m_initialized = true;
}

void UserInitialSettingsDate::Refresh() {
    if (!m_initialized) {
        Init();
        return;
    }
    if (auto* year = m_dropdownYYYY.get())
        year->SetValueWithoutNotify(RowOf(CommonSettingsSaveData::s_birthdayYear, kFirstYear));
    if (auto* month = m_dropdownMM.get())
        month->SetValueWithoutNotify(RowOf(CommonSettingsSaveData::s_birthdayMonth, 1));
    setDate(CommonSettingsSaveData::s_birthdayYear, CommonSettingsSaveData::s_birthdayMonth);
}

void UserInitialSettingsDate::setDate(int year, int month) {
    const int days = UserInitialSettingsCalendar::DaysInMonth(year, month);
    // Runs before the check for a day list, so the stored day is lowered even without one. The old
    // day is not kept: 31 cut to 30 stays 30 when a longer month is chosen next.
    if (CommonSettingsSaveData::s_birthdayDay > days) CommonSettingsSaveData::s_birthdayDay = days;
    auto* day = m_dropdownDD.get();
    if (!day) return;
    // AddOptions appends, so the previous month's days have to go first.
    day->ClearOptions();
    day->AddOptions(Numbers(1, days));
    day->SetValueWithoutNotify(CommonSettingsSaveData::s_birthdayDay - 1);
}

void UserInitialSettingsDate::SetYear(engine::Dropdown& year) {
    // Undoes RowOf: row 90 is 1990.
    const int value = year.value() + kFirstYear;
    setDate(value, CommonSettingsSaveData::s_birthdayMonth);
    CommonSettingsSaveData::s_birthdayYear = value;
}

void UserInitialSettingsDate::SetMonth(engine::Dropdown& month) {
    const int value = month.value() + 1;
    setDate(CommonSettingsSaveData::s_birthdayYear, value);
    CommonSettingsSaveData::s_birthdayMonth = value;
}

void UserInitialSettingsDate::SetDay(engine::Dropdown& date) {
    CommonSettingsSaveData::s_birthdayDay = date.value() + 1;
}

}  // namespace Tollvane
