#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Engine;
class GameObject;
class Text;
}  // namespace engine

namespace content {

// Draws the full-screen ad the ad network has on screen: a dark backdrop that takes every tap, the
// ad's format, a rewarded ad's countdown to its reward, and Visit and Close controls. Polls the
// network each Update (its state is on unscaled time, so a paused game still sees it) and hides
// its panel while no ad shows or no network is installed.
class AdOverlay : public engine::Component {
public:
    // The canvas order: above every game and framework screen.
    static constexpr int kSortingOrder = 1000;

    struct Settings {
        engine::Ref<engine::GameObject> _panel;  // everything shown while an ad is on screen
        engine::Ref<engine::Text> _formatText;
        engine::Ref<engine::Text> _rewardText;  // a rewarded ad's countdown
        engine::Ref<engine::Button> _visitButton;
        engine::Ref<engine::Button> _closeButton;
    };

    explicit AdOverlay(Settings settings);

    // Builds the overlay (canvas, panel, texts, buttons) on root and returns its component. Called
    // once per engine from a template or scene builder; it looks nothing up by name.
    static AdOverlay& Build(engine::GameObject& root);

    bool isShown() const;

protected:
    void Awake() override;
    void Update() override;

private:
    void Refresh();

    engine::Ref<engine::GameObject> m_panel;
    engine::Ref<engine::Text> m_formatText;
    engine::Ref<engine::Text> m_rewardText;
    engine::Ref<engine::Button> m_visitButton;
    engine::Ref<engine::Button> m_closeButton;
};

// Creates the overlay in the engine's persistent scene, so it outlives every scene load. Called
// once, from RegisterAll.
void CreateAdOverlay(engine::Engine& engine);

}  // namespace content
