/*
 * Runs the attribution and the ad network together with known secrets and then searches what they
 * left behind. The log is searched for the SDK key, and the log, the last request body and the
 * database files for the digits of the app secret. The checks in between prove that both services
 * really worked, because a run that did nothing would pass the search as well.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "sdk/ads/LocalAdNetwork.h"
#include "tests/sdk/attribution/AttributionTestSupport.h"
#include "tests/sdk/attribution/TestCollector.h"

namespace {

constexpr const char* kSdkKey =
    "Tq7mXv2kLp9nZc4bWh6sJd8fRy3gNt5aQe1uKx0oMz-Bw_Cv7iHl2jPs9rDf4kGm6nVb8cXq1tYw3eAu5oIz0p";
constexpr int64_t kSecret[5] = {4, 1738294051, 1048576233, 2023987712, 1187653420};

class SecretsTest : public sdktest::AttributionFixture {};

// A whole run of both services, at their most talkative, then every place a secret could leak.
TEST_F(SecretsTest, NeitherTheSdkKeyNorTheAppSecretAppearsInLogsRequestsOrFiles) {
    // Opened before either service exists, so their first lines are captured too.
    engine::LogCapture log;
    sdktest::TestCollector collector;
    ASSERT_TRUE(collector.listening());

    sdk::LocalAttribution& attribution = Provide();
    sdk::AttributionConfig config("k7q2zt9w4x1m", sdk::AttributionEnvironment::Sandbox, false);
    config.SetAppSecret(kSecret[0], kSecret[1], kSecret[2], kSecret[3], kSecret[4]);
    config.SetLogLevel(sdk::AttributionLogLevel::Verbose);
    config.SetCollectorUrl(collector.url());
    attribution.RequestTrackingAuthorization([](int) {});
    attribution.Start(config);
    attribution.TrackEvent("launch");
    attribution.TrackEvent("create_user");

    auto created = std::make_unique<sdk::LocalAdNetwork>(engine());
    // Taken before the pointer is moved into the engine; the object stays at the same address, so
    // the reference remains good.
    sdk::LocalAdNetwork& ads = *created;
    engine().Provide<sdk::IAdNetwork>(std::move(created));
    ads.SetSdkKey(std::string(kSdkKey) + "x");  // a rejected key is not echoed either
    ads.SetSdkKey(kSdkKey);
    ads.Initialize();
    Simulate(2.0f);
    ASSERT_TRUE(attribution.uploader()->WaitForRequest(std::chrono::seconds(10)));
    // A load may fail under the default settings, so it is retried up to ten times, with three
    // simulated seconds for each answer.
    for (int attempt = 0; attempt < 10 && !ads.IsRewardedAdReady("r"); ++attempt) {
        ads.LoadRewardedAd("r", {true, false, false});
        ads.LoadInterstitial("i", {false, true, true});
        Simulate(3.0f);
    }
    ads.ShowRewardedAd("r");
    Simulate(16.0f);
    ads.CloseShowing();
    // This unit was never loaded, so the failure path gets to log as well.
    ads.ShowInterstitial("missing");
    Step();

    ASSERT_TRUE(attribution.isStarted());
    EXPECT_FALSE(attribution.adid().empty());
    EXPECT_GT(log.lines().size(), 10u);
    EXPECT_TRUE(log.Contains("app secret set"));
    EXPECT_EQ(0, attribution.uploader()->consecutiveFailures());
    EXPECT_GE(collector.requests(), 1);

    const std::string logged = log.Joined();
    const std::string sent = collector.lastBody();
    std::string stored;
    // SQLite may keep recent commits in the "-wal" file beside the database, so both are read. If
    // that file does not exist, it adds nothing.
    for (const char* suffix : {"", "-wal"}) {
        std::filesystem::path file = dbPath();
        file += suffix;
        stored += sdktest::ReadBytes(file);
    }
    EXPECT_FALSE(stored.empty());
    EXPECT_EQ(std::string::npos, logged.find(kSdkKey));
    // A log line that shortened the key would escape the search for the whole of it, so its first
    // 16 characters are sought separately.
    EXPECT_EQ(std::string::npos, logged.find(std::string(kSdkKey).substr(0, 16)));
    for (int64_t value : kSecret) {
        if (value < 1000) continue;  // a secret id this small is in many a number
        const std::string digits = std::to_string(value);
        EXPECT_EQ(std::string::npos, logged.find(digits)) << digits;
        EXPECT_EQ(std::string::npos, sent.find(digits)) << digits;
        EXPECT_EQ(std::string::npos, stored.find(digits)) << digits;
    }
}

}  // namespace
