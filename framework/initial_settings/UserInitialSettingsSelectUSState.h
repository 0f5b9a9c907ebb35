#pragma once

#include "engine/core/Ref.h"
#include "framework/initial_settings/UserInitialSettingsPage.h"

namespace Tollvane {

class UserInitialSettingsStateDrumRoll;

// The wizard's state page: rebuilds its picker on the stored state each time it is shown.
class UserInitialSettingsSelectUSState : public UserInitialSettingsPage {
public:
    struct Settings {
        engine::Ref<UserInitialSettingsStateDrumRoll> m_drumRoll;
    };

    explicit UserInitialSettingsSelectUSState(Settings settings) : m_drumRoll(settings.m_drumRoll) {}

protected:
    void OnEnable() override;

private:
    engine::Ref<UserInitialSettingsStateDrumRoll> m_drumRoll;
};

}  // namespace Tollvane
