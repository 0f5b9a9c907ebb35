#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Dropdown;
}

namespace Tollvane {

// The birthday as three drop-down lists (month, day, year) instead of drum rolls: each change is
// written into the stored birthday at once, and the day list offers only the days of the chosen
// month. The year list runs from 1900 to the current year. The lists' change events are bound to
// SetMonth, SetDay and SetYear by the template.
class UserInitialSettingsDate : public engine::Component {
public:
    static constexpr int kFirstYear = 1900;

    struct Settings {
        engine::Ref<engine::Dropdown> m_dropdownMM;
        engine::Ref<engine::Dropdown> m_dropdownDD;
        engine::Ref<engine::Dropdown> m_dropdownYYYY;
    };

    explicit UserInitialSettingsDate(Settings settings)
        : m_dropdownMM(settings.m_dropdownMM),
          m_dropdownDD(settings.m_dropdownDD),
          m_dropdownYYYY(settings.m_dropdownYYYY) {}

    // Fills the year and month lists (they are not cleared first: once per component) and the day
    // list, selecting the stored birthday.
    void Init();
    // Once Init ran: selects the stored birthday again (it may have changed elsewhere since) and
    // refills the day list, without running the change handlers. Before Init it runs Init.
    void Refresh();
    bool initialized() const { return m_initialized; }

    // Change handlers: each takes the list whose selection changed.
    void SetYear(engine::Dropdown& year);
    void SetMonth(engine::Dropdown& month);
    void SetDay(engine::Dropdown& date);

private:
    // Clamps the stored day to the month, refills the day list with its days and selects the day.
    void setDate(int year, int month);

    engine::Ref<engine::Dropdown> m_dropdownMM;
    engine::Ref<engine::Dropdown> m_dropdownDD;
    engine::Ref<engine::Dropdown> m_dropdownYYYY;
    bool m_initialized = false;
};

}  // namespace Tollvane
