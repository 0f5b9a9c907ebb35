/*
 * Drives the ad controller through initialisation, loading, retries, button presses and
 * destruction. Most tests use a scripted network that records each call and lets the test decide
 * how a load ends; its events reach the controller on a later frame, so a Step follows before the
 * result is checked. The usual order is agreement, Init, a Step for the initialised event, then
 * load results or presses. The last fixture swaps in the local network, whose ads expire, and
 * watches availability over a long simulated session.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "sdk/ads/LocalAdNetwork.h"
#include "tests/framework/FrameworkTestSupport.h"

namespace {

using frameworktest::Status;
using sdk::AdFormat;
using testing::ElementsAre;
using testing::IsEmpty;
using Tollvane::TollvaneInitAdvMax;

// The failure code given to loads in these tests; the rewarded log line shows it as err:204.
constexpr int kNoFill = sdk::AdErrorCode::kNoFill;

// Puts the scripted network in place and records an opted-in agreement, without which Init does
// nothing. A test that needs another status calls Agree again before Init.
class TollvaneInitAdvMaxTest : public frameworktest::FrameworkFixture {
protected:
    TollvaneInitAdvMaxTest() {
        ProvideDoubles();
        Agree(Status::OptIn);
    }

    // Init, and the frame that delivers the network's initialised event (both first loads go out).
    void Start() {
        controller().Init();
        Step();
        // A fatal assertion in a helper only leaves the helper; the calling test would carry on
        // after the failure.
        ASSERT_TRUE(controller().isInit());
    }

    // Counts over the whole call record, so the result includes the first load made after
    // initialisation. Tests either expect totals, such as 2 after one reload, or compare with an
    // earlier count.
    int Loads(AdFormat format) {
        int count = 0;
        for (const auto& call : ads().calls()) {
            if (call.name == "Load" && call.format == format) ++count;
        }
        return count;
    }
    // Searches from the newest call backwards. At least one load must have been recorded, so call
    // it after Start; the reference points into the network's own record.
    const sdk::ScriptedAdNetwork::Call& LastLoad() {
        const auto& all = ads().calls();
        auto found =
            std::find_if(all.rbegin(), all.rend(), [](const auto& call) { return call.name == "Load"; });
        return *found;
    }

    // Steps frame by frame until the next load request of the format; the game time it went out.
    double NextLoadTime(AdFormat format, float limitSeconds = 70.0f) {
        const int before = Loads(format);
        // The limit runs on unscaled time, so the loop ends even if game time is stopped. The
        // default of 70 s leaves room for the longest retry delay of 64 s.
        const double deadline = engine().time().unscaledTime + limitSeconds;
        while (Loads(format) == before && engine().time().unscaledTime < deadline) Step();
        EXPECT_GT(Loads(format), before) << "no load within " << limitSeconds << " s";
        // Returns game time, the clock that the retries wait on. After a timeout it still returns,
        // with the failure already noted above.
        return engine().time().time;
    }

    static const char* UnitOf(AdFormat format) {
        return format == AdFormat::Rewarded ? frameworktest::kRewardUnit : frameworktest::kInterstitialUnit;
    }
};

TEST_F(TollvaneInitAdvMaxTest, InitStartsTheNetworkAndSetsUpBothKindsOnItsEvent) {
    controller().Init();
    EXPECT_FALSE(controller().isInit());
    // The listener is added before Initialize, so the initialised event cannot be missed, and the
    // key is set before the network starts.
    EXPECT_THAT(ads().callNames(), ElementsAre("AddInitializedListener", "SetSdkKey", "Initialize"));
    EXPECT_EQ(ads().sdkKey(), frameworktest::kSdkKey);

    Step();
    EXPECT_TRUE(controller().isInit());
    std::vector<std::string> setUp;
    for (const auto& call : ads().calls()) {
        if (call.name == "AddListener" || call.name == "Load")
            setUp.push_back(call.name + " " + std::string(sdk::ToString(call.format)));
    }
    // Each kind subscribes before its first load, so no result can arrive unheard: four
    // interstitial listeners and a load, then seven rewarded listeners and a load.
    std::vector<std::string> expected(4, "AddListener interstitial");
    expected.push_back("Load interstitial");
    expected.insert(expected.end(), 7, "AddListener rewarded");
    expected.push_back("Load rewarded");
    EXPECT_EQ(setUp, expected);
    // Index 7 is the interstitial load: the three start-up calls take 0 to 2 and its four
    // listeners take 3 to 6.
    EXPECT_EQ(ads().calls()[7].adUnitId, frameworktest::kInterstitialUnit);
    EXPECT_EQ(LastLoad().adUnitId, frameworktest::kRewardUnit);
}

TEST_F(TollvaneInitAdvMaxTest, InitDoesNothingBeforeAgreementOrWhenAlreadyRequested) {
    Agree(Status::OptIn, 0);
    controller().Init();
    EXPECT_THAT(ads().calls(), IsEmpty());

    Agree(Status::OptIn);
    // Holds back the initialised event. The second Init therefore arrives while isInit() is still
    // false, and must be stopped by the request already made, not by its completion.
    ads().SetInitializeAnswers(false);
    controller().Init();
    controller().Init();
    Simulate(1.0f);
    EXPECT_EQ(ads().Count("Initialize"), 1);
    EXPECT_EQ(ads().listenerCount(), 1);
    EXPECT_FALSE(controller().isInit());
}

// --- privacy signals ----------------------------------------------------------------------------

TEST_F(TollvaneInitAdvMaxTest, EveryLoadCarriesTheSignalsOfTheStatusAtThatMoment) {
    Start();
    EXPECT_EQ(LastLoad().signals, (sdk::AdPrivacySignals{.hasUserConsent = true}));

    // Opted out from the settings menu: the next request is restricted.
    Tollvane::CommonSettingsSaveData::s_advertisingStatus = Status::OptOut;
    // The status was changed directly in the save data, with no call to the controller. The hidden
    // ad triggers a reload, which must read the status afresh to carry the new signals.
    ads().Emit({sdk::AdEventType::Hidden, AdFormat::Rewarded, frameworktest::kRewardUnit, 0, {}});
    Step();
    EXPECT_EQ(Loads(AdFormat::Rewarded), 2);
    EXPECT_EQ(LastLoad().signals, (sdk::AdPrivacySignals{.hasUserConsent = false, .doNotSell = true}));
}

TEST_F(TollvaneInitAdvMaxTest, AnOptedOutUserGetsRestrictedRequestsFromTheStart) {
    Agree(Status::OptOut);
    Start();
    for (const auto& call : ads().calls()) {
        if (call.name != "Load") continue;
        EXPECT_FALSE(call.signals.hasUserConsent);
        EXPECT_TRUE(call.signals.doNotSell);
    }
    // Without this count the loop above would also pass if no load had been made at all.
    EXPECT_EQ(Loads(AdFormat::Interstitial) + Loads(AdFormat::Rewarded), 2);
}

// --- retries ------------------------------------------------------------------------------------

TEST_F(TollvaneInitAdvMaxTest, RetryDelaysGrowToSixtyFourSeconds) {
    // The delay is 2 to the power of the failure count, with the exponent capped at 6: 0 gives 1
    // s, 3 gives 8 s, and 6, 7 and 100 all give 64 s.
    const int32_t failures[] = {0, 1, 2, 3, 4, 5, 6, 7, 100};
    const float delays[] = {1, 2, 4, 8, 16, 32, 64, 64, 64};
    for (size_t i = 0; i < std::size(failures); ++i)
        EXPECT_EQ(TollvaneInitAdvMax::RetryDelaySeconds(failures[i]), delays[i]) << failures[i];
}

class RetryTest : public TollvaneInitAdvMaxTest, public testing::WithParamInterface<AdFormat> {};

TEST_P(RetryTest, SevenFailedLoadsInARowAreRetriedAfter2To64Seconds) {
    const AdFormat format = GetParam();
    // Queued before Init, so the first load and the next six fail by themselves; the eighth has no
    // queued result.
    for (int i = 0; i < 7; ++i) ads().QueueLoadResult(format, kNoFill);
    controller().Init();
    // The first entry is the initial load, so the eight times give seven gaps, one for each
    // failure.
    std::vector<double> times{NextLoadTime(format)};
    for (int i = 0; i < 7; ++i) times.push_back(NextLoadTime(format));

    // Starts at 2 and not 1 because the failure is counted before the delay is worked out: the
    // first failure makes the count 1, and 2 to the power of 1 is 2.
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    for (size_t i = 0; i < std::size(expected); ++i) {
        // The failure arrives one frame after its request.
        EXPECT_NEAR(times[i + 1] - times[i], expected[i] + kFrame, 1.5 * kFrame) << "retry " << i + 1;
    }
    const int32_t counter = format == AdFormat::Rewarded ? controller().retryAttempt_AndReward()
                                                         : controller().retryAttempt_AndInterstitial();
    // The counter goes on to 7 although the delay stopped growing at 6; only the delay is capped.
    EXPECT_EQ(counter, 7);
}

TEST_P(RetryTest, ASuccessfulLoadStartsTheBackOffAgain) {
    const AdFormat format = GetParam();
    Start();
    ASSERT_TRUE(ads().FinishLoad(format, kNoFill));
    NextLoadTime(format);
    ASSERT_TRUE(ads().FinishLoad(format, kNoFill));
    NextLoadTime(format);  // after 4 s
    // A result of 0 means the ad loaded. After two failures a third would wait 8 s, so the 2 s
    // expected at the end shows that this success cleared the count.
    ASSERT_TRUE(ads().FinishLoad(format, 0));
    Step();

    // Show and close it: the next load goes out at once, and it fails.
    if (format == AdFormat::Rewarded) {
        controller().PressReward();
    } else {
        controller().PressInterstitial();
    }
    Step();
    ads().CloseShowing();
    // The short limit is the check: a reload after closing must not wait for any retry delay,
    // which would be at least 1 s.
    NextLoadTime(format, 0.1f);
    ASSERT_TRUE(ads().FinishLoad(format, kNoFill));
    Step();
    // Read after the Step that delivers the failure, so the gap below is the retry delay alone.
    const double failedAt = engine().time().time;
    EXPECT_NEAR(NextLoadTime(format) - failedAt, 2.0, 1.5 * kFrame);
}

TEST_P(RetryTest, RetriesWaitOnGameTime) {
    const AdFormat format = GetParam();
    Start();
    ASSERT_TRUE(ads().FinishLoad(format, kNoFill));
    Step();
    // With game time stopped, ten simulated seconds must not use up any of the 2 s delay. Once
    // time runs again the retry comes within 2.05 s, the extra 0.05 s allowing for frame steps.
    engine().time().timeScale = 0.0f;
    const int before = Loads(format);
    Simulate(10.0f);
    EXPECT_EQ(Loads(format), before);
    engine().time().timeScale = 1.0f;
    Simulate(2.05f);
    EXPECT_EQ(Loads(format), before + 1);
}

TEST_P(RetryTest, ARetryPendingAcrossASceneLoadStillRuns) {
    const AdFormat format = GetParam();
    Start();
    ASSERT_TRUE(ads().FinishLoad(format, kNoFill));
    Step();
    // The controller's object lives in the persistent scene, so loading another scene must neither
    // destroy it nor drop its waiting retry.
    engine().scenes().LoadScene("Other");
    const int before = Loads(format);
    Simulate(2.05f);
    EXPECT_EQ(Loads(format), before + 1);
}

TEST_P(RetryTest, AFailureToDisplayReloadsAtOnce) {
    const AdFormat format = GetParam();
    Start();
    engine::LogCapture log;
    // A display failure is not a load failure: the second load goes out after a single Step,
    // without back-off. Only the rewarded kind writes a log line.
    ads().Emit({sdk::AdEventType::FailedToDisplay, format, UnitOf(format), sdk::AdErrorCode::kAdExpired, {}});
    Step();
    EXPECT_EQ(Loads(format), 2);
    if (format == AdFormat::Rewarded) {
        EXPECT_TRUE(log.Contains("OnRewardedAdFailedToDisplayEvent test-reward-unit err:-25"));
    } else {
        EXPECT_THAT(log.lines(), IsEmpty());
    }
}

// Runs each RetryTest for both kinds, with the format's name as the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Kinds, RetryTest, testing::Values(AdFormat::Interstitial, AdFormat::Rewarded),
                         [](const testing::TestParamInfo<AdFormat>& info) {
                             return std::string(sdk::ToString(info.param));
                         });

TEST_F(TollvaneInitAdvMaxTest, OnlyRewardedLoadFailuresAreLogged) {
    Start();
    engine::LogCapture log;
    ASSERT_TRUE(ads().FinishLoad(AdFormat::Interstitial, kNoFill));
    Step();
    EXPECT_THAT(log.lines(), IsEmpty());
    ASSERT_TRUE(ads().FinishLoad(AdFormat::Rewarded, kNoFill));
    Step();
    EXPECT_THAT(log.lines(),
                ElementsAre(testing::HasSubstr("OnRewardedAdFailedEvent test-reward-unit err:204")));
}

// --- presses ------------------------------------------------------------------------------------

TEST_F(TollvaneInitAdvMaxTest, PressesBeforeInitialisationDoNothingAndLogNothing) {
    engine::LogCapture log;
    controller().PressReward();
    controller().PressInterstitial();
    frameworktest::FrameworkFixture::define().AdReward();
    EXPECT_THAT(log.lines(), IsEmpty());
    EXPECT_THAT(ads().calls(), IsEmpty());

    // The second half covers the time between Init and the network's answer: a press then must not
    // reach the network either.
    ads().SetInitializeAnswers(false);
    controller().Init();
    Step();
    const size_t callsAfterInit = ads().calls().size();
    controller().PressReward();
    EXPECT_EQ(ads().calls().size(), callsAfterInit);
}

TEST_F(TollvaneInitAdvMaxTest, APressWhileLoadingLogsOnceAndRequestsNoExtraLoad) {
    // No load result is queued, so both first loads are still pending when the buttons are
    // pressed.
    Start();
    engine::LogCapture log;
    controller().PressInterstitial();
    controller().PressReward();
    Step();
    EXPECT_EQ(log.Count("no interstitial ad ready"), 1u);
    EXPECT_EQ(log.Count("no rewarded ad ready"), 1u);
    EXPECT_EQ(Loads(AdFormat::Interstitial), 1);
    EXPECT_EQ(Loads(AdFormat::Rewarded), 1);
    EXPECT_EQ(ads().Count("Show"), 0);
    EXPECT_FALSE(ads().IsShowing());
}

TEST_F(TollvaneInitAdvMaxTest, AShownRewardedAdIsReloadedWhenClosedAndItsRewardOnlyLogged) {
    ads().QueueLoadResult(AdFormat::Rewarded, 0);
    Start();
    Step();
    engine::LogCapture log;
    // Goes through the configuration object, which passes the press on to the controller.
    frameworktest::FrameworkFixture::define().AdReward();
    EXPECT_TRUE(log.Contains("PressReward test-reward-unit"));
    ASSERT_TRUE(ads().IsShowing());
    Step();
    ads().ClickShowing();
    ads().GrantReward({"Gems", 3});
    ads().CloseShowing();
    // Closing only queues the event. The reload follows in the next frame, so the count is still 1
    // here and 2 after the Step.
    EXPECT_EQ(Loads(AdFormat::Rewarded), 1);
    Step();
    EXPECT_EQ(Loads(AdFormat::Rewarded), 2);
    EXPECT_EQ(LastLoad().adUnitId, frameworktest::kRewardUnit);
    EXPECT_TRUE(log.Contains("OnRewardedAdDisplayedEvent test-reward-unit"));
    EXPECT_TRUE(log.Contains("OnRewardedAdClickedEvent test-reward-unit"));
    EXPECT_TRUE(log.Contains("OnRewardedAdReceivedRewardEvent test-reward-unit reward:Gems 3"));
    EXPECT_TRUE(log.Contains("OnRewardedAdDismissedEvent test-reward-unit"));
    EXPECT_EQ(controller().retryAttempt_AndReward(), 0);
}

TEST_F(TollvaneInitAdvMaxTest, AShownInterstitialIsReloadedWhenClosed) {
    ads().QueueLoadResult(AdFormat::Interstitial, 0);
    Start();
    Step();
    frameworktest::FrameworkFixture::define().AdInterstitial();
    ASSERT_TRUE(ads().IsShowing());
    EXPECT_EQ(ads().showing()->adUnitId, frameworktest::kInterstitialUnit);
    Step();
    ads().CloseShowing();
    Step();
    EXPECT_EQ(Loads(AdFormat::Interstitial), 2);
}

TEST_F(TollvaneInitAdvMaxTest, ItsCallbacksDoNothingOnceTheControllerIsGone) {
    // An ad is made ready on purpose: without one, a press that made no network call would prove
    // nothing.
    ads().QueueLoadResult(AdFormat::Rewarded, 0);
    Start();
    Step();
    // Held outside the controller, so it outlives the object and is called below after the
    // destruction has taken effect.
    std::function<void()> press = controller().callbackAdReward();
    engine().scenes().persistent().Destroy(controller().gameObject());
    Step();
    const size_t callsBefore = ads().calls().size();
    press();
    EXPECT_EQ(ads().calls().size(), callsBefore);
}

TEST_F(TollvaneInitAdvMaxTest, ItsAdListenersLeaveTheNetworkWithTheController) {
    Start();
    const int subscribed = ads().listenerCount();
    ASSERT_GT(subscribed, 1);  // the initialised event and every ad event it handles
    engine().scenes().persistent().Destroy(controller().gameObject());
    EXPECT_EQ(ads().Count("RemoveListener"), 0) << "destruction takes effect at the end of the frame";
    Step();
    // Each subscription must be matched by a removal, or the network would keep calling into a
    // destroyed controller.
    EXPECT_EQ(ads().Count("RemoveListener"), subscribed);
}

// On the local network, whose loaded ads expire: the controller's retry keeps both kinds ready for
// a session far longer than an ad lives.
class TollvaneInitAdvMaxOnLocalNetworkTest : public frameworktest::FrameworkFixture {
protected:
    TollvaneInitAdvMaxOnLocalNetworkTest() {
        sdk::AdNetworkConfig config;
        // Every request is filled and the seed is fixed, so gaps come only from expiry, retry
        // delay and load latency, and runs repeat.
        config.fillRate = 1.0f;
        config.timeToLive = 30.0f;
        config.seed = 3;
        m_network = &static_cast<sdk::LocalAdNetwork&>(
            engine().Provide<sdk::IAdNetwork>(std::make_unique<sdk::LocalAdNetwork>(engine(), config)));
    }
    bool BothReady() const {
        return m_network->IsReady(AdFormat::Rewarded, frameworktest::kRewardUnit) &&
               m_network->IsReady(AdFormat::Interstitial, frameworktest::kInterstitialUnit);
    }

    // Borrowed: the engine owns the network. The concrete type is kept because the engine hands it
    // back as the interface.
    sdk::LocalAdNetwork* m_network = nullptr;
};

TEST_F(TollvaneInitAdvMaxOnLocalNetworkTest, ExpiredAdsAreLoadedAgainSoAnAdIsReadyAllSession) {
    Agree(Status::OptOut);
    controller().Init();
    Simulate(5.0f);
    ASSERT_TRUE(BothReady());

    // Over five lifetimes each ad is away only for the 2 s retry and its load latency.
    int readySeconds = 0;
    // Takes one sample per simulated second, counted only if both kinds are ready at that moment,
    // so gaps in either one add up.
    for (int second = 0; second < 150; ++second) {
        Simulate(1.0f);
        readySeconds += BothReady() ? 1 : 0;
    }
    // Five lifetimes with up to 9 s away in each make 45 s, which leaves about 105 of 150 samples;
    // 100 allows a little for where the samples fall.
    EXPECT_GE(readySeconds, 100);  // at worst 2 x (2 + 2.5) s away per 30 s; without reloads, under 30
    // The loop may stop inside a gap, so this waits longer than the 4.5 s that one gap takes at
    // worst.
    Simulate(5.0f);
    EXPECT_TRUE(BothReady());
}

}  // namespace
