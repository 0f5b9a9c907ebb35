#pragma once

#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "framework/initial_settings/UserInitialSettingsDrumRollBase.h"

namespace engine {
class GameObject;
}

namespace Tollvane {

// The birth day picker: 1 to 31, with the rows of the days the stored month does not have hidden,
// settling into CommonSettingsSaveData::s_birthdayDay. The year and month pickers call its
// correctDate (through callbackcorrectDate) after they store.
class UserInitialSettingsStateDrumRollDay : public UserInitialSettingsDrumRollBase {
public:
    static constexpr int kDays = 31;
    // Days 29, 30 and 31 are the ones a month may lack.
    static constexpr int kFirstDisappearingDay = 29;

    explicit UserInitialSettingsStateDrumRollDay(Settings settings)
        : UserInitialSettingsDrumRollBase(std::move(settings)) {}

    // Builds the rows, keeps the stored day within the stored month and opens on it. Called each
    // time the birthday page is shown, after the year and month pickers.
    void Init();
    // A new callback bound to this picker's correctDate (empty once the picker is gone).
    std::function<void()> callbackcorrectDate();

    const std::vector<engine::Ref<engine::GameObject>>& disappearingDays() const {
        return m_disappearingDays;
    }

private:
    void Store() override;
    // Adapts the day rows to the stored year and month, then re-aligns without storing.
    void correctDate();
    // Clamps the stored day to the month, shows the rows the month has; returns the month's days.
    int ApplyMonthLength();

    std::vector<engine::Ref<engine::GameObject>> m_disappearingDays;
};

}  // namespace Tollvane
