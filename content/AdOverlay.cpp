/*
 * Builds a full-screen ad card and keeps it in step with the ad network by polling. Build creates
 * the objects under a root and hands references to them to the component; Awake then connects the
 * two buttons. Refresh, run from Awake, from Update and after a Close tap, copies the network's
 * current ad into the panel and texts. The overlay stores no ad state of its own, so what it shows
 * follows from the network's answer at that moment.
 */
#include "content/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "content/UiStyle.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/ads/IAdNetwork.h"

namespace content {

namespace {

// Darker than a dialog's backdrop: the ad covers the game rather than dimming it.
constexpr engine::Color kAdBackdrop{0.02f, 0.03f, 0.05f, 0.92f};
constexpr engine::Vec2 kCardSize{960.0f, 1100.0f};

// Rounds the remaining time up, so 30 seconds to watch with 12.4 shown leaves 17.6 and reads
// "Reward in 18 s". The watchedToEnd flag decides when the reward counts as earned, not the clock.
std::string RewardLine(const sdk::ShowingAd& ad) {
    if (ad.watchedToEnd) return "Reward earned";
    const double remaining = static_cast<double>(ad.watchSeconds) - ad.shownSeconds;
    // At least 1: the reward is granted in the network's own step, just after this frame's Update.
    const int seconds = std::max(1, static_cast<int>(std::ceil(remaining)));
    return "Reward in " + std::to_string(seconds) + " s";
}

engine::Text& PlaceText(engine::GameObject& card, std::string name, std::string text, UiStyle::TextRole role,
                        float top, float height) {
    engine::Text& label = UiStyle::MakeText(card, std::move(name), std::move(text), role);
    UiStyle::PlaceTopStretched(*label.rectTransform(), top, height);
    return label;
}

engine::Button& PlaceButton(engine::GameObject& card, std::string name, std::string label,
                            UiStyle::ButtonRole role, float bottom) {
    engine::Button& button = UiStyle::MakeButton(card, std::move(name), std::move(label), role);
    UiStyle::PlaceBottom(*button.GetComponent<engine::RectTransform>(), bottom,
                         {UiStyle::kButtonWidth, UiStyle::kButtonHeight});
    return button;
}

}  // namespace

AdOverlay::AdOverlay(Settings settings)
    : m_panel(settings._panel),
      m_formatText(settings._formatText),
      m_rewardText(settings._rewardText),
      m_visitButton(settings._visitButton),
      m_closeButton(settings._closeButton) {}

AdOverlay& AdOverlay::Build(engine::GameObject& root) {
    UiStyle::MakeScreenCanvas(root, kSortingOrder, true);
    // The backdrop is a raycast target over the whole screen: no tap reaches the game below.
    engine::GameObject& panel = UiStyle::MakeFill(root, "AdPanel", kAdBackdrop).gameObject();

    engine::GameObject& card = UiStyle::MakeBox(panel, "AdCard", UiStyle::kCard).gameObject();
    card.GetComponent<engine::RectTransform>()->SetSizeDelta(kCardSize);
    PlaceText(card, "Title", "Advertisement", UiStyle::TextRole::Title, UiStyle::kMargin, 90.0f);
    engine::Text& format = PlaceText(card, "Format", "", UiStyle::TextRole::Heading, 190.0f, 80.0f);
    PlaceText(card, "Notice", "(local test ad)", UiStyle::TextRole::Small, 290.0f, 60.0f);
    engine::Text& reward = PlaceText(card, "Reward", "", UiStyle::TextRole::Body, 400.0f, 70.0f);

    // Positions are measured from the card's bottom edge: Close sits one margin up, and Visit is
    // stacked above it by a button's height plus the spacing.
    const float closeBottom = UiStyle::kMargin;
    engine::Button& close =
        PlaceButton(card, "CloseButton", "Close", UiStyle::ButtonRole::Secondary, closeBottom);
    UiStyle::BindKey(close, UiStyle::kBackKey);
    engine::Button& visit = PlaceButton(card, "VisitButton", "Visit", UiStyle::ButtonRole::Primary,
                                        closeBottom + UiStyle::kButtonHeight + UiStyle::kSpacing);

    // The component is added last because its settings refer to objects made above.
    return root.AddComponent<AdOverlay>(Settings{&panel, &format, &reward, &visit, &close});
}

bool AdOverlay::isShown() const {
    return m_panel && m_panel->activeSelf();
}

void AdOverlay::Awake() {
    if (m_visitButton) {
        m_visitButton->onClick().Connect(*this, [this] {
            // The network is looked up at each tap rather than kept, so a tap with none installed
            // does nothing.
            if (auto* network = engine().Find<sdk::IAdNetwork>()) network->ClickShowing();
        });
    }
    if (m_closeButton) {
        m_closeButton->onClick().Connect(*this, [this] {
            if (auto* network = engine().Find<sdk::IAdNetwork>()) network->CloseShowing();
            Refresh();  // hide in the same frame as the tap
        });
    }
    Refresh();
}

void AdOverlay::Update() {
    Refresh();
}

void AdOverlay::Refresh() {
    const auto* network = engine().Find<sdk::IAdNetwork>();
    const sdk::ShowingAd* ad = network ? network->showing() : nullptr;
    // SetActive is called only when the state has to change, not on every frame.
    if (m_panel && m_panel->activeSelf() != (ad != nullptr)) m_panel->SetActive(ad != nullptr);
    // With no ad the old texts stay in the hidden panel; the next ad's Refresh overwrites them in
    // the same call that shows it.
    if (!ad) return;
    const bool rewarded = ad->format == sdk::AdFormat::Rewarded;
    if (m_formatText) m_formatText->SetText(rewarded ? "Rewarded ad" : "Interstitial ad");
    // An interstitial gets an empty line, which also clears a countdown left by an earlier
    // rewarded ad.
    if (m_rewardText) m_rewardText->SetText(rewarded ? RewardLine(*ad) : "");
}

void CreateAdOverlay(engine::Engine& engine) {
    engine::Scene& persistent = engine.scenes().persistent();
    persistent.Build([](engine::Scene& scene) { AdOverlay::Build(scene.CreateGameObject("AdOverlay")); });
}

}  // namespace content
