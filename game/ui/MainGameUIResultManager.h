#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/initial_settings/GameLabelDefine.h"

namespace Zephra {

// The result display of the in-game screen: the clear or failure logo sliding in when the stage
// ends, then the dimming overlay (the image on this object, drawn behind its children) with the
// Next button (it reads "Retry" on the failure result, which replays the stage), the people stored
// in the stage counted up with the caught count beside them, and the stage's best. The counts come
// from WorkMainGame, the best from the store (the stage's shown number is taken at Init, as the
// header takes it). Driven by MainGameInGameUIManager on the main thread; it holds no state across
// scene loads.
class MainGameUIResultManager : public engine::Component {
public:
    // How far left of its resting place a logo starts, and how long it slides.
    static constexpr float kSlideDistance = 700.0f;
    static constexpr float kSlideTime = 0.35f;
    // The overlay's final alpha: the game view stays visible behind it.
    static constexpr float kOverlayAlpha = 0.7f;
    static constexpr float kOverlayTime = 0.5f;
    // The stored count climbs from 0 to its value in this time.
    static constexpr float kCountUpTime = 0.8f;
    // The result's texts in the shown language ("Rescued 3", "/ 5 caught", "Best 4" in English).
    static std::string ScoreLabel(int32_t stored) {
        return Tollvane::GameLabelDefine::ShownCount(Tollvane::Label::Rescued, stored);
    }
    static std::string CaughtLabel(int32_t caught) {
        return Tollvane::GameLabelDefine::ShownCount(Tollvane::Label::Caught, caught);
    }
    static std::string BestLabel(int32_t best, bool raised) {
        return Tollvane::GameLabelDefine::ShownCount(
            raised ? Tollvane::Label::NewBest : Tollvane::Label::Best, best);
    }

    struct Settings {
        engine::Ref<engine::Image> clearLogo;
        engine::Ref<engine::GameObject> failed;  // the failure logo, possibly several graphics
        engine::Ref<engine::Button> nextButton;
        // An optional button the player may press on the clear result to watch a rewarded ad; none
        // when the template has no such button. It says what it is: the game grants nothing for it.
        engine::Ref<engine::Button> adButton;
        engine::Ref<engine::Text> nextLabel;        // the Next button's label
        engine::Ref<engine::Text> scoreText;        // "Rescued N"
        engine::Ref<engine::Text> caughtText;       // the caught count beside it
        engine::Ref<engine::Text> bestText;         // the stage's best
        engine::Ref<engine::GameObject> scoreCard;  // optional: drawn under the counts, shown with them
    };

    explicit MainGameUIResultManager(Settings settings);

    // Hides both logos, the Next button (and the ad button), the counts, disables the overlay image
    // and deactivates this object; reads the stage's shown number and best so far. Called once by
    // the in-game screen's Init.
    void Init();
    void DrawClearLogo();
    void DrawFailedLogo();
    // The clear result: overlay, Next invoking callbackFinishResult, the counts and the best and,
    // when the template has the optional ad button, that button invoking
    // callbackPlayAdvertisementMovie on the player's tap. The offer is shown once per clear and
    // goes away when taken.
    void DrawResult(std::function<void()> callbackPlayAdvertisementMovie,
                    std::function<void()> callbackFinishResult);
    // The failure result: overlay, the button reading Retry and invoking callbackFinishFailedResult,
    // the counts reached before the crash; never the ad offer.
    void DrawFailedResult(std::function<void()> callbackFinishFailedResult);

    // Developer commands: the same displays with no callbacks. The game never calls them.
    void DebugDrawClearLogo() { DrawClearLogo(); }
    void DebugDrawFailed() { DrawFailedLogo(); }
    void DebugDrawResult() { DrawResult({}, {}); }

    engine::Image* fadeImage() const { return m_cacheFadeImage.get(); }

protected:
    void OnDestroy() override { m_countUp.Kill(); }

private:
    void SlideIn(engine::GameObject& logo);
    void DrawOverlay(std::function<void()> callbackFinish, Tollvane::Label label);
    void DrawCounts(bool cleared);
    void CountUp(int32_t stored);
    void OfferAd(std::function<void()> callbackPlayAdvertisementMovie);
    static void SetShown(const engine::Ref<engine::GameObject>& object, bool shown);
    template <typename T>
    static void SetShown(const engine::Ref<T>& element, bool shown) {
        if (element) element->gameObject().SetActive(shown);
    }

    engine::Ref<engine::Image> m_clearLogo;
    engine::Ref<engine::GameObject> m_failed;
    engine::Ref<engine::Button> m_nextButton;
    engine::Ref<engine::Button> m_adButton;
    engine::Ref<engine::Text> m_nextLabel;
    engine::Ref<engine::Text> m_scoreText;
    engine::Ref<engine::Text> m_caughtText;
    engine::Ref<engine::Text> m_bestText;
    engine::Ref<engine::GameObject> m_scoreCard;
    engine::Ref<engine::Image> m_cacheFadeImage;
    int64_t m_stageNumber = 1;
    int32_t m_bestBefore = 0;
    float m_shownScore = 0.0f;
    engine::TweenHandle m_countUp;
    bool m_adOffered = false;
};

}  // namespace Zephra
