/*
 * Shows the sum of the rescued and stored counts and pops up every gain. Update compares the sum
 * with m_localNum, the number last shown, and starts the pop-up through addAvatar. LateUpdate then
 * makes the plate follow the pop-up text, so the tweens drive the text alone.
 */
#include "game/ui/MainGame3DPlayerUIManager.h"

#include <string>

#include "app/WorkMainGame.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"

namespace Zephra {

namespace {
constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kClearWhite{1.0f, 1.0f, 1.0f, 0.0f};
}  // namespace

void MainGame3DPlayerUIManager::Awake() {
    if (m_increaseAvatarNum) m_increaseAvatarNum->SetColor(kClearWhite);
    // Run once here so that the plate is placed and, like the text, transparent before the first
    // frame.
    LateUpdate();
}

void MainGame3DPlayerUIManager::Start() {
    // Takes the current sum as already shown, so people counted before the start raise no pop-up.
    m_localNum = Total();
    ShowCount();
}

void MainGame3DPlayerUIManager::Update() {
    const int32_t total = Total();
    if (total == m_localNum) return;
    // Going from 3 to 5 pops up "2"; going from 5 to 4 changes the number without a pop-up.
    if (total > m_localNum) addAvatar(total - m_localNum);
    m_localNum = total;
    ShowCount();
}

// After the frame's tweens: the plate takes the pop-up's place and its share of the pop-up's alpha.
void MainGame3DPlayerUIManager::LateUpdate() {
    if (!m_increasePlate || !m_increaseAvatarNum) return;
    const engine::Vec3 at = m_increaseAvatarNum->transform().localPosition();
    const engine::Vec3 plateAt{at.x, at.y, at.z - kPlateBehind};
    // Moved only when the pop-up moved: a still transform keeps its cached matrices.
    if (m_increasePlate->transform().localPosition() != plateAt)
        m_increasePlate->transform().SetLocalPosition(plateAt);
    // The two alphas multiply: a plate alpha of 0.5 with the text faded to 0.4 gives 0.2.
    m_increasePlate->SetAlpha(m_plateAlpha * m_increaseAvatarNum->color().a);
}

void MainGame3DPlayerUIManager::OnDestroy() {
    m_increaseSequence.Kill();
}

int32_t MainGame3DPlayerUIManager::Total() {
    return WorkMainGame::s_rescueNum + WorkMainGame::s_storeNum;
}

void MainGame3DPlayerUIManager::ShowCount() {
    if (m_charactersNum) m_charactersNum->SetText(std::to_string(m_localNum));
}

void MainGame3DPlayerUIManager::addAvatar(int32_t addNum) {
    if (!m_increaseAvatarNum) return;
    engine::Text& popUp = *m_increaseAvatarNum;
    popUp.SetText(std::to_string(addNum));
    // A pop-up still running is finished first, or its tweens would go on moving and fading the
    // text that is reset below. Completing it can empty the handle through OnComplete, so Kill may
    // meet an empty one.
    if (m_increaseSequence.IsActive()) {
        m_increaseSequence.Complete();
        m_increaseSequence.Kill();
    }
    popUp.SetColor(kWhite);
    popUp.transform().SetLocalPosition({0.0f, kPopUpStartY, 0.0f});

    auto& tweens = engine().Get<engine::TweenManager>();
    // The lambdas hold the text by reference, so the tween is linked to it and ends with it.
    auto fade = tweens
                    .To<float>([&popUp] { return popUp.color().a; },
                               [&popUp](const float& alpha) { popUp.SetAlpha(alpha); }, 0.0f, kPopUpFadeTime)
                    .SetLink(popUp);
    // Rise and fade share one timeline, the fade joining at kPopUpFadeAt. The handle is emptied on
    // completion, so the next gain finds nothing to cut short.
    m_increaseSequence = tweens.Sequence()
                             .Insert(0.0f, tweens.LocalMoveY(popUp.transform(), kPopUpEndY, kPopUpRiseTime))
                             .Insert(kPopUpFadeAt, fade)
                             .SetLink(popUp)
                             .OnComplete([this] { m_increaseSequence = {}; });
}

}  // namespace Zephra
