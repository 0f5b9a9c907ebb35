/*
 * Drives the local ad network through its life on simulated time: key, initialisation, load, show,
 * reward, close and expiry. The fixture turns each event into a line of text in one shared list,
 * so a test can compare content and order at once. Calls only queue their events and the frame
 * loop delivers them, which is why a Step or Simulate stands between a call and its expectation.
 * The helpers build on each other, from a network with a key, to an initialised one, to one with
 * an ad ready, and the latter two empty the list before returning.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "sdk/ads/LocalAdNetwork.h"
#include "tests/kit/SceneFixture.h"

using sdk::AdEvent;
using sdk::AdEventType;
using sdk::AdFormat;
using sdk::AdErrorCode::kAdExpired;
using sdk::AdErrorCode::kAdNotReady;
using sdk::AdErrorCode::kAlreadyShowing;
using sdk::AdErrorCode::kNoFill;
using sdk::AdErrorCode::kNoNetwork;
using sdk::AdErrorCode::kNotInitialized;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr const char* kWellFormedKey =
    "Zr8pWq3mYx6nKc1vBt9hLs4dFg7jNa2eQu5iOw0kMy-Ez_Rb3cTl8oPv6sDh1gJf9aHn4mXq2wCk7yUe5rIt0z";
constexpr const char* kInterstitial = "interstitial-unit";
constexpr const char* kRewarded = "rewarded-unit";

// The order is user consent, age-restricted, do not sell, as the log lines in the last test spell
// out.
const sdk::AdPrivacySignals kOptedIn{true, false, false};

// One event as text, for readable expectations: "rewarded loaded rewarded-unit", "... err:204".
std::string Describe(const AdEvent& event) {
    std::string text = std::string(sdk::ToString(event.format)) + " " +
                       std::string(sdk::ToString(event.type)) + " " + event.adUnitId;
    // Only the two failure types show a code, so expectations for other events need not mention
    // one.
    if (event.type == AdEventType::LoadFailed || event.type == AdEventType::FailedToDisplay) {
        text += " err:" + std::to_string(event.errorCode);
    }
    if (event.type == AdEventType::ReceivedReward) {
        text += " reward:" + event.reward.label + " " + std::to_string(event.reward.amount);
    }
    return text;
}

// Listen and the coverage test both walk this list. An event type missing from it would be neither
// recorded nor expected, so a new type has to be added here.
constexpr AdEventType kAllTypes[] = {
    AdEventType::Loaded,          AdEventType::LoadFailed, AdEventType::Displayed,     AdEventType::Clicked,
    AdEventType::FailedToDisplay, AdEventType::Hidden,     AdEventType::ReceivedReward};

class LocalAdNetworkTest : public testkit::SceneFixture {
protected:
    // Settings without chance: every load is filled, and equal latency bounds make each answer
    // take exactly 0.5 seconds. Tests change single fields of this, and the times they simulate
    // are derived from these values.
    static sdk::AdNetworkConfig Config() {
        sdk::AdNetworkConfig config;
        config.initLatency = 1.0f;
        config.loadLatencyMin = 0.5f;
        config.loadLatencyMax = 0.5f;
        config.fillRate = 1.0f;
        config.timeToLive = 60.0f;
        config.rewardedWatchLength = 5.0f;
        config.reward = {"Coins", 25};
        config.seed = 42;
        return config;
    }

    ~LocalAdNetworkTest() override {
        // The engine knows the networks by plain pointer, while this class owns them. They must
        // leave the frame loop before the members are destroyed, which happens ahead of the base
        // fixture.
        for (auto& network : m_networks) engine().RemoveHooks(network.get());
    }

    // Subscribes to every pair of format and type, so an unexpected event also lands in the list
    // and breaks an exact comparison.
    void Listen(sdk::IAdNetwork& network) {
        for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
            for (AdEventType type : kAllTypes) {
                network.AddListener(format, type,
                                    [this](const AdEvent& event) { events.push_back(Describe(event)); });
            }
        }
        network.AddInitializedListener(
            [this](const sdk::AdSdkConfiguration&) { events.emplace_back("initialised"); });
    }

    // A network run by the engine's frame loop, listened to for every event, its key set. A table
    // case makes a new one: the earlier networks of the test leave the frame loop.
    sdk::LocalAdNetwork& Make(sdk::AdNetworkConfig config = Config()) {
        for (auto& network : m_networks) engine().RemoveHooks(network.get());
        // Earlier networks stay alive until the test ends. Each sits behind its own pointer, so a
        // reference returned before remains valid when the vector grows.
        m_networks.push_back(std::make_unique<sdk::LocalAdNetwork>(engine(), std::move(config)));
        sdk::LocalAdNetwork& network = *m_networks.back();
        engine().AddHooks(&network);
        Listen(network);
        network.SetSdkKey(kWellFormedKey);
        return network;
    }

    sdk::LocalAdNetwork& ProvideInitialized(sdk::AdNetworkConfig config = Config()) {
        sdk::LocalAdNetwork& network = Make(std::move(config));
        network.Initialize();
        // Exactly the initLatency of Config(); a test that passes a longer one would get a network
        // that is not ready yet.
        Simulate(1.0f);
        events.clear();
        return network;
    }

    // The half second matches the load latency, and the fill rate of 1 guarantees the ad. The list
    // is cleared, so tests see only what happens after the load, and the time to live has just
    // begun.
    sdk::LocalAdNetwork& WithLoaded(AdFormat format, const char* adUnitId) {
        sdk::LocalAdNetwork& network = ProvideInitialized();
        network.Load(format, adUnitId, kOptedIn);
        Simulate(0.5f);
        events.clear();
        return network;
    }

    // Events of both formats in the order they were delivered.
    std::vector<std::string> events;

private:
    std::vector<std::unique_ptr<sdk::LocalAdNetwork>> m_networks;
};

// With the time scale at zero, game time stands still, yet initialisation finishes after 0.95 +
// 0.05 = 1 second of unscaled time. The second Initialize call must not cause a second event,
// which the extra second at the end would reveal.
TEST_F(LocalAdNetworkTest, InitialisedEventFollowsTheLatencyOnUnscaledTime) {
    engine().Provide<sdk::IAdNetwork>(std::make_unique<sdk::LocalAdNetwork>(engine(), Config()));
    sdk::IAdNetwork& network = *engine().Find<sdk::IAdNetwork>();
    Listen(network);
    network.SetSdkKey(kWellFormedKey);
    engine().time().timeScale = 0.0f;
    network.Initialize();
    network.Initialize();
    Simulate(0.95f);
    EXPECT_FALSE(network.isInitialized());
    EXPECT_THAT(events, IsEmpty());
    Simulate(0.05f);
    EXPECT_TRUE(network.isInitialized());
    Simulate(1.0f);
    EXPECT_THAT(events, ElementsAre("initialised"));
}

TEST_F(LocalAdNetworkTest, NoInitialisationWithoutAWellFormedKey) {
    // Besides the empty key, these are one character too short, the right length of 86 but made of
    // a character that is not allowed, and one character too long.
    const std::string keys[] = {std::string(), std::string(85, 'a'), std::string(86, '+'),
                                std::string(87, 'a')};
    for (const std::string& key : keys) {
        auto network = std::make_unique<sdk::LocalAdNetwork>(engine(), Config());
        // A new capture for each key, so the messages found belong to this key alone.
        engine::LogCapture log;
        network->SetSdkKey(key);
        network->Initialize();
        EXPECT_TRUE(log.Contains("SDK key rejected"));
        EXPECT_TRUE(log.Contains("cannot initialise without a valid SDK key"));
        // An empty string is found in any text, so the search would fail for it whatever was
        // logged.
        if (!key.empty()) {
            EXPECT_EQ(std::string::npos, log.Joined().find(key));
        }
    }
    EXPECT_TRUE(sdk::LocalAdNetwork::IsWellFormedSdkKey(kWellFormedKey));
}

TEST_F(LocalAdNetworkTest, LoadAnswersAfterTheLatencyWithTheConfiguredOutcome) {
    struct Case {
        float fillRate;
        float networkErrorRate;
        std::string expected;
    };
    // The last row has both rates at 1 and expects the network error, so that error takes
    // precedence over a certain fill.
    const Case cases[] = {
        {1.0f, 0.0f, "interstitial loaded interstitial-unit"},
        {0.0f, 0.0f, "interstitial load failed interstitial-unit err:204"},
        {1.0f, 1.0f, "interstitial load failed interstitial-unit err:-1009"},
    };
    for (const Case& c : cases) {
        sdk::AdNetworkConfig config = Config();
        config.fillRate = c.fillRate;
        config.networkErrorRate = c.networkErrorRate;
        sdk::LocalAdNetwork& network = ProvideInitialized(config);
        network.LoadInterstitial(kInterstitial, kOptedIn);
        // Stops just short of the 0.5 second latency; the next 0.05 seconds complete it.
        Simulate(0.45f);
        EXPECT_THAT(events, IsEmpty());
        Simulate(0.05f);
        EXPECT_THAT(events, ElementsAre(c.expected));
        EXPECT_EQ(c.fillRate > 0.0f && c.networkErrorRate == 0.0f,
                  network.IsInterstitialReady(kInterstitial));
        events.clear();
    }
}

TEST_F(LocalAdNetworkTest, FillIsDrawnFromTheSeedSoRunsRepeat) {
    // Plays 24 loads on a new network with the given seed and returns the events seen. Fill and
    // latency both vary here, so a change in how either is drawn can alter the sequence.
    auto outcomes = [this](uint64_t seed) {
        sdk::AdNetworkConfig config = Config();
        config.fillRate = 0.5f;
        config.loadLatencyMin = 0.2f;
        config.loadLatencyMax = 1.2f;
        config.seed = seed;
        sdk::LocalAdNetwork& network = ProvideInitialized(config);
        for (int i = 0; i < 24; ++i) {
            network.LoadRewardedAd(kRewarded, kOptedIn);
            // The longest possible latency, so each load has answered before the next is asked
            // for.
            Simulate(1.2f);
            // The ad is used up, because a load for a unit that is still ready would just answer
            // again without asking for a new ad.
            if (network.IsRewardedAdReady(kRewarded)) network.ShowRewardedAd(kRewarded);
            network.CloseShowing();
        }
        // Hands the list over and leaves it empty for the next run.
        std::vector<std::string> seen = std::exchange(events, {});
        return seen;
    };
    const std::vector<std::string> first = outcomes(7);
    EXPECT_EQ(first, outcomes(7));
    EXPECT_NE(first, outcomes(8));
    const auto count = [&](const std::string& text) { return std::count(first.begin(), first.end(), text); };
    // About 12 of the 24 loads should go each way. More than 4 of both shows that the outcome
    // really varies, without which equal runs would prove little.
    EXPECT_GT(count("rewarded loaded rewarded-unit"), 4);
    EXPECT_GT(count("rewarded load failed rewarded-unit err:204"), 4);
}

TEST_F(LocalAdNetworkTest, SeedComesFromTheEngineRandomWhenNotGiven) {
    sdk::AdNetworkConfig config = Config();
    // Without a seed of its own, the network takes one from the engine's random source as it is
    // constructed. Reseeding the engine with 99 before the second construction must therefore give
    // the same seed again.
    config.seed.reset();
    engine().random().Seed(99);
    const uint64_t first = sdk::LocalAdNetwork(engine(), config).seed();
    engine().random().Seed(99);
    EXPECT_EQ(first, sdk::LocalAdNetwork(engine(), config).seed());
}

TEST_F(LocalAdNetworkTest, EveryEventOfBothFormatsReachesItsListeners) {
    sdk::AdNetworkConfig config = Config();
    // Half the loads fail, so both the loaded and the failed event can be collected from one
    // network.
    config.fillRate = 0.5f;
    sdk::LocalAdNetwork& network = ProvideInitialized(config);
    std::set<std::pair<AdFormat, AdEventType>> seen;
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
        for (AdEventType type : kAllTypes) {
            network.AddListener(format, type, [&seen](const AdEvent& event) {
                seen.insert({event.format, event.type});
            });
        }
    }
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
        const std::string unit = format == AdFormat::Rewarded ? kRewarded : kInterstitial;
        network.Show(format, unit);  // nothing loaded: fails to display
        bool failed = false;
        network.AddListener(format, AdEventType::LoadFailed, [&failed](const AdEvent&) { failed = true; });
        // Goes on until a load has failed and an ad is ready, both of which the rest of the pass
        // needs. The cap of 40 keeps the loop finite.
        for (int attempt = 0; attempt < 40 && !(failed && network.IsReady(format, unit)); ++attempt) {
            if (network.IsReady(format, unit)) {  // used up, so the next load asks again
                network.Show(format, unit);
                network.CloseShowing();
            }
            network.Load(format, unit, kOptedIn);
            Simulate(0.5f);
        }
        ASSERT_TRUE(failed);
        ASSERT_TRUE(network.IsReady(format, unit));
        network.Show(format, unit);
        Simulate(5.0f);  // a rewarded ad is watched to its end
        network.ClickShowing();
        network.CloseShowing();
        // Delivers the click and the hidden event, which are still queued after the calls.
        Step();
    }
    size_t expected = 0;
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
        for (AdEventType type : kAllTypes) {
            // An interstitial gives no reward, which leaves 6 pairs for it and 7 for the rewarded
            // format, 13 in all.
            if (format == AdFormat::Interstitial && type == AdEventType::ReceivedReward) continue;
            ++expected;
            EXPECT_TRUE(seen.count({format, type})) << sdk::ToString(format) << " " << sdk::ToString(type);
        }
    }
    // The loop above finds missing pairs; this comparison finds surplus ones, such as a reward
    // from an interstitial.
    EXPECT_EQ(expected, seen.size());
}

// The ad is spent the moment it is shown, so the unit is no longer ready even while the ad is on
// screen. A second show during display fails with -23, and one after the close with -24, so a
// caller can tell the two cases apart.
TEST_F(LocalAdNetworkTest, AnAdIsShownOnce) {
    sdk::LocalAdNetwork& network = WithLoaded(AdFormat::Interstitial, kInterstitial);
    network.ShowInterstitial(kInterstitial);
    EXPECT_TRUE(network.IsShowing());
    EXPECT_FALSE(network.IsInterstitialReady(kInterstitial));
    network.ShowInterstitial(kInterstitial);
    Step();
    network.CloseShowing();
    network.ShowInterstitial(kInterstitial);
    Step();
    EXPECT_FALSE(network.IsShowing());
    EXPECT_THAT(events, ElementsAre("interstitial displayed interstitial-unit",
                                    "interstitial failed to display interstitial-unit err:-23",
                                    "interstitial hidden interstitial-unit",
                                    "interstitial failed to display interstitial-unit err:-24"));
}

TEST_F(LocalAdNetworkTest, AnAdThatOutlivesItsTimeToLiveIsReportedAsAFailedLoad) {
    sdk::LocalAdNetwork& network = WithLoaded(AdFormat::Rewarded, kRewarded);
    // One second short of the 60 second time to live, the ad is still ready and nothing has been
    // reported.
    Simulate(59.0f);
    EXPECT_TRUE(network.IsRewardedAdReady(kRewarded));
    EXPECT_THAT(events, IsEmpty());
    Simulate(1.0f);
    EXPECT_FALSE(network.IsRewardedAdReady(kRewarded));
    EXPECT_THAT(events, ElementsAre("rewarded load failed rewarded-unit err:-25"));

    // The report invites a new load, which answers as any other.
    events.clear();
    network.Load(AdFormat::Rewarded, kRewarded, kOptedIn);
    Simulate(0.5f);
    EXPECT_TRUE(network.IsRewardedAdReady(kRewarded));
    EXPECT_THAT(events, ElementsAre("rewarded loaded rewarded-unit"));
}

TEST_F(LocalAdNetworkTest, AnAdShownAfterItsTimeToLiveBeforeTheExpiryReportFailsToDisplay) {
    sdk::LocalAdNetwork& network = WithLoaded(AdFormat::Rewarded, kRewarded);
    Simulate(59.0f);
    // Moves the clock by hand instead of simulating, so the network's own frame update gets no
    // chance to notice the expiry. The show call has to check the age itself.
    engine().time().unscaledTime += 1.0;  // expired, and no frame has reported it yet
    network.ShowRewardedAd(kRewarded);
    Step();
    EXPECT_FALSE(network.IsShowing());
    // The failed display is the only report; no failed load follows it for the same expired ad.
    EXPECT_THAT(events, ElementsAre("rewarded failed to display rewarded-unit err:-25"));
}

// Both calls are made before Initialize. Each still gets an answer, with code -5, on the next
// frame and in the order of the calls.
TEST_F(LocalAdNetworkTest, ShowBeforeInitialisationAndLoadBeforeItFail) {
    sdk::LocalAdNetwork& network = Make();
    network.ShowRewardedAd(kRewarded);
    network.LoadRewardedAd(kRewarded, kOptedIn);
    EXPECT_THAT(events, IsEmpty());  // delivered from the frame loop, never inside the call
    Step();
    EXPECT_THAT(events, ElementsAre("rewarded failed to display rewarded-unit err:-5",
                                    "rewarded load failed rewarded-unit err:-5"));
}

TEST_F(LocalAdNetworkTest, RewardedAdWatchedToItsEndGrantsTheRewardThenHidesOnClose) {
    sdk::LocalAdNetwork& network = WithLoaded(AdFormat::Rewarded, kRewarded);
    network.ShowRewardedAd(kRewarded);
    // Just short of the 5 second watch length; the following 0.1 seconds reach it and earn the
    // reward.
    Simulate(4.9f);
    ASSERT_TRUE(network.IsShowing());
    EXPECT_FALSE(network.showing()->watchedToEnd);
    Simulate(0.1f);
    EXPECT_TRUE(network.showing()->watchedToEnd);
    Simulate(3.0f);
    EXPECT_TRUE(network.IsShowing());  // stays until the player closes it
    network.CloseShowing();
    Step();
    EXPECT_FALSE(network.IsShowing());
    EXPECT_THAT(events, ElementsAre("rewarded displayed rewarded-unit",
                                    "rewarded received reward rewarded-unit reward:Coins 25",
                                    "rewarded hidden rewarded-unit"));
}

TEST_F(LocalAdNetworkTest, RewardedAdClosedEarlyGrantsNothing) {
    sdk::LocalAdNetwork& network = WithLoaded(AdFormat::Rewarded, kRewarded);
    network.ShowRewardedAd(kRewarded);
    Simulate(2.0f);
    network.CloseShowing();
    // Runs on past the point where the ad would have ended, to show that no reward arrives late.
    Simulate(5.0f);
    EXPECT_THAT(events, ElementsAre("rewarded displayed rewarded-unit", "rewarded hidden rewarded-unit"));
}

TEST_F(LocalAdNetworkTest, ListenerMayLoadTheNextAdFromTheHiddenEvent) {
    sdk::LocalAdNetwork& network = WithLoaded(AdFormat::Interstitial, kInterstitial);
    // This listener calls back into the network while an event is being delivered, so delivery has
    // to cope with new work arriving in the middle of it.
    network.AddListener(AdFormat::Interstitial, AdEventType::Hidden,
                        [&](const AdEvent& event) { network.LoadInterstitial(event.adUnitId, kOptedIn); });
    network.ShowInterstitial(kInterstitial);
    network.CloseShowing();
    // Leaves 0.05 seconds for the hidden event to be delivered, then the 0.5 second latency of the
    // load it starts.
    Simulate(0.55f);
    EXPECT_THAT(events, ElementsAre("interstitial displayed interstitial-unit",
                                    "interstitial hidden interstitial-unit",
                                    "interstitial loaded interstitial-unit"));
    EXPECT_TRUE(network.IsInterstitialReady(kInterstitial));
}

TEST_F(LocalAdNetworkTest, LoadWhileLoadingIsIgnoredAndWhileReadyAnswersAgain) {
    sdk::LocalAdNetwork& network = ProvideInitialized();
    network.LoadInterstitial(kInterstitial, kOptedIn);
    Simulate(0.25f);
    // Halfway through the first load. It must neither restart the latency nor add an answer: one
    // event is there after 0.25 + 0.25 seconds.
    network.LoadInterstitial(kInterstitial, kOptedIn);
    Simulate(0.25f);
    EXPECT_THAT(events, ElementsAre("interstitial loaded interstitial-unit"));
    // The ad is ready now, so the answer comes on the next frame instead of after another half
    // second.
    network.LoadInterstitial(kInterstitial, kOptedIn);
    Step();
    EXPECT_THAT(events, ElementsAre("interstitial loaded interstitial-unit",
                                    "interstitial loaded interstitial-unit"));
}

TEST_F(LocalAdNetworkTest, EachLoadLogsItsPrivacySignals) {
    sdk::LocalAdNetwork& network = ProvideInitialized();
    // Opened after initialisation, so the exact comparison below sees only the two load lines. No
    // frame runs in between, so they have to be written inside the calls.
    engine::LogCapture log;
    network.LoadInterstitial(kInterstitial, {true, false, false});
    network.LoadRewardedAd(kRewarded, {false, true, true});
    EXPECT_THAT(
        log.lines(),
        ElementsAre("Ads: load interstitial 'interstitial-unit' (user consent: yes, age-restricted: no, "
                    "do not sell: no)",
                    "Ads: load rewarded 'rewarded-unit' (user consent: no, age-restricted: yes, do not "
                    "sell: yes)"));
}

}  // namespace
