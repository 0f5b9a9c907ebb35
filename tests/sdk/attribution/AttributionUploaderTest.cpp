/*
 * Checks how recorded events travel from events.db to a collector and when their rows may be
 * deleted. A frame starts a request, the collector answers on its own thread, and a later frame
 * applies the result, so tests alternate between stepping frames and waiting for the request. Rows
 * leave the database only when the collector has acknowledged them; after a failure they stay and
 * are sent again under the same ids. The collector's mode decides the answer and has to be set
 * before the request it is meant for starts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "tests/sdk/attribution/AttributionTestSupport.h"
#include "tests/sdk/attribution/TestCollector.h"

using sdktest::Launch;
using sdktest::TestCollector;
using sdktest::TestConfig;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

using Row = std::vector<std::string>;
using Mode = TestCollector::Mode;
// Limits a wait in real time for the collector's thread; retry and buffer waits are counted in
// simulated frames instead.
constexpr auto kExchangeTimeout = std::chrono::seconds(10);

class AttributionUploaderTest : public sdktest::AttributionFixture {
protected:
    // A failed assertion here keeps the test body from running, so no test goes on without a
    // listening collector.
    void SetUp() override { ASSERT_TRUE(collector.listening()); }

    sdk::LocalAttributionOptions UploadOptions() const {
        sdk::LocalAttributionOptions options = Options();
        // Small values keep the simulated waits short, and the cap is reached at the third
        // failure: 2, 4, then 5 instead of 8.
        options.upload.retryBaseSeconds = 2.0f;
        options.upload.retryMaxSeconds = 5.0f;
        return options;
    }
    sdk::AttributionConfig CollectingConfig() const {
        sdk::AttributionConfig config = TestConfig();
        config.SetCollectorUrl(collector.url());
        return config;
    }
    sdk::LocalAttribution& StartCollecting(sdk::LocalAttributionOptions options) {
        sdk::LocalAttribution& attribution = Provide(std::move(options));
        attribution.Start(CollectingConfig());
        return attribution;
    }

    // The request started by the last frame completes; the next frame applies its result.
    void CompleteExchange(sdk::LocalAttribution& attribution) {
        // The ASSERT macros need a function that returns void. A request must already be in flight
        // on entry, so call this after the frame that started it.
        ASSERT_NE(nullptr, attribution.uploader());
        ASSERT_TRUE(attribution.uploader()->requestInFlight());
        ASSERT_TRUE(attribution.uploader()->WaitForRequest(kExchangeTimeout));
        Step();
    }

    // Runs frames until the uploader starts its next request; the seconds that took.
    float SecondsUntilNextRequest(sdk::LocalAttribution& attribution, float limit) {
        // Compares the number of requests started, which still shows a new request if its answer
        // arrives before the loop looks. If none starts, the loop ends once the limit is reached
        // and the result is about that limit, so pass a limit well above the wait you expect.
        const int before = attribution.uploader()->requestsStarted();
        float waited = 0.0f;
        while (attribution.uploader()->requestsStarted() == before && waited < limit) {
            Step();
            waited += kFrame;
        }
        return waited;
    }

    // A count query yields one row even for an empty table, so at(0).at(0) holds a number.
    int64_t EventsLeft() const { return std::stoll(Rows("SELECT count(*) FROM events").at(0).at(0)); }

    TestCollector collector;
};

TEST_F(AttributionUploaderTest, BatchIsSentAndDeletedOnlyOnceAcknowledged) {
    sdk::LocalAttribution& attribution = StartCollecting(UploadOptions());
    attribution.TrackEvent("launch");
    attribution.TrackEvent("create_user");
    attribution.TrackEvent("tutorial");

    // The three events were tracked before this frame, so they go out together in one request.
    Step();
    ASSERT_TRUE(attribution.uploader()->requestInFlight());
    ASSERT_TRUE(attribution.uploader()->WaitForRequest(kExchangeTimeout));
    EXPECT_EQ(3, EventsLeft());  // acknowledged, but not applied before the next frame
    Step();

    EXPECT_EQ(0, EventsLeft());
    const auto batches = collector.batches();
    const auto stored = collector.stored();
    ASSERT_THAT(batches, SizeIs(1));
    EXPECT_THAT(batches[0], SizeIs(3));
    std::vector<std::string> tokens;
    // A batch lists ids only; looking each one up in stored() gives the tokens in the order they
    // were sent.
    for (const std::string& id : batches[0]) tokens.push_back(stored.at(id));
    EXPECT_THAT(tokens, ElementsAre("launch", "create_user", "tutorial"));
    const auto body = nlohmann::json::parse(collector.lastBody());
    EXPECT_EQ("k7q2zt9w4x1m", body["app_token"]);
    EXPECT_EQ("sandbox", body["environment"]);
    EXPECT_EQ(1, body["events"][0]["sequence"]);
    EXPECT_EQ("2026-03-04T05:06:07.089Z", body["events"][0]["time"]);
}

TEST_F(AttributionUploaderTest, FailureKeepsTheEventsAndRetriesWithGrowingWaits) {
    engine::LogCapture log;
    collector.SetMode(Mode::Fail500);
    sdk::LocalAttribution& attribution = StartCollecting(UploadOptions());
    attribution.TrackEvent("launch");
    attribution.TrackEvent("create_user");
    Step();

    // Waits of 2, 4 and then the cap of 5 seconds; a frame of slack for where a frame ends.
    const float expected[] = {2.0f, 4.0f, 5.0f, 5.0f};
    // Each pass applies one failure and then measures the wait that follows it. On the fourth pass
    // the failure count is 4, so the collector switches to Ack before the fifth request goes out.
    for (float wait : expected) {
        CompleteExchange(attribution);
        EXPECT_EQ(2, EventsLeft());
        // The collector recovers before the last attempt starts (it answers on its own thread).
        if (attribution.uploader()->consecutiveFailures() == 4) collector.SetMode(Mode::Ack);
        // The next request must start within one frame of the expected wait; the extra 1e-4
        // absorbs the error of summing many frame times.
        EXPECT_NEAR(wait, SecondsUntilNextRequest(attribution, 10.0f), kFrame + 1e-4f);
    }
    EXPECT_TRUE(log.Contains("upload of 2 events failed (HTTP 500); next attempt in 2 s"));
    EXPECT_TRUE(log.Contains("upload of 2 events failed (HTTP 500); next attempt in 4 s"));

    CompleteExchange(attribution);
    EXPECT_EQ(0, EventsLeft());
    EXPECT_EQ(0, attribution.uploader()->consecutiveFailures());
    EXPECT_THAT(collector.stored(), SizeIs(2));
    // Four refused attempts and the acknowledged one; the collector lists refused batches as well.
    EXPECT_THAT(collector.batches(), SizeIs(5));
}

TEST_F(AttributionUploaderTest, EveryKindOfFailureKeepsEveryEvent) {
    // Each mode gets its own folder and launch, so the failure count starts at zero and the one
    // event cannot come from the previous pass.
    for (Mode mode : {Mode::Fail500, Mode::DropConnection, Mode::Garbage}) {
        sdktest::TempDir dir;
        sdk::LocalAttributionOptions options = UploadOptions();
        options.eventLogPath = dir.path() / "events.db";
        Launch launch(options);
        collector.SetMode(mode);
        launch.attribution().Start(CollectingConfig());
        launch.attribution().TrackEvent("launch");
        // One sixtieth of a second is a single frame. This one starts the request; the same call
        // after the wait applies its result.
        launch.Simulate(1.0f / 60.0f);
        ASSERT_TRUE(launch.attribution().uploader()->WaitForRequest(kExchangeTimeout));
        launch.Simulate(1.0f / 60.0f);
        EXPECT_EQ(1, launch.attribution().uploader()->consecutiveFailures()) << static_cast<int>(mode);
        EXPECT_THAT(sdktest::QueryRows(options.eventLogPath, "SELECT token FROM events"),
                    ElementsAre(Row{"launch"}));
    }
}

TEST_F(AttributionUploaderTest, LostAcknowledgementIsResentUnderTheSameIdsAndStoredOnce) {
    // The collector stores the events but the acknowledgement is lost, which the uploader has to
    // treat like any other failure.
    collector.SetMode(Mode::StoreThenDrop);
    sdk::LocalAttribution& attribution = StartCollecting(UploadOptions());
    for (const char* token : {"launch", "create_user", "tutorial"}) attribution.TrackEvent(token);
    Step();
    CompleteExchange(attribution);
    EXPECT_EQ(3, EventsLeft());
    EXPECT_THAT(collector.stored(), SizeIs(3));

    collector.SetMode(Mode::Ack);
    // Runs frames until the retry begins, since CompleteExchange needs a request in flight; the
    // first wait is about 2 s.
    SecondsUntilNextRequest(attribution, 10.0f);
    CompleteExchange(attribution);

    EXPECT_EQ(0, EventsLeft());
    const auto batches = collector.batches();
    ASSERT_THAT(batches, SizeIs(2));
    // Equal ids in both batches let the collector recognise the repeats, so it ends with 3 stored
    // events and not 6.
    EXPECT_EQ(batches[0], batches[1]);
    EXPECT_THAT(collector.stored(), SizeIs(3));
}

TEST_F(AttributionUploaderTest, EventsLeftByAnEarlierLaunchAreSentUnderTheirIds) {
    std::vector<std::string> firstIds;
    collector.SetMode(Mode::StoreThenDrop);
    {
        // The inner scope destroys the first engine and its service before the next launch begins,
        // so only what is in events.db carries over.
        Launch first(UploadOptions());
        first.attribution().Start(CollectingConfig());
        first.attribution().TrackEvent("launch");
        first.Simulate(1.0f / 60.0f);
        ASSERT_TRUE(first.attribution().uploader()->WaitForRequest(kExchangeTimeout));
        first.Simulate(1.0f / 60.0f);
        firstIds = collector.batches().at(0);
    }
    collector.SetMode(Mode::Ack);
    sdk::LocalAttribution& attribution = StartCollecting(UploadOptions());
    attribution.TrackEvent("launch");
    Step();
    CompleteExchange(attribution);

    const auto batches = collector.batches();
    ASSERT_THAT(batches, SizeIs(2));
    ASSERT_THAT(batches[1], SizeIs(2));
    // The leftover event comes first under its old id. The new one has the same token but a
    // different id, so two stored events are right: the resend adds none and the second launch
    // adds one.
    EXPECT_EQ(firstIds[0], batches[1][0]);
    EXPECT_NE(firstIds[0], batches[1][1]);
    EXPECT_THAT(collector.stored(), SizeIs(2));
    EXPECT_EQ(0, EventsLeft());
}

TEST_F(AttributionUploaderTest, BatchesFollowTheSequenceInTheConfiguredSize) {
    sdk::LocalAttributionOptions options = UploadOptions();
    options.upload.batchSize = 2;
    sdk::LocalAttribution& attribution = StartCollecting(options);
    for (int i = 1; i <= 5; ++i) attribution.TrackEvent("event" + std::to_string(i));
    Step();
    // The frame that applies one result also starts the next batch, so no extra Step is needed
    // between exchanges. Five events in batches of two make three exchanges: 2, 2 and 1.
    for (int exchange = 0; exchange < 3; ++exchange) CompleteExchange(attribution);

    std::vector<size_t> sizes;
    std::vector<std::string> tokens;
    const auto stored = collector.stored();
    for (const auto& batch : collector.batches()) {
        sizes.push_back(batch.size());
        for (const std::string& id : batch) tokens.push_back(stored.at(id));
    }
    EXPECT_THAT(sizes, ElementsAre(2u, 2u, 1u));
    EXPECT_THAT(tokens, ElementsAre("event1", "event2", "event3", "event4", "event5"));
    EXPECT_FALSE(attribution.uploader()->requestInFlight());
    EXPECT_EQ(0, EventsLeft());
}

TEST_F(AttributionUploaderTest, OnlyAcknowledgedEventsAreDeleted) {
    // Answers the request but acknowledges just the first id, "a". The other two rows must
    // survive, and such a partial answer does not count as a failure.
    collector.SetMode(Mode::AckFirstOnly);
    sdk::LocalAttribution& attribution = StartCollecting(UploadOptions());
    for (const char* token : {"a", "b", "c"}) attribution.TrackEvent(token);
    Step();
    CompleteExchange(attribution);
    EXPECT_THAT(Rows("SELECT token FROM events ORDER BY sequence"), ElementsAre(Row{"b"}, Row{"c"}));
    EXPECT_EQ(0, attribution.uploader()->consecutiveFailures());
}

TEST_F(AttributionUploaderTest, EventBufferingSendsAtTheInterval) {
    sdk::LocalAttributionOptions options = UploadOptions();
    options.upload.bufferSeconds = 10.0f;
    sdk::LocalAttribution& attribution = Provide(options);
    sdk::AttributionConfig config = CollectingConfig();
    // Both the interval in the options and this switch are set here. Without buffering, as in the
    // tests above, the first frame after tracking starts the request.
    config.SetEventBufferingEnabled(true);
    attribution.Start(config);
    attribution.TrackEvent("launch");
    EXPECT_NEAR(10.0f, SecondsUntilNextRequest(attribution, 20.0f), kFrame + 1e-4f);
    CompleteExchange(attribution);
    EXPECT_EQ(0, EventsLeft());
}

TEST_F(AttributionUploaderTest, NoUploadWithoutAWebCollectorAddress) {
    // One address is empty, two have another scheme, one carries a user name and one contains a
    // space. None may create an uploader.
    for (const char* url : {"", "ftp://127.0.0.1/events", "file:///tmp/events", "http://user@127.0.0.1:1/",
                            "http://127.0.0.1:1/ev ents"}) {
        sdktest::TempDir dir;
        sdk::LocalAttributionOptions options = Options();
        options.eventLogPath = dir.path() / "events.db";
        Launch launch(options);
        // A new capture for each address, so a line logged for the previous one cannot satisfy the
        // check.
        engine::LogCapture log;
        sdk::AttributionConfig config = TestConfig();
        config.SetCollectorUrl(url);
        launch.attribution().Start(config);
        launch.attribution().TrackEvent("launch");
        launch.Simulate(0.5f);
        EXPECT_EQ(nullptr, launch.attribution().uploader()) << url;
        // An empty address means no upload was asked for and logs nothing; the other four must log
        // the refusal.
        EXPECT_EQ(*url != 0, log.Contains("not an http(s) address; no upload")) << url;
    }
    EXPECT_EQ(0, collector.requests());
}

}  // namespace
