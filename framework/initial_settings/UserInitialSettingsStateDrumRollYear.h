#pragma once

#include <functional>

#include "framework/initial_settings/UserInitialSettingsDrumRollBase.h"

namespace Tollvane {

// The birth year picker: the years from 1900 up to last year (the current year by the engine's
// clock), settling into CommonSettingsSaveData::s_birthdayYear. Unlike the other pickers it also
// settles at once when a drag ends with the list at rest.
class UserInitialSettingsStateDrumRollYear : public UserInitialSettingsDrumRollBase {
public:
    static constexpr int kFirstYear = 1900;

    explicit UserInitialSettingsStateDrumRollYear(Settings settings)
        : UserInitialSettingsDrumRollBase(std::move(settings)) {}

    // Builds the rows and opens on the stored year; callbackcorrectDate runs after every stored year
    // (the day picker's re-check). Called each time the birthday page is shown.
    void Init(std::function<void()> callbackcorrectDate);

protected:
    void Store() override;
    void AfterDragEnded() override;

private:
    std::function<void()> m_callbackcorrectDate;
};

}  // namespace Tollvane
