#include "framework/initial_settings/UserInitialSettingsStateDrumRollMonth.h"

#include <string>
#include <vector>

#include "app/CommonSettingsSaveData.h"

namespace Tollvane {

void UserInitialSettingsStateDrumRollMonth::Init(std::function<void()> callbackcorrectDate) {
    m_callbackcorrectDate = std::move(callbackcorrectDate);
    std::vector<std::string> months;
    for (int month = 1; month <= kMonths; ++month) months.push_back(std::to_string(month));
    BuildRows(months);
    Select(RowOf(CommonSettingsSaveData::s_birthdayMonth, 1), static_cast<float>(kMonths - 1));
    // The answer is what the picker shows, also when the stored month was out of range.
    CommonSettingsSaveData::s_birthdayMonth = num() + 1;
}

void UserInitialSettingsStateDrumRollMonth::Store() {
    CommonSettingsSaveData::s_birthdayMonth = num() + 1;
    if (m_callbackcorrectDate) m_callbackcorrectDate();
}

}  // namespace Tollvane
