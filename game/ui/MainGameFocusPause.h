#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Zephra {

// Pauses the game while its window does not have the user's focus (it lost it or was minimised),
// as the settings menu pauses it: the time scale goes to 0 and the paused view shows. When the
// focus comes back the time scale in force before is restored, so a menu that was open stays
// paused, and the view hides. Only the window's own focus events count (engine::Input::focused);
// a run without a window never pauses. Checks once a frame, in Update.
class MainGameFocusPause : public engine::Component {
public:
    struct Settings {
        engine::Ref<engine::GameObject> pausedView;  // shown while paused; inactive in the template
    };

    explicit MainGameFocusPause(Settings settings) : m_pausedView(std::move(settings.pausedView)) {}

    bool paused() const { return m_paused; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void Pause();
    void Resume();

    engine::Ref<engine::GameObject> m_pausedView;
    bool m_paused = false;
    float m_timeScaleBefore = 1.0f;
};

}  // namespace Zephra
