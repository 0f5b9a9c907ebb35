/*
 * Exercises the scripted attribution double: one test drives it through the engine's service
 * lookup and then reads its call log and captured config through the concrete type, the other
 * scripts a tracking status. Both begin with Provide, which registers the double. A status reaches
 * its callback only during a later Step.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sdk/attribution/ScriptedAttribution.h"
#include "tests/kit/SceneFixture.h"

using testing::ElementsAre;

namespace {

class ScriptedAttributionTest : public testkit::SceneFixture {
protected:
    sdk::ScriptedAttribution& Provide() {
        auto created = std::make_unique<sdk::ScriptedAttribution>();
        // Taken before the move, which leaves created empty. The engine owns the object from then
        // on, so the reference must not outlive that registration.
        sdk::ScriptedAttribution& attribution = *created;
        engine().Provide<sdk::IAttribution>(std::move(created));
        return attribution;
    }
};

TEST_F(ScriptedAttributionTest, RecordsEveryCallInOrderAndTracksOnlyAfterStart) {
    sdk::ScriptedAttribution& scripted = Provide();
    sdk::IAttribution& attribution = *engine().Find<sdk::IAttribution>();
    // Lands in the call log but not in trackedTokens, because Start has not run yet.
    attribution.TrackEvent("early");
    attribution.RequestTrackingAuthorization([](int) {});
    sdk::AttributionConfig config("app", sdk::AttributionEnvironment::Production, false);
    config.SetAppSecret(1, 2, 3, 4, 5);
    attribution.Start(config);
    attribution.TrackEvent("launch");
    scripted.SetAdid("0123abcd");
    EXPECT_EQ("0123abcd", attribution.adid());

    EXPECT_THAT(scripted.calls(), ElementsAre("TrackEvent early", "RequestTrackingAuthorization", "Start",
                                              "TrackEvent launch", "adid"));
    EXPECT_THAT(scripted.trackedTokens(), ElementsAre("launch"));
    ASSERT_TRUE(scripted.startedConfig().has_value());
    EXPECT_EQ(sdk::AppSecret(1, 2, 3, 4, 5), scripted.startedConfig()->appSecret());
    // Same numbers with the last two swapped: equality has to depend on their positions.
    EXPECT_NE(sdk::AppSecret(1, 2, 3, 5, 4), scripted.startedConfig()->appSecret());
}

TEST_F(ScriptedAttributionTest, ScriptedTrackingStatusArrivesOnTheNextFrame) {
    sdk::ScriptedAttribution& scripted = Provide();
    std::vector<int> statuses;
    scripted.RequestTrackingAuthorization([&](int status) { statuses.push_back(status); });
    Step();
    EXPECT_TRUE(statuses.empty());  // none scripted: no answer, as off iOS

    scripted.ScriptTrackingStatus(3);
    scripted.RequestTrackingAuthorization([&](int status) { statuses.push_back(status); });
    EXPECT_TRUE(statuses.empty());
    Step();
    EXPECT_THAT(statuses, ElementsAre(3));
}

}  // namespace
