#pragma once

#include "engine/core/Ref.h"
#include "framework/initial_settings/UserInitialSettingsPage.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace Tollvane {

// The wizard's country page: two choices (the United States, every other country) with a mark on
// the chosen one, and a Next button that stays disabled until a choice is made. The choice buttons
// also call the wizard's PressUS or PressOther, which store the country.
class UserInitialSettingsSelectCountry : public UserInitialSettingsPage {
public:
    struct Settings {
        engine::Ref<engine::Button> m_nextButton;
        engine::Ref<engine::Image> m_usMark;     // marks the United States choice
        engine::Ref<engine::Image> m_otherMark;  // marks the other-countries choice
    };

    explicit UserInitialSettingsSelectCountry(Settings settings)
        : m_nextButton(settings.m_nextButton),
          m_usMark(settings.m_usMark),
          m_otherMark(settings.m_otherMark) {}

    void PressUS();
    void PressOther();

protected:
    // Once: no mark and Next disabled, whatever an earlier run of the wizard stored.
    void Start() override;

private:
    void Show(bool us, bool other);

    engine::Ref<engine::Button> m_nextButton;
    engine::Ref<engine::Image> m_usMark;
    engine::Ref<engine::Image> m_otherMark;
};

}  // namespace Tollvane
