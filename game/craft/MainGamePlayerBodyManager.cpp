/*
 * Passes the craft's commands to the body level shown and swaps that level at a gate. m_playerType
 * alone picks the body, so the swap has to hide the old one before changing it and show the new
 * one after.
 */
#include "game/craft/MainGamePlayerBodyManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "game/audio/GameSoundEvents.h"
#include "game/craft/MainGamePlayerBody.h"

namespace Zephra {

void MainGamePlayerBodyManager::Awake() {
    m_cacheStoreAnimation = GetComponent<engine::Animator>();
}

MainGamePlayerBody* MainGamePlayerBodyManager::shownBody() const {
    const auto level = static_cast<size_t>(m_playerType);
    // A level outside the array or an empty slot gives null, and the commands then do nothing.
    return level < kLevels ? m_playerBodys[level].get() : nullptr;
}

void MainGamePlayerBodyManager::SetRotate(float rotate) {
    if (MainGamePlayerBody* body = shownBody()) body->SetRotate(rotate);
}

void MainGamePlayerBodyManager::StopRoll() {
    if (MainGamePlayerBody* body = shownBody()) body->StopRoll();
}

void MainGamePlayerBodyManager::PassingGimmickGate() {
    if (MainGamePlayerBody* body = shownBody()) body->gameObject().SetActive(false);
    // At LV3 the level stays, so the same body is hidden and shown again and the level-up sound
    // event is still raised.
    const int next = std::min(static_cast<int>(m_playerType) + 1, static_cast<int>(PlayerType::LV3));
    m_playerType = static_cast<PlayerType>(next);
    GameSoundEvents::Raise(engine(), GameSound::LevelUp, next);
    if (MainGamePlayerBody* body = shownBody()) body->gameObject().SetActive(true);
}

std::function<void()> MainGamePlayerBodyManager::callbackStorePeopleMethod() {
    return WhileAlive([this] { callbackStorePeople(); });
}

void MainGamePlayerBodyManager::callbackStorePeople() {
    // Playing from time 0 restarts the animation when the next person arrives before it has ended.
    if (m_cacheStoreAnimation) m_cacheStoreAnimation->Play(kStoreAnimation, 0, 0.0f);
}

}  // namespace Zephra
