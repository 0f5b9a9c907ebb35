/*
 * Runs the start-up on the local attribution and ad services, whose log lines are real, and
 * searches the captured log for the SDK key and the app secrets. The capture begins before
 * InitAdvSDK, so it holds the lines of the whole run. The log is first checked for the expected
 * messages, because an empty log would pass the search for secrets without proving anything.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "sdk/ads/LocalAdNetwork.h"
#include "sdk/attribution/LocalAttribution.h"
#include "tests/framework/FrameworkTestSupport.h"

namespace {

using frameworktest::Status;
using testing::HasSubstr;
using testing::Not;

class SecretsInLogsTest : public frameworktest::FrameworkFixture {
protected:
    SecretsInLogsTest() {
        sdk::LocalAttributionOptions options;
        // The data folder belongs to a base that outlives the engine, so the file's folder is
        // still there when the service ends.
        options.eventLogPath = data.path() / "events.db";
        // Shorter than the one-second wait before the id is read, so the saved id is not empty at
        // the check below.
        options.deviceIdDelaySeconds = 0.5f;
        m_attribution = &static_cast<sdk::LocalAttribution&>(engine().Provide<sdk::IAttribution>(
            std::make_unique<sdk::LocalAttribution>(engine(), std::move(options))));
        sdk::AdNetworkConfig config;
        // A fixed seed makes the ad network's random outcomes the same in each run.
        config.seed = 7;
        config.rewardedWatchLength = 2.0f;
        m_ads = &static_cast<sdk::LocalAdNetwork&>(
            engine().Provide<sdk::IAdNetwork>(std::make_unique<sdk::LocalAdNetwork>(engine(), config)));
    }

    sdk::LocalAttribution* m_attribution = nullptr;
    sdk::LocalAdNetwork* m_ads = nullptr;
};

// A whole opted-in start-up on the local services, at the attribution's most talkative level, then
// both kinds of ad shown and closed and the tutorial event: no line carries the key or the secret.
TEST_F(SecretsInLogsTest, AFullStartUpLogsNeitherTheSdkKeyNorTheAppSecret) {
    engine::LogCapture log;
    Agree(Status::OptIn);
    define().InitAdvSDK();
    Simulate(3.0f);
    // An ad may not be ready at the first request, so the request is repeated once a second, up to
    // 20 times.
    for (int attempt = 0; attempt < 20 && !m_ads->IsShowing(); ++attempt) {
        define().AdReward();
        Simulate(1.0f);
    }
    ASSERT_TRUE(m_ads->IsShowing());
    // Longer than the 2 s watch length, so the reward is earned and its line is logged before the
    // ad is closed.
    Simulate(2.5f);
    m_ads->CloseShowing();
    for (int attempt = 0; attempt < 20 && !m_ads->IsShowing(); ++attempt) {
        define().AdInterstitial();
        Simulate(1.0f);
    }
    ASSERT_TRUE(m_ads->IsShowing());
    m_ads->CloseShowing();
    define().AdjustTutorialComp();
    Simulate(1.0f);

    ASSERT_TRUE(m_attribution->isStarted());
    EXPECT_FALSE(Tollvane::CommonSettingsSaveData::s_adId.empty());
    const std::string logged = log.Joined();
    EXPECT_THAT(logged, HasSubstr("attribution started"));
    EXPECT_THAT(logged, HasSubstr("app secret set"));
    EXPECT_THAT(logged, HasSubstr("SDK initialised"));
    EXPECT_THAT(logged, HasSubstr("OnRewardedAdReceivedRewardEvent"));
    EXPECT_THAT(logged, HasSubstr("tutorial-complete event tracked"));

    const std::string key = frameworktest::kSdkKey;
    EXPECT_THAT(logged, Not(HasSubstr(key)));
    // Also finds a key logged in part: the 86 characters give seven pieces of 12, starting at 0,
    // 12 and so on up to 72. The last two characters are too short to search for.
    for (size_t start = 0; start + 12 <= key.size(); start += 12) {
        EXPECT_THAT(logged, Not(HasSubstr(key.substr(start, 12))));
    }
    for (const int64_t* secret : {frameworktest::kSecretAndroid, frameworktest::kSecretIOS}) {
        for (int i = 0; i < 5; ++i) {
            if (secret[i] < 1000) continue;  // an id this small is in many a number
            EXPECT_THAT(logged, Not(HasSubstr(std::to_string(secret[i])))) << secret[i];
        }
    }
}

}  // namespace
