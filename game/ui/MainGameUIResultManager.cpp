/*
 * Runs the end-of-stage display in two steps: a logo slides in, then DrawResult or
 * DrawFailedResult lays the overlay, button and counts over the view. Init must come first,
 * because it hides the parts, finds the overlay image and records the best that later results are
 * compared with. Tweens drive the logo, the fade and the count; only the count's handle is kept,
 * so that it can be stopped. Parts the template lacks are skipped.
 */
#include "game/ui/MainGameUIResultManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/WorkMainGame.h"
#include "app/WorkZephra.h"
#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"

namespace Zephra {

MainGameUIResultManager::MainGameUIResultManager(Settings settings)
    : m_clearLogo(std::move(settings.clearLogo)),
      m_failed(std::move(settings.failed)),
      m_nextButton(std::move(settings.nextButton)),
      m_adButton(std::move(settings.adButton)),
      m_nextLabel(std::move(settings.nextLabel)),
      m_scoreText(std::move(settings.scoreText)),
      m_caughtText(std::move(settings.caughtText)),
      m_bestText(std::move(settings.bestText)),
      m_scoreCard(std::move(settings.scoreCard)) {}

void MainGameUIResultManager::SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

void MainGameUIResultManager::Init() {
    // Each part is hidden by itself because SlideIn and DrawOverlay reactivate this object, which
    // would otherwise bring up all of them together.
    SetShown(m_clearLogo, false);
    SetShown(m_failed, false);
    SetShown(m_nextButton, false);
    SetShown(m_adButton, false);
    SetShown(m_scoreText, false);
    SetShown(m_caughtText, false);
    SetShown(m_bestText, false);
    SetShown(m_scoreCard, false);
    // The number the header shows for the stage being played; a clear raises the saved one later.
    m_stageNumber = WorkZephra::ShownNumber(WorkZephra::stageNo());
    // Kept from before the stage is played, since by the time of the result the store may already
    // hold the new best.
    m_bestBefore = WorkZephra::LoadBestRescued(m_stageNumber);
    m_cacheFadeImage = GetComponent<engine::Image>();
    if (m_cacheFadeImage) m_cacheFadeImage->SetEnabled(false);
    gameObject().SetActive(false);
}

void MainGameUIResultManager::DrawClearLogo() {
    if (m_clearLogo) SlideIn(m_clearLogo->gameObject());
}

void MainGameUIResultManager::DrawFailedLogo() {
    if (m_failed) SlideIn(*m_failed);
}

// Moves the logo from kSlideDistance left of its current x to local x 0, keeping y and setting z
// to 0. A logo placed at x 0 starts at -700, and OutBack carries it a little past 0 before it
// settles.
void MainGameUIResultManager::SlideIn(engine::GameObject& logo) {
    // Init left this object inactive, and the logo cannot show under an inactive parent.
    gameObject().SetActive(true);
    engine::Transform& placement = logo.transform();
    const engine::Vec3 designed = placement.localPosition();
    placement.SetLocalPosition({designed.x - kSlideDistance, designed.y, 0.0f});
    logo.SetActive(true);
    // Not kept: the slide always runs to its end (it ends with the logo's transform).
    engine()
        .Get<engine::TweenManager>()
        .LocalMoveX(placement, 0.0f, kSlideTime)
        .SetEase(engine::Ease::OutBack);
}

void MainGameUIResultManager::DrawResult(std::function<void()> callbackPlayAdvertisementMovie,
                                         std::function<void()> callbackFinishResult) {
    DrawOverlay(std::move(callbackFinishResult), Tollvane::Label::Next);
    DrawCounts(true);
    OfferAd(std::move(callbackPlayAdvertisementMovie));
}

void MainGameUIResultManager::DrawFailedResult(std::function<void()> callbackFinishFailedResult) {
    DrawOverlay(std::move(callbackFinishFailedResult), Tollvane::Label::Retry);
    DrawCounts(false);
    SetShown(m_adButton, false);
}

void MainGameUIResultManager::OfferAd(std::function<void()> callbackPlayAdvertisementMovie) {
    // m_adOffered is not reset after this, so a further DrawResult on the same object neither
    // rebinds the button nor shows it again.
    if (!m_adButton || m_adOffered) return;
    m_adOffered = true;
    // The rewarded ad only ever plays on the player's own tap of the labelled optional button, and
    // once: the offer goes away when taken.
    engine::Button& button = *m_adButton;
    button.onClick().RemoveAllListeners();
    button.onClick().AddListener([&button, callback = std::move(callbackPlayAdvertisementMovie)] {
        // Hidden before the callback runs, so the offer is gone even if the callback is empty or
        // takes long.
        button.gameObject().SetActive(false);
        if (callback) callback();
    });
    button.gameObject().SetActive(true);
}

void MainGameUIResultManager::DrawCounts(bool cleared) {
    const int32_t stored = std::max(0, WorkMainGame::s_storeNum);
    SetShown(m_scoreCard, true);
    CountUp(stored);
    if (m_caughtText) {
        // The caught count is never shown below the stored one: with 3 stored and s_caughtNum at 2
        // it reads 3.
        m_caughtText->SetText(CaughtLabel(std::max(stored, WorkMainGame::s_caughtNum)));
        m_caughtText->gameObject().SetActive(true);
    }
    if (m_bestText) {
        // The clear stored the best before the result; a failure leaves it as it was.
        const int32_t best = WorkZephra::LoadBestRescued(m_stageNumber);
        // Only a clear that beats the earlier best is marked as new: with m_bestBefore at 4,
        // storing 5 gets the NewBest label, while storing 4 again gets Best.
        m_bestText->SetText(BestLabel(best, cleared && stored > m_bestBefore));
        m_bestText->gameObject().SetActive(true);
    }
}

// Writes 0 at once, then tweens m_shownScore up to stored and rewrites the label at each step. The
// completion handler writes the integer itself, so the final text does not depend on float
// rounding.
void MainGameUIResultManager::CountUp(int32_t stored) {
    if (!m_scoreText) return;
    engine::Text& score = *m_scoreText;
    // A count still running from an earlier call would go on writing to the same label and
    // m_shownScore.
    m_countUp.Kill();
    m_shownScore = 0.0f;
    score.SetText(ScoreLabel(0));
    score.gameObject().SetActive(true);
    // The label already reads 0, so there is nothing to count.
    if (stored == 0) return;
    m_countUp = engine()
                    .Get<engine::TweenManager>()
                    .To<float>([this] { return m_shownScore; },
                               [this, &score](const float& value) {
                                   m_shownScore = value;
                                   // Rounded down so that a number appears only once it is
                                   // reached: 2.7 on the way to 3 still reads 2.
                                   score.SetText(ScoreLabel(static_cast<int32_t>(std::floor(value))));
                               },
                               static_cast<float>(stored), kCountUpTime)
                    .OnComplete([&score, stored] { score.SetText(ScoreLabel(stored)); })
                    .SetLink(score);
}

// Fades the view towards black up to kOverlayAlpha and sets up the one button that both results
// share; label and callback tell them apart.
void MainGameUIResultManager::DrawOverlay(std::function<void()> callbackFinish, Tollvane::Label label) {
    gameObject().SetActive(true);
    if (m_cacheFadeImage) {
        engine::Image& fade = *m_cacheFadeImage;
        // Made fully transparent before it is enabled, so the image's earlier colour does not show
        // and the tween starts from alpha 0.
        fade.SetColor({0.0f, 0.0f, 0.0f, 0.0f});
        fade.SetEnabled(true);
        engine()
            .Get<engine::TweenManager>()
            .To<float>([&fade] { return fade.color().a; },
                       [&fade](const float& alpha) {
                           fade.SetColor({0.0f, 0.0f, 0.0f, alpha});
                       },
                       kOverlayAlpha, kOverlayTime)
            .SetLink(fade);
    }
    if (m_nextLabel) m_nextLabel->SetText(Tollvane::GameLabelDefine::Shown(label));
    if (!m_nextButton) return;
    // Drops the listeners of an earlier result; otherwise one tap would run the old callback as
    // well as the new one.
    m_nextButton->onClick().RemoveAllListeners();
    m_nextButton->onClick().AddListener([callback = std::move(callbackFinish)] {
        if (callback) callback();
    });
    m_nextButton->gameObject().SetActive(true);
}

}  // namespace Zephra
