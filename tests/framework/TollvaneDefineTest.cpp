/*
 * Checks that the configuration is read from its JSON file, cached, and vetted by the launch
 * check. Tests that need other values change a copy of TestDefineJson and pass it to WriteDefine.
 * They do so before define() first loads the file, except in the cache test, because a loaded copy
 * hides later writes until it is unloaded. The approval suite pairs the file with the static save
 * data. The malformed suite damages a valid configuration one way at a time and inspects the text
 * of the resulting errors.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/FrameworkContent.h"
#include "engine/core/Log.h"
#include "tests/framework/FrameworkTestSupport.h"

namespace {

using engine::Resources;
using frameworktest::Status;
using testing::HasSubstr;
using Tollvane::CommonSettingsSaveData;
using Tollvane::TollvaneDefine;
using Tollvane::WebViewPageInfo;

// Adds nothing to the fixture; it names the suite and is the base that both parameterised suites
// combine with WithParamInterface.
class TollvaneDefineTest : public frameworktest::FrameworkFixture {};

TEST_F(TollvaneDefineTest, ReadsEveryFieldOfTheConfiguration) {
    const TollvaneDefine& config = define();
    EXPECT_EQ(config.title(), "Sky Test");
    EXPECT_EQ(config.bundleName(), "com.example.skytest");
    EXPECT_EQ(config.agreementTermsNo(), 1);
    EXPECT_EQ(config.universalLinkName(), "skytest.example");
    EXPECT_EQ(config.maxInfo().androidReward, frameworktest::kRewardUnit);
    EXPECT_EQ(config.maxInfo().androidInterstitial, frameworktest::kInterstitialUnit);
    EXPECT_EQ(config.maxInfo().iosReward, "ios-reward-unit");
    EXPECT_EQ(config.maxInfo().iosInterstitial, "ios-interstitial-unit");
    EXPECT_EQ(config.maxSdkKey(), frameworktest::kSdkKey);
    EXPECT_EQ(config.GetWebViewInfo(WebViewPageInfo::PrivacyPolicy).title, "Privacy");
    EXPECT_EQ(config.GetWebViewInfo(WebViewPageInfo::DoNotSell).url, "https://pages.example.com/do-not-sell");
    EXPECT_EQ(config.GetWebViewInfo(WebViewPageInfo::AndroidAdv).url, "http://pages.example.com/android-ads");
    EXPECT_FALSE(TollvaneDefine::isAdvInit());
}

// The web view's allow list: exactly the listed pages.
TEST_F(TollvaneDefineTest, TheWebPageAddressesAreTheListedPagesOnly) {
    // ElementsAre fixes order and count as well as content, so an extra, missing or reordered page
    // fails. The plain http page is returned beside the https ones.
    EXPECT_THAT(
        TollvaneDefine::instance().WebPageAddresses(),
        testing::ElementsAre("https://pages.example.com/privacy", "https://pages.example.com/do-not-sell",
                             "http://pages.example.com/android-ads"));
}

TEST_F(TollvaneDefineTest, AWebPageNumberOutsideTheListGivesAnEmptyPage) {
    engine::LogCapture log;
    // The result is a reference that is read after the call, so the page given for an unknown
    // number has to outlive it.
    const Tollvane::WebViewSet& page = define().GetWebViewInfo(static_cast<WebViewPageInfo>(7));
    EXPECT_TRUE(page.title.empty());
    EXPECT_TRUE(page.url.empty());
    EXPECT_TRUE(log.Contains("no web page number 7"));
}

TEST_F(TollvaneDefineTest, InstanceIsCachedAndReloadedOnceTheCachedCopyIsDestroyed) {
    // Kept only to compare addresses: the same address means no second load. It must not be
    // dereferenced after the Unload below.
    const TollvaneDefine* first = &define();
    EXPECT_EQ(first, &define());

    nlohmann::json changed = frameworktest::TestDefineJson();
    changed["title"] = "Sky Test 2";
    WriteDefine(changed);
    EXPECT_EQ(define().title(), "Sky Test");  // still the cached copy

    // Rewriting the file does not touch the loaded copy. Unloading it by its resource path is what
    // makes the next define() read "Sky Test 2".
    resources().Unload(TollvaneDefine::kResourcePath);
    EXPECT_EQ(define().title(), "Sky Test 2");
}

TEST_F(TollvaneDefineTest, WithoutItsFileTheDesignerDefaultsStandIn) {
    engine::LogCapture log;
    // Must come before the first define(), or the loaded copy would hide the missing file.
    std::filesystem::remove(configuration.file());
    EXPECT_EQ(define().agreementTermsNo(), 1);
    EXPECT_TRUE(define().title().empty());
    EXPECT_TRUE(define().GetWebViewInfo(WebViewPageInfo::DoNotSell).url.empty());
    // Three define() calls precede this line, so a count of 1 shows that the missing file is not
    // reported again on each access.
    EXPECT_EQ(log.Count("TollvaneDefine.json"), 1u);
}

// --- approval -----------------------------------------------------------------------------------

struct ApprovalCase {
    // saved goes into the static save data and configured into the JSON file; approved is the
    // expected answer for that pair.
    int32_t saved;
    int32_t configured;
    bool approved;
};

class ApprovalTest : public TollvaneDefineTest, public testing::WithParamInterface<ApprovalCase> {};

TEST_P(ApprovalTest, ApprovedExactlyWhenTheSavedTermsNumberReachesTheConfiguredOne) {
    nlohmann::json config = frameworktest::TestDefineJson();
    config["agreementTermsNo"] = GetParam().configured;
    // Written before define() is called, so the first load already holds the configured number of
    // this case.
    WriteDefine(config);
    CommonSettingsSaveData::s_agreementTermsNo = GetParam().saved;
    EXPECT_EQ(define().IsApproval(), GetParam().approved);
}

// Covers below, equal and above. The last case shows the effect of raising the configured number:
// a save holding 1 is approved while the file says 1, but no longer once it says 2.
INSTANTIATE_TEST_SUITE_P(Terms, ApprovalTest,
                         testing::Values(ApprovalCase{0, 1, false}, ApprovalCase{1, 1, true},
                                         ApprovalCase{2, 1, true}, ApprovalCase{1, 2, false}));

// --- the launch-time check ----------------------------------------------------------------------

TEST_F(TollvaneDefineTest, TheShippedConfigurationPassesTheLaunchCheckAndKeepsTheSdkKey) {
    // Replaces the fixture's files with the assets in the source tree, so the rest of the test
    // judges the real configuration.
    resources().SetRoot(ZEPHRA_SOURCE_DIR "/assets");
    content::RegisterFramework(engine());
    // Guards the check below: a path that was never registered would not be examined, and an empty
    // error list would then prove nothing.
    EXPECT_THAT(resources().RequiredPaths(), testing::Contains("Tollvane/TollvaneDefine"));
    const std::vector<engine::AssetError> errors = resources().CheckRequiredAssets();
    // Adds one failure per error, so a single run shows all of them with their messages.
    for (const engine::AssetError& error : errors) ADD_FAILURE() << error.Message();
    // Ties the shipped key to the test constant; changing one means changing the other.
    EXPECT_EQ(define().maxSdkKey(), frameworktest::kSdkKey);
    EXPECT_FALSE(define().title().empty());
}

// One way to break a valid configuration. The name becomes part of the generated test name, so it
// must be unique and hold only letters, digits and underscores; damage edits the JSON in place.
struct MalformedCase {
    const char* name;
    std::function<void(nlohmann::json&)> damage;
    const char* field;  // the field the error names
};

class MalformedConfigurationTest : public TollvaneDefineTest,
                                   public testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedConfigurationTest, IsRejectedByTheLaunchCheckWithoutShowingASecret) {
    nlohmann::json config = frameworktest::TestDefineJson();
    GetParam().damage(config);
    WriteDefine(config);
    content::RegisterFramework(engine());

    const std::vector<engine::AssetError> errors = resources().CheckRequiredAssets();
    ASSERT_FALSE(errors.empty());
    std::string messages;
    for (const engine::AssetError& error : errors) messages += error.Message() + "\n";
    EXPECT_THAT(messages, HasSubstr("TollvaneDefine.json"));
    // This is a substring match: expecting "secretAndroid" would also accept an error that names
    // "secretAndroid[2]".
    EXPECT_THAT(messages, HasSubstr(std::string("field ") + GetParam().field));
    for (int64_t value : frameworktest::kSecretAndroid) {
        // Small numbers are skipped because they can turn up in a message for other reasons, such
        // as an index or an element count.
        if (value < 1000) continue;
        EXPECT_THAT(messages, testing::Not(HasSubstr(std::to_string(value))));
    }
    // Looks for the first 12 characters instead of the whole key, so a message that quotes a
    // shortened key fails too.
    EXPECT_THAT(messages, testing::Not(HasSubstr(std::string(frameworktest::kSdkKey).substr(0, 12))));
}

// The first two cases sit on either side of the length rule: erase(4) drops the fifth number and
// push_back adds a sixth. The third keeps the length but turns a number into quoted digits, which
// must not be converted silently.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedConfigurationTest,
    testing::Values(
        MalformedCase{"FourSecretNumbers", [](nlohmann::json& c) { c["secretAndroid"].erase(4); },
                      "secretAndroid"},
        MalformedCase{"SixSecretNumbers", [](nlohmann::json& c) { c["secretIOS"].push_back(1); },
                      "secretIOS"},
        MalformedCase{"SecretAsText", [](nlohmann::json& c) { c["secretAndroid"][2] = "1122334455"; },
                      "secretAndroid[2]"},
        MalformedCase{"MissingWebPage", [](nlohmann::json& c) { c["webviewInfo"].erase(2); }, "webviewInfo"},
        MalformedCase{"WebPageWithoutUrl", [](nlohmann::json& c) { c["webviewInfo"][1].erase("url"); },
                      "webviewInfo[1].url"},
        MalformedCase{"WebPageNotHttp",
                      [](nlohmann::json& c) { c["webviewInfo"][0]["url"] = "file:///etc/passwd"; },
                      "webviewInfo[0].url"},
        MalformedCase{"WebPageWithoutTitle", [](nlohmann::json& c) { c["webviewInfo"][2]["title"] = ""; },
                      "webviewInfo[2].title"},
        MalformedCase{
            "ShortSdkKey",
            [](nlohmann::json& c) { c["maxSdkKey"] = std::string(frameworktest::kSdkKey).substr(0, 85); },
            "maxSdkKey"},
        MalformedCase{"SdkKeyWithSpace",
                      [](nlohmann::json& c) {
                          std::string key = frameworktest::kSdkKey;
                          // Overwrites one character of a copy, so the length stays right and only
                          // the check on the characters can reject the key.
                          key[40] = ' ';
                          c["maxSdkKey"] = key;
                      },
                      "maxSdkKey"},
        MalformedCase{"NoRewardUnit", [](nlohmann::json& c) { c["maxInfo"]["androidReward"] = ""; },
                      "maxInfo.androidReward"},
        MalformedCase{"TermsNumberZero", [](nlohmann::json& c) { c["agreementTermsNo"] = 0; },
                      "agreementTermsNo"},
        MalformedCase{"UnknownEnvironment", [](nlohmann::json& c) { c["adjust"]["environment"] = "staging"; },
                      "adjust.environment"},
        MalformedCase{"MisspeltField",
                      [](nlohmann::json& c) {
                          // Moves the value to a wrong name. The expected text "tutorialComp" is
                          // also the start of "tutorialCompp", so the case passes whether the
                          // error names the unknown field or the missing one.
                          c["tutorialCompp"] = c["tutorialComp"];
                          c.erase("tutorialComp");
                      },
                      "tutorialComp"}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

}  // namespace
