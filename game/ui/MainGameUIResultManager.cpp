#include "game/ui/MainGameUIResultManager.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"

namespace Zephra {

MainGameUIResultManager::MainGameUIResultManager(Settings settings)
    : m_clearLogo(std::move(settings.clearLogo)),
      m_failed(std::move(settings.failed)),
      m_nextButton(std::move(settings.nextButton)),
      m_adButton(std::move(settings.adButton)) {}

void MainGameUIResultManager::SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

void MainGameUIResultManager::Init() {
    if (m_clearLogo) m_clearLogo->gameObject().SetActive(false);
    SetShown(m_failed, false);
    if (m_nextButton) m_nextButton->gameObject().SetActive(false);
    if (m_adButton) m_adButton->gameObject().SetActive(false);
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

void MainGameUIResultManager::SlideIn(engine::GameObject& logo) {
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
    DrawOverlay(std::move(callbackFinishResult));
    if (!m_adButton) return;
    // The rewarded ad only ever plays on the player's own tap of the labelled optional button.
    m_adButton->onClick().RemoveAllListeners();
    m_adButton->onClick().AddListener([callback = std::move(callbackPlayAdvertisementMovie)] {
        if (callback) callback();
    });
    m_adButton->gameObject().SetActive(true);
}

void MainGameUIResultManager::DrawFailedResult(std::function<void()> callbackFinishFailedResult) {
    DrawOverlay(std::move(callbackFinishFailedResult));
}

void MainGameUIResultManager::DrawOverlay(std::function<void()> callbackFinish) {
    gameObject().SetActive(true);
    if (m_cacheFadeImage) {
        engine::Image& fade = *m_cacheFadeImage;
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
    if (!m_nextButton) return;
    m_nextButton->onClick().RemoveAllListeners();
    m_nextButton->onClick().AddListener([callback = std::move(callbackFinish)] {
        if (callback) callback();
    });
    m_nextButton->gameObject().SetActive(true);
}

}  // namespace Zephra
