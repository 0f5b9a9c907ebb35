/*
 * Drives the framework's advertising start-up against the journaling doubles and checks which
 * service calls come out, in what order, and what is saved. A test states the user's answer with
 * Agree, calls InitAdvSDK, lets engine time pass and then compares the journal, the static
 * settings and the preference store. Attribution and ad calls share one journal, so the order
 * across the two services can be checked as a single list. The settings live in static state, so a
 * value set before the call acts like one loaded at launch. The later tests cover the tutorial
 * event and the flags that must wait until their event is recorded.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/framework/FrameworkTestSupport.h"

namespace {

using frameworktest::Status;
using testing::ElementsAre;
using testing::IsEmpty;
using Tollvane::CommonSettingsSaveData;
using Tollvane::TollvaneDefine;
namespace Keys = Tollvane::SaveKeys;

// Built the way JournalAttribution::Note writes an entry: the service, the call and the token,
// here "attribution TrackEvent evlnch". A change to that format has to be made here too.
const std::string kLaunch = std::string("attribution TrackEvent ") + frameworktest::kLaunchToken;
const std::string kCreateUserId = std::string("attribution TrackEvent ") + frameworktest::kCreateUserIdToken;
// One entry for each ad start-up call, in the required order: the listener is added and the key is
// set before Initialize. ElementsAre takes one matcher per entry, so the tests pass the elements
// one by one.
const std::string kAdsStart[] = {"ads AddInitializedListener", "ads SetSdkKey", "ads Initialize"};

class InitAdvSdkTest : public frameworktest::FrameworkFixture {
protected:
    // The doubles must be in the engine before a test calls the framework, and the base
    // constructor has already provided the store and the assets folder by now.
    InitAdvSdkTest() { ProvideDoubles(); }

    // Works from the journal because adid() leaves an entry at each call, so it tells a read that
    // returned nothing from no read at all.
    int AdidReads() const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), "attribution adid"));
    }
};

TEST_F(InitAdvSdkTest, OptedInFirstLaunchStartsEverythingInOrderAndReadsTheIdOneSecondLater) {
    Agree(Status::OptIn);
    attribution().SetAdid("0123456789abcdef0123456789abcdef");

    define().InitAdvSDK();

    // Compared before a frame has run, so the list ends at Initialize. The ad loads come in later
    // frames, as the second-launch test shows.
    EXPECT_THAT(calls, ElementsAre("attribution RequestTrackingAuthorization", "attribution Start", kLaunch,
                                   kCreateUserId, kAdsStart[0], kAdsStart[1], kAdsStart[2]));
    EXPECT_TRUE(TollvaneDefine::isAdvInit());
    EXPECT_TRUE(CommonSettingsSaveData::s_isCreateUserId);
    // The double reports the event as recorded without waiting for a frame here, so the flag is
    // already set and stored when InitAdvSDK returns.
    EXPECT_EQ(store().GetInt(Keys::kIsCreateUserId), 1);
    EXPECT_EQ(ads().sdkKey(), frameworktest::kSdkKey);

    // The two steps straddle the one-second delay: no read by 0.95 s, exactly one by 1.05 s.
    // Keeping clear of 1.0 s itself avoids a result that depends on how the frame times add up.
    Simulate(0.95f);
    EXPECT_EQ(AdidReads(), 0);
    EXPECT_TRUE(CommonSettingsSaveData::s_adId.empty());
    Simulate(0.1f);
    EXPECT_EQ(AdidReads(), 1);
    EXPECT_EQ(CommonSettingsSaveData::s_adId, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(store().GetString(Keys::kAdId), "0123456789abcdef0123456789abcdef");
    // The id must have been saved to the file and not just set in memory, or the second store
    // opened below would not find it.
    EXPECT_FALSE(store().hasPendingWrites());

    // What the next launch reads from the file.
    engine::PreferenceStore reopened(data.path());
    EXPECT_EQ(reopened.GetInt(Keys::kIsCreateUserId), 1);
    EXPECT_EQ(reopened.GetString(Keys::kAdId), "0123456789abcdef0123456789abcdef");
}

TEST_F(InitAdvSdkTest, TheAttributionConfigurationComesFromTheSettings) {
    Agree(Status::OptIn);
    define().InitAdvSDK();

    const std::optional<sdk::AttributionConfig>& config = attribution().startedConfig();
    ASSERT_TRUE(config.has_value());
    EXPECT_EQ(config->appToken(), "t5v9b3n7m2qa");
    EXPECT_EQ(config->environment(), sdk::AttributionEnvironment::Sandbox);
    EXPECT_FALSE(config->allowSuppressLogLevel());
    // The Android secret is expected here. The two test arrays differ at each index, so a mix-up
    // of platforms or of the order of the five numbers would show.
    const int64_t* secret = frameworktest::kSecretAndroid;
    EXPECT_EQ(config->appSecret(), sdk::AppSecret(secret[0], secret[1], secret[2], secret[3], secret[4]));
    EXPECT_EQ(config->logLevel(), sdk::AttributionLogLevel::Verbose);
    EXPECT_TRUE(config->sendInBackground());
    EXPECT_TRUE(config->eventBuffering());
    EXPECT_FALSE(config->launchDeferredDeeplink());
}

TEST_F(InitAdvSdkTest, TheSuppressLevelIsAllowedOnlyWhenItIsTheConfiguredLevel) {
    nlohmann::json config = frameworktest::TestDefineJson();
    // Just this one setting differs from the configuration of the test above, where the level is
    // verbose and the permission is false. It is written before the first define(), which reads
    // the file.
    config["adjust"]["logLevel"] = "suppress";
    WriteDefine(config);
    Agree(Status::OptIn);
    define().InitAdvSDK();
    ASSERT_TRUE(attribution().startedConfig().has_value());
    EXPECT_TRUE(attribution().startedConfig()->allowSuppressLogLevel());
    EXPECT_EQ(attribution().startedConfig()->effectiveLogLevel(), sdk::AttributionLogLevel::Suppress);
}

TEST_F(InitAdvSdkTest, OptedInSecondLaunchTracksOnlyTheLaunchAndKeepsTheSavedId) {
    Agree(Status::OptIn);
    // The flag and the id are set in memory and not in the store, so the missing key checked at
    // the end proves that the start-up did not write the id again.
    CommonSettingsSaveData::s_isCreateUserId = true;
    CommonSettingsSaveData::s_adId = "fedcba9876543210fedcba9876543210";
    attribution().SetAdid("0123456789abcdef0123456789abcdef");

    define().InitAdvSDK();
    Simulate(2.0f);

    // Two seconds have passed, yet the list has no "attribution adid": a saved id stops the read
    // altogether. The created-user event is missing too, because its flag was already set.
    EXPECT_THAT(calls, ElementsAre("attribution RequestTrackingAuthorization", "attribution Start", kLaunch,
                                   kAdsStart[0], kAdsStart[1], kAdsStart[2], "ads Load interstitial",
                                   "ads Load rewarded"));
    EXPECT_EQ(CommonSettingsSaveData::s_adId, "fedcba9876543210fedcba9876543210");
    EXPECT_FALSE(store().HasKey(Keys::kAdId));
}

TEST_F(InitAdvSdkTest, AStoredIdLongerThanARealOneIsReadAgainAndReplaced) {
    Agree(Status::OptIn);
    // A million characters against the 32 of the id that the double reports. Being non-empty is
    // therefore not enough for a stored id to be kept.
    store().SetString(Keys::kAdId, std::string(1'000'000, 'f'));
    ASSERT_TRUE(store().Save());
    CommonSettingsSaveData::LoadSaveData();
    // LoadSaveData refills the static settings from the store, where the first Agree wrote
    // nothing, so the agreement has to be stated again.
    Agree(Status::OptIn);
    attribution().SetAdid("0123456789abcdef0123456789abcdef");

    define().InitAdvSDK();
    Simulate(1.5f);
    EXPECT_EQ(AdidReads(), 1);
    EXPECT_EQ(CommonSettingsSaveData::s_adId, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(engine::PreferenceStore(data.path()).GetString(Keys::kAdId),
              "0123456789abcdef0123456789abcdef");
}

TEST_F(InitAdvSdkTest, AnIdNotKnownYetLeavesTheSavedIdEmpty) {
    Agree(Status::OptIn);
    define().InitAdvSDK();
    Simulate(1.5f);
    // The read takes place once and is not repeated within the 1.5 s. Its empty result is not
    // stored either, so the key stays absent.
    EXPECT_EQ(AdidReads(), 1);
    EXPECT_TRUE(CommonSettingsSaveData::s_adId.empty());
    EXPECT_FALSE(store().HasKey(Keys::kAdId));
}

TEST_F(InitAdvSdkTest, TheIdReadRunsOnRealTimeAndSurvivesASceneLoad) {
    Agree(Status::OptIn);
    attribution().SetAdid("0123456789abcdef0123456789abcdef");
    define().InitAdvSDK();
    engine().time().timeScale = 0.0f;  // the settings menu is open
    engine().scenes().LoadScene("Other");
    // At time scale 0 a delay counted in scaled time would never end, and one owned by the scene
    // that was left would end with it. The id can arrive only if the wait uses real time and lives
    // outside that scene.
    Simulate(1.05f);
    EXPECT_EQ(engine().scenes().active()->name(), "Other");
    EXPECT_EQ(CommonSettingsSaveData::s_adId, "0123456789abcdef0123456789abcdef");
}

TEST_F(InitAdvSdkTest, OptedOutStartsAdsButNoAttribution) {
    Agree(Status::OptOut);
    define().InitAdvSDK();
    EXPECT_THAT(calls, ElementsAre("attribution RequestTrackingAuthorization", kAdsStart[0], kAdsStart[1],
                                   kAdsStart[2]));
    EXPECT_FALSE(attribution().isStarted());
    EXPECT_TRUE(TollvaneDefine::isAdvInit());

    // The controller is started, so a rewarded ad can be shown.
    ads().QueueLoadResult(sdk::AdFormat::Rewarded, 0);
    // The ads are loaded in these frames and not inside InitAdvSDK, so without them AdReward would
    // have no loaded ad to show.
    Simulate(0.1f);
    define().AdReward();
    EXPECT_EQ(calls.back(), "ads Show rewarded");
    EXPECT_FALSE(CommonSettingsSaveData::s_isCreateUserId);
    EXPECT_EQ(AdidReads(), 0);
}

TEST_F(InitAdvSdkTest, DisallowedStartsNothingButCountsAsStarted) {
    Agree(Status::Disallowed);
    define().InitAdvSDK();
    // Long enough for the one-second id read and the ad loads to appear if either had been started
    // by mistake.
    Simulate(2.0f);
    EXPECT_THAT(calls, ElementsAre("attribution RequestTrackingAuthorization"));
    // The flag means that the start-up has been dealt with, not that a service is running.
    EXPECT_TRUE(TollvaneDefine::isAdvInit());

    define().AdReward();
    define().AdInterstitial();
    Simulate(0.1f);
    EXPECT_THAT(calls, ElementsAre("attribution RequestTrackingAuthorization"));
}

// A status no version wrote (3), whether read from the store or already in memory, allows nothing.
TEST_F(InitAdvSdkTest, AnUnknownStatusStartsNeitherAdsNorAttribution) {
    for (const bool fromStore : {true, false}) {
        SCOPED_TRACE(fromStore ? "stored" : "in memory");
        calls.clear();
        // The start-up runs once per process, so the second pass needs the state reset. Otherwise
        // InitAdvSDK would return without even the tracking request expected below.
        Tollvane::TollvaneDefine::Reset();
        if (fromStore) {
            store().SetInt(Tollvane::SaveKeys::kAdvertisingStatus, 3);
            CommonSettingsSaveData::LoadSaveData();
            // Sets the terms number alone, because Agree would also overwrite the status just
            // loaded from the store.
            CommonSettingsSaveData::s_agreementTermsNo = 1;
        } else {
            Agree(static_cast<Status>(3));
        }
        define().InitAdvSDK();
        Simulate(2.0f);
        define().AdReward();
        Simulate(0.1f);
        EXPECT_THAT(calls, ElementsAre("attribution RequestTrackingAuthorization"));
        EXPECT_FALSE(attribution().isStarted());
    }
}

TEST_F(InitAdvSdkTest, BeforeAgreementOnlyLogsAndTheCallAfterTheWizardRunsFully) {
    engine::LogCapture log;
    Agree(Status::OptIn, 0);
    define().InitAdvSDK();
    EXPECT_THAT(calls, IsEmpty());
    // The flag has to stay false here. Once it is set, a further InitAdvSDK does nothing, and the
    // call after the wizard would be lost.
    EXPECT_FALSE(TollvaneDefine::isAdvInit());
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.Contains("wait until the terms are agreed"));

    CommonSettingsSaveData::s_agreementTermsNo = 1;  // the wizard's finish
    define().InitAdvSDK();
    EXPECT_THAT(calls, ElementsAre("attribution RequestTrackingAuthorization", "attribution Start", kLaunch,
                                   kCreateUserId, kAdsStart[0], kAdsStart[1], kAdsStart[2]));
    EXPECT_TRUE(TollvaneDefine::isAdvInit());
}

TEST_F(InitAdvSdkTest, ASecondStartInTheSameProcessTracksNothingMore) {
    Agree(Status::OptIn);
    define().InitAdvSDK();
    const size_t callsAfterFirst = calls.size();
    define().InitAdvSDK();
    // The whole journal is compared by length, so a repeated tracking request or ad initialisation
    // would fail the test as well as a repeated event.
    EXPECT_EQ(calls.size(), callsAfterFirst);
}

TEST_F(InitAdvSdkTest, TheTrackingAnswerIsLogged) {
    engine::LogCapture log;
    attribution().ScriptTrackingStatus(3);
    Agree(Status::OptIn);
    define().InitAdvSDK();
    Step();
    EXPECT_TRUE(log.Contains("ios Att:3"));
}

TEST_F(InitAdvSdkTest, TheControllerIsOneObjectOfThePersistentScene) {
    Agree(Status::OptOut);
    define().InitAdvSDK();
    Tollvane::TollvaneInitAdvMax* first = TollvaneDefine::max();
    ASSERT_NE(first, nullptr);
    // Belonging to the persistent scene is what lets the controller outlive the LoadScene below.
    EXPECT_EQ(&first->scene(), &engine().scenes().persistent());
    Simulate(0.1f);
    ASSERT_TRUE(first->isInit());

    engine().scenes().LoadScene("Other");
    Step();
    EXPECT_EQ(TollvaneDefine::max(), first);
    EXPECT_TRUE(first->isInit());
    EXPECT_EQ(ads().Count("Initialize"), 1);
}

// --- the tutorial-complete event ----------------------------------------------------------------

TEST_F(InitAdvSdkTest, TutorialCompleteIsTrackedAndSavedForAnOptedInUser) {
    Agree(Status::OptIn);
    define().InitAdvSDK();
    define().AdjustTutorialComp();
    EXPECT_EQ(calls.back(), std::string("attribution TrackEvent ") + frameworktest::kTutorialToken);
    EXPECT_TRUE(CommonSettingsSaveData::s_isTutorialComp);
    EXPECT_EQ(store().GetInt(Keys::kIsTutorialComp), 1);
    EXPECT_FALSE(store().hasPendingWrites());
}

// One reason for the tutorial event to be held back. The name becomes part of the test's name, so
// it must be unique and made of letters, digits or underscores.
struct TutorialCase {
    const char* name;
    Status status;
    int32_t termsNo;
};

class TutorialSkippedTest : public InitAdvSdkTest, public testing::WithParamInterface<TutorialCase> {};

TEST_P(TutorialSkippedTest, NothingIsTrackedOrSaved) {
    // Attribution is started as for an opted-in user, and the settings change only afterwards. The
    // event is thus stopped by the settings and not by a service that is not running.
    Agree(Status::OptIn);
    define().InitAdvSDK();
    const size_t before = calls.size();
    Agree(GetParam().status, GetParam().termsNo);
    define().AdjustTutorialComp();
    EXPECT_EQ(calls.size(), before);
    EXPECT_FALSE(CommonSettingsSaveData::s_isTutorialComp);
    EXPECT_FALSE(store().HasKey(Keys::kIsTutorialComp));
}

// Each case breaks one condition: two change the status while the terms stay at 1, and the third
// keeps OptIn with terms number 0 where the configuration asks for 1.
INSTANTIATE_TEST_SUITE_P(Cases, TutorialSkippedTest,
                         testing::Values(TutorialCase{"OptedOutSinceStart", Status::OptOut, 1},
                                         TutorialCase{"Disallowed", Status::Disallowed, 1},
                                         TutorialCase{"TermsNotAgreed", Status::OptIn, 0}),
                         [](const testing::TestParamInfo<TutorialCase>& info) { return info.param.name; });

TEST_F(InitAdvSdkTest, TutorialCompleteWaitsWhileAttributionIsNotStarted) {
    // Opted out at launch, opted in from the settings menu since: attribution starts next launch.
    Agree(Status::OptOut);
    define().InitAdvSDK();
    // The reverse of the skipped cases: the settings now allow the event, but attribution was not
    // started. The flag must stay unset, or a later launch would take the event as already sent.
    CommonSettingsSaveData::s_advertisingStatus = Status::OptIn;
    define().AdjustTutorialComp();
    EXPECT_THAT(calls, testing::Not(testing::Contains(testing::HasSubstr("TrackEvent"))));
    EXPECT_FALSE(CommonSettingsSaveData::s_isTutorialComp);
    EXPECT_FALSE(store().HasKey(Keys::kIsTutorialComp));
}

// --- once-only events that cannot be written at once ------------------------------------------

TEST_F(InitAdvSdkTest, OnceOnlyFlagsAreStoredOnlyOnceTheirEventsAreRecorded) {
    Agree(Status::OptIn);
    // From here the double accepts events but holds back the report that they were recorded, and
    // the flags depend on that report.
    attribution().ScriptRecording(false);
    define().InitAdvSDK();
    define().AdjustTutorialComp();
    define().AdjustTutorialComp();  // a second clear while the first event still waits
    Step();

    EXPECT_FALSE(CommonSettingsSaveData::s_isCreateUserId);
    EXPECT_FALSE(CommonSettingsSaveData::s_isTutorialComp);
    // A process that ended now would send both events again at the next launch.
    {
        // The inner block closes this store before the same folder is opened again further down.
        engine::PreferenceStore reopened(data.path());
        EXPECT_FALSE(reopened.HasKey(Keys::kIsCreateUserId));
        EXPECT_FALSE(reopened.HasKey(Keys::kIsTutorialComp));
    }

    attribution().ScriptRecording(true);
    Step();
    // The held events are recorded in the order they were sent. The tutorial token appears once
    // although AdjustTutorialComp ran twice, so a waiting event also blocks a second one.
    EXPECT_THAT(attribution().recordedTokens(),
                ElementsAre(frameworktest::kLaunchToken, frameworktest::kCreateUserIdToken,
                            frameworktest::kTutorialToken));
    EXPECT_TRUE(CommonSettingsSaveData::s_isCreateUserId);
    EXPECT_TRUE(CommonSettingsSaveData::s_isTutorialComp);
    engine::PreferenceStore reopened(data.path());
    EXPECT_EQ(reopened.GetInt(Keys::kIsCreateUserId), 1);
    EXPECT_EQ(reopened.GetInt(Keys::kIsTutorialComp), 1);
}

}  // namespace
