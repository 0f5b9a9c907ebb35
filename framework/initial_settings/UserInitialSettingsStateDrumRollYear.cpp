/*
 * Fills the picker with years and stores the selected one as row number plus kFirstYear, both when
 * Init opens the list and whenever Store runs.
 */
#include "framework/initial_settings/UserInitialSettingsStateDrumRollYear.h"

#include <string>
#include <vector>

#include "app/CommonSettingsSaveData.h"
#include "engine/core/Engine.h"
#include "engine/platform/Clock.h"

namespace Tollvane {

void UserInitialSettingsStateDrumRollYear::Init(std::function<void()> callbackcorrectDate) {
    m_callbackcorrectDate = std::move(callbackcorrectDate);
    const int currentYear = engine().Get<engine::Clock>().Now().dateTime.year;
    std::vector<std::string> years;
    for (int year = kFirstYear; year < currentYear; ++year) years.push_back(std::to_string(year));
    BuildRows(years);
    // The second argument equals the index of the last row: in 2026 the rows run from 1900 to
    // 2025, which makes 126 of them, and 2026 - 1900 - 1 gives 125.
    Select(RowOf(CommonSettingsSaveData::s_birthdayYear, kFirstYear),
           static_cast<float>(currentYear - kFirstYear - 1));
    // The answer is what the picker shows, also when the stored year was out of range.
    CommonSettingsSaveData::s_birthdayYear = num() + kFirstYear;
}

void UserInitialSettingsStateDrumRollYear::Store() {
    CommonSettingsSaveData::s_birthdayYear = num() + kFirstYear;
    if (m_callbackcorrectDate) m_callbackcorrectDate();
}

void UserInitialSettingsStateDrumRollYear::AfterDragEnded() {
    if (verticalVelocity() == 0.0f) snap();
}

}  // namespace Tollvane
