/*
 * Compares the window's focus with m_paused on each update and acts only when the two disagree, so
 * Pause and Resume alternate. A second Pause in a row would save the paused 0 as the scale to
 * restore.
 */
#include "game/ui/MainGameFocusPause.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace Zephra {

void MainGameFocusPause::Update() {
    const bool focused = engine().Get<engine::Input>().focused();
    if (!focused && !m_paused) Pause();
    if (focused && m_paused) Resume();
}

void MainGameFocusPause::Pause() {
    m_paused = true;
    // Read before the 0 is written. If a menu already holds the scale at 0, then 0 is what Resume
    // puts back.
    m_timeScaleBefore = engine().time().timeScale;
    engine().time().timeScale = 0.0f;
    if (m_pausedView) m_pausedView->SetActive(true);
    engine::Log::Info("window lost the focus: paused");
}

void MainGameFocusPause::Resume() {
    m_paused = false;
    engine().time().timeScale = m_timeScaleBefore;
    if (m_pausedView) m_pausedView->SetActive(false);
    engine::Log::Info("window has the focus again: time scale {} restored", m_timeScaleBefore);
}

void MainGameFocusPause::OnDestroy() {
    // A scene left while paused must not leave the next one standing still.
    if (m_paused) engine().time().timeScale = m_timeScaleBefore;
}

}  // namespace Zephra
