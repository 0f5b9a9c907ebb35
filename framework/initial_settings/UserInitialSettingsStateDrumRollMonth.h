#pragma once

#include <functional>

#include "framework/initial_settings/UserInitialSettingsDrumRollBase.h"

namespace Tollvane {

// The birth month picker: 1 to 12, settling into CommonSettingsSaveData::s_birthdayMonth.
class UserInitialSettingsStateDrumRollMonth : public UserInitialSettingsDrumRollBase {
public:
    static constexpr int kMonths = 12;

    explicit UserInitialSettingsStateDrumRollMonth(Settings settings)
        : UserInitialSettingsDrumRollBase(std::move(settings)) {}

    // Builds the rows and opens on the stored month; callbackcorrectDate runs after every stored
    // month. Called each time the birthday page is shown.
    void Init(std::function<void()> callbackcorrectDate);

protected:
    void Store() override;

private:
    std::function<void()> m_callbackcorrectDate;
};

}  // namespace Tollvane
