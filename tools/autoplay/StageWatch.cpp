/*
 * Follows one stage at a time, from the first frame seen in Play to its end, and turns
 * frame-by-frame counts into a StageResult. AfterFrame looks the sequence up by name until play
 * starts, then holds it in m_sequence, so a reference that has gone empty marks a reloaded scene.
 * Both ways of ending go through Finish, which resets the watch so the next Play begins a new
 * result.
 */
#include "tools/autoplay/StageWatch.h"

#include <algorithm>
#include <cstdint>

#include "app/WorkMainGame.h"
#include "app/WorkZephra.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/craft/MainGamePlayer.h"
#include "game/flow/MainGameObjectManager.h"
#include "game/flow/MainGameSequence.h"
#include "game/flow/MainGameUpdateManager.h"

namespace autoplay {
namespace {

using Zephra::MainGameUpdateManager;
using Zephra::WorkMainGame;

Zephra::MainGameSequence* ActiveSequence(engine::Engine& engine) {
    engine::Scene* scene = engine.scenes().active();
    engine::GameObject* root = scene ? scene->FindByName("MainGameSequence") : nullptr;
    return root ? root->GetComponent<Zephra::MainGameSequence>() : nullptr;
}

int CaughtCount() {
    return WorkMainGame::s_rescueNum + WorkMainGame::s_storeNum;
}

}  // namespace

std::optional<StageResult> StageWatch::AfterFrame() {
    if (m_inPlay && !m_sequence) return Finish(false);  // the scene was loaded again: Retry
    Zephra::MainGameSequence* sequence = m_inPlay ? m_sequence.get() : ActiveSequence(m_engine);
    if (!sequence || !sequence->updateManager()) return std::nullopt;
    const MainGameUpdateManager::State state = sequence->updateManager()->state();
    if (!m_inPlay) {
        if (state != MainGameUpdateManager::State::Play) return std::nullopt;
        m_inPlay = true;
        m_sequence = sequence;
        // One-based as the header shows it; a stored stage number at the largest one stays there.
        const int64_t shown = static_cast<int64_t>(Zephra::WorkZephra::stageNo()) + 1;
        m_current = StageResult{.stage = static_cast<int>(std::min<int64_t>(shown, INT32_MAX))};
        // People already counted when play begins are the baseline, so they don't enter caught.
        m_lastCount = CaughtCount();
        m_playStart = m_engine.time().time;
        return std::nullopt;
    }
    const int count = CaughtCount();
    // Only rises are added, so a drop never lowers caught. Counts of 0, 5, 3, 4 give 5 + 0 + 1 =
    // 6.
    m_current.caught += std::max(0, count - m_lastCount);
    m_lastCount = count;
    if (state != MainGameUpdateManager::State::Finish) return std::nullopt;
    const Zephra::MainGamePlayer* craft =
        sequence->objectManager() ? sequence->objectManager()->player() : nullptr;
    // Finish is also reached without clearing, so the craft's own state decides; a missing craft
    // counts as not cleared.
    return Finish(craft && craft->state() == Zephra::MainGamePlayer::State::Clear);
}

StageResult StageWatch::Finish(bool cleared) {
    m_inPlay = false;
    m_sequence = nullptr;
    m_current.cleared = cleared;
    m_current.stored = WorkMainGame::s_storeNum;
    // Whoever was caught but is in neither count at the end is lost: 6 caught with 4 still counted
    // gives 2.
    m_current.lost = std::max(0, m_current.caught - WorkMainGame::s_rescueNum - WorkMainGame::s_storeNum);
    m_current.seconds = static_cast<float>(m_engine.time().time - m_playStart);
    return m_current;
}

}  // namespace autoplay
