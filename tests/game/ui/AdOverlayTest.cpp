/*
 * Drives the ad overlay through a local ad network and simulated taps, then reads back its texts
 * and whether it is shown. SetUp puts the network in place, then the game button, then the
 * overlay, and initializes the network last. ShowAd loads an ad, waits for it and shows it,
 * leaving one frame for the overlay to react. Two counters tell where a tap ended up: one is fed
 * by the game button, the other by the network's click events.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/AdOverlay.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "sdk/ads/LocalAdNetwork.h"
#include "tests/engine/ui/UIFixture.h"

namespace {

using sdk::AdFormat;

// The overlay in the persistent scene over a full-screen game button, with a local network that
// always fills and rewards after 3 s.
class AdOverlayTest : public uitest::UIFixture {
protected:
    void SetUp() override {
        sdk::AdNetworkConfig config;
        // With both load limits at 0.1 s the wait is fixed, so the 0.2 s simulated after
        // Initialize and after Load outlasts it.
        config.initLatency = 0.1f;
        config.loadLatencyMin = 0.1f;
        config.loadLatencyMax = 0.1f;
        config.fillRate = 1.0f;
        config.rewardedWatchLength = 3.0f;
        config.seed = 7;
        engine().Provide<sdk::IAdNetwork>(std::make_unique<sdk::LocalAdNetwork>(engine(), config));
        network = engine().Find<sdk::IAdNetwork>();
        // Registered for interstitials alone, so adClicks says nothing about a rewarded ad.
        network->AddListener(AdFormat::Interstitial, sdk::AdEventType::Clicked,
                             [this](const sdk::AdEvent&) { ++adClicks; });

        engine::Canvas& game = MakeCanvas("Game");
        game.SetSortingOrder(100);
        MakeButton(game, "GameButton", {0.0f, 0.0f}, {1080.0f, 1920.0f}, &gameClicks);

        content::CreateAdOverlay(engine());
        engine::GameObject* root = engine().scenes().persistent().FindByName("AdOverlay");
        ASSERT_NE(root, nullptr);
        overlay = root->GetComponent<content::AdOverlay>();
        ASSERT_NE(overlay, nullptr);

        network->SetSdkKey(std::string(86, 'a'));
        network->Initialize();
        Simulate(0.2f);
    }

    void ShowAd(AdFormat format) {
        network->Load(format, "unit", {});
        Simulate(0.2f);
        ASSERT_TRUE(network->IsReady(format, "unit"));
        network->Show(format, "unit");
        Step();
    }

    // The result is dereferenced unchecked: the name must belong to an object in the persistent
    // scene.
    engine::GameObject& Part(const std::string& name) {
        return *engine().scenes().persistent().FindByName(name);
    }
    std::string TextOf(const std::string& name) { return Part(name).GetComponent<engine::Text>()->text(); }

    // A tap at the centre of an overlay element (its world x and y are screen pixels).
    void TapOn(const std::string& name) {
        const engine::Vec3 centre = Part(name).transform().position();
        Tap({centre.x, centre.y});
    }

    sdk::IAdNetwork* network = nullptr;
    content::AdOverlay* overlay = nullptr;
    int gameClicks = 0;
    int adClicks = 0;
};

TEST_F(AdOverlayTest, HiddenWithoutAnAdAndTheGameGetsTaps) {
    EXPECT_FALSE(overlay->isShown());
    Tap(Screen({0.0f, 0.0f}));
    EXPECT_EQ(gameClicks, 1);
}

TEST_F(AdOverlayTest, ShowsARewardedAdAndTapOnCloseHidesItWithoutReachingTheGame) {
    ShowAd(AdFormat::Rewarded);
    ASSERT_TRUE(overlay->isShown());
    EXPECT_EQ(TextOf("Title"), "Advertisement");
    EXPECT_EQ(TextOf("Format"), "Rewarded ad");
    EXPECT_EQ(TextOf("Notice"), "(local test ad)");
    EXPECT_EQ(TextOf("Reward"), "Reward in 3 s");

    Tap(Screen({-500.0f, 900.0f}));  // the backdrop, over the game button
    TapOn("CloseButton");
    EXPECT_EQ(network->showing(), nullptr);
    EXPECT_FALSE(overlay->isShown());
    EXPECT_EQ(gameClicks, 0);

    // The same button that got nothing while the ad was up must react again, which shows that the
    // closed overlay no longer takes taps.
    Tap(Screen({0.0f, 0.0f}));
    EXPECT_EQ(gameClicks, 1);
}

TEST_F(AdOverlayTest, CountdownRunsOnUnscaledTimeWhileTheGameIsPaused) {
    engine().time().timeScale = 0.0f;
    ShowAd(AdFormat::Rewarded);
    // About 1.9 s of the 3 s remain and the text rounds up, hence 2. The next 2 s bring the total
    // to 3.1 s, past the reward.
    Simulate(1.1f);
    EXPECT_EQ(TextOf("Reward"), "Reward in 2 s");
    Simulate(2.0f);
    EXPECT_EQ(TextOf("Reward"), "Reward earned");
    EXPECT_TRUE(overlay->isShown());
}

TEST_F(AdOverlayTest, InterstitialVisitsAndEscapeCloses) {
    ShowAd(AdFormat::Interstitial);
    ASSERT_TRUE(overlay->isShown());
    EXPECT_EQ(TextOf("Format"), "Interstitial ad");
    EXPECT_EQ(TextOf("Reward"), "");

    TapOn("VisitButton");
    Step();
    EXPECT_EQ(adClicks, 1);
    EXPECT_TRUE(overlay->isShown());

    // The key is held for one frame and released before the next, so the overlay sees a complete
    // key press.
    input().KeyDown(engine::KeyCode::Escape);
    Step();
    input().KeyUp(engine::KeyCode::Escape);
    Step();
    EXPECT_FALSE(overlay->isShown());
    EXPECT_EQ(network->showing(), nullptr);
    EXPECT_EQ(gameClicks, 0);
}

}  // namespace
