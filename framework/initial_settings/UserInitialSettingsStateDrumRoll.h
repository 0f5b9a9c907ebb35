#pragma once

#include "engine/core/Ref.h"
#include "framework/initial_settings/UserInitialSettingsDrumRollBase.h"

namespace engine {
class Button;
}

namespace Tollvane {

// The US state or territory picker: one row per state name of the settings asset, the row index
// being the USState value. It settles into CommonSettingsSaveData::s_usStateNo and keeps the page's
// Next button interactable exactly while a state other than Unknown (0) is chosen.
class UserInitialSettingsStateDrumRoll : public UserInitialSettingsDrumRollBase {
public:
    struct Settings {
        UserInitialSettingsDrumRollBase::Settings rows;
        engine::Ref<engine::Button> m_nextButton;  // the page's Next button
    };

    explicit UserInitialSettingsStateDrumRoll(Settings settings)
        : UserInitialSettingsDrumRollBase(std::move(settings.rows)), m_nextButton(settings.m_nextButton) {}

    // Builds the rows and opens on the stored state. Called each time the state page is shown.
    void Init();

protected:
    void Store() override;

private:
    void UpdateNextButton();

    engine::Ref<engine::Button> m_nextButton;
};

}  // namespace Tollvane
