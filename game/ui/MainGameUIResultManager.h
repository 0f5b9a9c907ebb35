#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace Zephra {

// The result display of the in-game screen: the clear or failure logo sliding in when the stage
// ends, then the dimming overlay (the image on this object, drawn behind its children) with the
// Next button. Driven by MainGameInGameUIManager on the main thread; it holds no state across
// scene loads.
class MainGameUIResultManager : public engine::Component {
public:
    // How far left of its resting place a logo starts, and how long it slides.
    static constexpr float kSlideDistance = 700.0f;
    static constexpr float kSlideTime = 0.35f;
    // The overlay's final alpha: the game view stays visible behind it.
    static constexpr float kOverlayAlpha = 0.7f;
    static constexpr float kOverlayTime = 0.5f;

    struct Settings {
        engine::Ref<engine::Image> clearLogo;
        engine::Ref<engine::GameObject> failed;  // the failure logo, possibly several graphics
        engine::Ref<engine::Button> nextButton;
        // An optional button the player may press on the clear result to watch a rewarded ad; none
        // when the template has no such button.
        engine::Ref<engine::Button> adButton;
    };

    explicit MainGameUIResultManager(Settings settings);

    // Hides both logos, the Next button (and the ad button), disables the overlay image and
    // deactivates this object. Called once by the in-game screen's Init.
    void Init();
    void DrawClearLogo();
    void DrawFailedLogo();
    // The clear result: overlay, Next invoking callbackFinishResult and, when the template has the
    // optional ad button, that button invoking callbackPlayAdvertisementMovie on the player's tap.
    void DrawResult(std::function<void()> callbackPlayAdvertisementMovie,
                    std::function<void()> callbackFinishResult);
    // The failure result: overlay and Next invoking callbackFinishFailedResult; no ad button.
    void DrawFailedResult(std::function<void()> callbackFinishFailedResult);

    // Developer commands: the same displays with no callbacks. The game never calls them.
    void DebugDrawClearLogo() { DrawClearLogo(); }
    void DebugDrawFailed() { DrawFailedLogo(); }
    void DebugDrawResult() { DrawResult({}, {}); }

    engine::Image* fadeImage() const { return m_cacheFadeImage.get(); }

private:
    void SlideIn(engine::GameObject& logo);
    void DrawOverlay(std::function<void()> callbackFinish);
    static void SetShown(const engine::Ref<engine::GameObject>& object, bool shown);

    engine::Ref<engine::Image> m_clearLogo;
    engine::Ref<engine::GameObject> m_failed;
    engine::Ref<engine::Button> m_nextButton;
    engine::Ref<engine::Button> m_adButton;
    engine::Ref<engine::Image> m_cacheFadeImage;
};

}  // namespace Zephra
