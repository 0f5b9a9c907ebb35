/*
 * Plays an app's part against the scripted ad network: calls go in through the IAdNetwork
 * interface, while the concrete type scripts the answers and shows which calls were recorded. The
 * fixture subscribes before the test body runs and turns each rewarded-ad event into a short
 * string, so a single list proves both content and order. Answers are delivered by frames, so a
 * test has to call Step() before it looks for one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sdk/ads/ScriptedAdNetwork.h"
#include "tests/kit/SceneFixture.h"

using sdk::AdEvent;
using sdk::AdEventType;
using sdk::AdFormat;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class ScriptedAdNetworkTest : public testkit::SceneFixture {
protected:
    ScriptedAdNetworkTest() {
        auto created = std::make_unique<sdk::ScriptedAdNetwork>();
        // Taken before the move empties the unique_ptr; from then on the engine owns the network.
        scripted = created.get();
        engine().Provide<sdk::IAdNetwork>(std::move(created));
        network = engine().Find<sdk::IAdNetwork>();
        for (AdEventType type :
             {AdEventType::Loaded, AdEventType::LoadFailed, AdEventType::Displayed,
              AdEventType::FailedToDisplay, AdEventType::Hidden, AdEventType::ReceivedReward}) {
            // Strings are type, space, error code, reward label: two Gems give "received reward
            // 0Gems". These six subscriptions are calls too, so they head callNames().
            network->AddListener(AdFormat::Rewarded, type, [this](const AdEvent& event) {
                events.push_back(std::string(sdk::ToString(event.type)) + " " +
                                 std::to_string(event.errorCode) + event.reward.label);
            });
        }
    }

    sdk::ScriptedAdNetwork* scripted = nullptr;
    sdk::IAdNetwork* network = nullptr;
    std::vector<std::string> events;
};

TEST_F(ScriptedAdNetworkTest, RecordsCallsInOrderAndAnswersAsScripted) {
    bool initialised = false;
    network->AddInitializedListener([&](const sdk::AdSdkConfiguration&) { initialised = true; });
    network->SetSdkKey("key");
    network->Initialize();
    EXPECT_FALSE(initialised);
    Step();
    EXPECT_TRUE(initialised);

    scripted->QueueLoadResult(AdFormat::Rewarded, sdk::AdErrorCode::kNoFill);
    network->LoadRewardedAd("r", {true, false, false});
    // The one queued result went to the first load, so this one waits until FinishLoad completes
    // it with code 0.
    network->LoadRewardedAd("r", {false, false, true});  // nothing scripted: pending
    Step();
    EXPECT_FALSE(network->IsRewardedAdReady("r"));
    EXPECT_TRUE(scripted->FinishLoad(AdFormat::Rewarded, 0));
    Step();
    EXPECT_TRUE(network->IsRewardedAdReady("r"));
    network->ShowRewardedAd("r");
    scripted->GrantReward({"Gems", 2});
    network->CloseShowing();
    // The ad was used up by the first show and nothing was loaded since, hence the -24.
    network->ShowRewardedAd("r");
    Step();

    EXPECT_THAT(events, ElementsAre("load failed 204", "loaded 0", "displayed 0", "received reward 0Gems",
                                    "hidden 0", "failed to display -24"));
    EXPECT_THAT(scripted->callNames(),
                ElementsAre("AddListener", "AddListener", "AddListener", "AddListener", "AddListener",
                            "AddListener", "AddInitializedListener", "SetSdkKey", "Initialize",
                            "Load rewarded r", "Load rewarded r", "IsReady rewarded r", "IsReady rewarded r",
                            "Show rewarded r", "CloseShowing", "Show rewarded r"));
    // Index 10 is the second load: six AddListener calls take 0 to 5, the next three 6 to 8, the
    // first load 9.
    EXPECT_EQ(sdk::AdPrivacySignals({false, false, true}), scripted->calls()[10].signals);
    EXPECT_EQ("key", scripted->sdkKey());
}

TEST_F(ScriptedAdNetworkTest, InitialisationCanBeWithheld) {
    scripted->SetInitializeAnswers(false);
    bool initialised = false;
    network->AddInitializedListener([&](const sdk::AdSdkConfiguration&) { initialised = true; });
    network->Initialize();
    Step(10);
    EXPECT_FALSE(initialised);
    EXPECT_FALSE(network->isInitialized());
}

}  // namespace
