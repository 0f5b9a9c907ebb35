#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/CommonSettingsSaveData.h"
#include "engine/core/Engine.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/resources/Resources.h"
#include "framework/TollvaneDefine.h"
#include "framework/TollvaneInitAdvMax.h"
#include "sdk/ads/ScriptedAdNetwork.h"
#include "sdk/attribution/ScriptedAttribution.h"
#include "tests/kit/SceneFixture.h"

namespace frameworktest {

using Status = Tollvane::CommonSettingsSaveData::AdvertisingStatus;

// Test values of the framework configuration; the SDK key is the game's own.
inline constexpr const char* kSdkKey =
    "Tq7mXv2kLp9nZc4bWh6sJd8fRy3gNt5aQe1uKx0oMz-Bw_Cv7iHl2jPs9rDf4kGm6nVb8cXq1tYw3eAu5oIz0p";
inline constexpr int64_t kSecretAndroid[5] = {7, 1357924680, 1122334455, 1987654321, 1029384756};
inline constexpr int64_t kSecretIOS[5] = {5, 1470258369, 1203948576, 1657483920, 1314151617};
inline constexpr const char* kLaunchToken = "evlnch";
inline constexpr const char* kCreateUserIdToken = "evcuid";
inline constexpr const char* kTutorialToken = "evtut1";
inline constexpr const char* kRewardUnit = "test-reward-unit";
inline constexpr const char* kInterstitialUnit = "test-interstitial-unit";

inline nlohmann::json TestDefineJson() {
    return {
        {"title", "Sky Test"},
        {"bundleName", "com.example.skytest"},
        {"agreementTermsNo", 1},
        {"adjust",
         {{"appToken", "t5v9b3n7m2qa"},
          {"environment", "sandbox"},
          {"logLevel", "verbose"},
          {"eventBuffering", true},
          {"sendInBackground", true},
          {"launchDeferredDeeplink", false}}},
        {"launch", kLaunchToken},
        {"createUserId", kCreateUserIdToken},
        {"tutorialComp", kTutorialToken},
        {"universalLinkName", "skytest.example"},
        {"inquiryUrl", "https://skytest.example/inquiry"},
        {"secretAndroid", kSecretAndroid},
        {"secretIOS", kSecretIOS},
        {"maxInfo",
         {{"androidReward", kRewardUnit},
          {"androidInterstitial", kInterstitialUnit},
          {"iosReward", "ios-reward-unit"},
          {"iosInterstitial", "ios-interstitial-unit"}}},
        {"maxSdkKey", kSdkKey},
        {"webviewInfo",
         {{{"title", "Privacy"}, {"url", "https://pages.example.com/privacy"}},
          {{"title", "Do Not Sell"}, {"url", "https://pages.example.com/do-not-sell"}},
          {{"title", "Ads on Android"}, {"url", "http://pages.example.com/android-ads"}}}},
    };
}

// The framework configuration in a temporary assets folder while it lives (the framework's static
// state is reset on both ends). Declare it before the engine, then give the engine its folder().
class TestConfiguration {
public:
    TestConfiguration() {
        ResetStatics();
        Write(TestDefineJson());
    }
    ~TestConfiguration() { ResetStatics(); }
    TestConfiguration(const TestConfiguration&) = delete;
    TestConfiguration& operator=(const TestConfiguration&) = delete;

    // Writes the configuration file; the next TollvaneDefine::instance() after an unload reads it.
    void Write(const nlohmann::json& define) {
        std::filesystem::create_directories(m_assets.path() / "Tollvane");
        std::ofstream(m_assets.path() / "Tollvane" / "TollvaneDefine.json") << define.dump(2);
    }
    std::filesystem::path file() const { return m_assets.path() / "Tollvane" / "TollvaneDefine.json"; }
    const std::filesystem::path& folder() const { return m_assets.path(); }

    static void ResetStatics() {
        Tollvane::TollvaneDefine::Reset();
        Tollvane::CommonSettingsSaveData::Reset();
    }

private:
    engine::TemporaryFolder m_assets{"zephra-framework-assets"};
};

// Records the order of calls across services: "attribution <call>" and "ads <call>".
using Journal = std::vector<std::string>;

// The scripted attribution double, journaling every call before it forwards it.
class JournalAttribution final : public sdk::IAttribution {
public:
    explicit JournalAttribution(Journal& journal) : m_journal(journal) {}
    sdk::ScriptedAttribution& inner() { return m_inner; }

    void RequestTrackingAuthorization(sdk::TrackingStatusCallback onStatus) override {
        Note("RequestTrackingAuthorization");
        m_inner.RequestTrackingAuthorization(std::move(onStatus));
    }
    void Start(const sdk::AttributionConfig& config) override {
        Note("Start");
        m_inner.Start(config);
    }
    bool isStarted() const override { return m_inner.isStarted(); }
    bool TrackEvent(const std::string& eventToken, sdk::EventRecordedCallback onRecorded = {}) override {
        Note("TrackEvent " + eventToken);
        return m_inner.TrackEvent(eventToken, std::move(onRecorded));
    }
    std::string adid() const override {
        Note("adid");
        return m_inner.adid();
    }
    void OnAfterUpdate(const engine::Time& time) override { m_inner.OnAfterUpdate(time); }

private:
    void Note(const std::string& call) const { m_journal.push_back("attribution " + call); }

    Journal& m_journal;
    sdk::ScriptedAttribution m_inner;
};

// The scripted ad network double, journaling the calls that start it and request ads.
class JournalAdNetwork final : public sdk::IAdNetwork {
public:
    explicit JournalAdNetwork(Journal& journal) : m_journal(journal) {}
    sdk::ScriptedAdNetwork& inner() { return m_inner; }

    sdk::AdListenerId AddInitializedListener(sdk::AdInitializedHandler handler) override {
        Note("AddInitializedListener");
        return m_inner.AddInitializedListener(std::move(handler));
    }
    sdk::AdListenerId AddListener(sdk::AdFormat format, sdk::AdEventType type,
                                  sdk::AdEventHandler handler) override {
        return m_inner.AddListener(format, type, std::move(handler));
    }
    void RemoveListener(sdk::AdListenerId id) override { m_inner.RemoveListener(id); }
    void SetSdkKey(const std::string& sdkKey) override {
        Note("SetSdkKey");
        m_inner.SetSdkKey(sdkKey);
    }
    void Initialize() override {
        Note("Initialize");
        m_inner.Initialize();
    }
    bool isInitialized() const override { return m_inner.isInitialized(); }
    void Load(sdk::AdFormat format, const std::string& adUnitId,
              const sdk::AdPrivacySignals& signals) override {
        Note("Load " + std::string(sdk::ToString(format)));
        m_inner.Load(format, adUnitId, signals);
    }
    bool IsReady(sdk::AdFormat format, const std::string& adUnitId) const override {
        return m_inner.IsReady(format, adUnitId);
    }
    void Show(sdk::AdFormat format, const std::string& adUnitId) override {
        Note("Show " + std::string(sdk::ToString(format)));
        m_inner.Show(format, adUnitId);
    }
    const sdk::ShowingAd* showing() const override { return m_inner.showing(); }
    void ClickShowing() override { m_inner.ClickShowing(); }
    void CloseShowing() override { m_inner.CloseShowing(); }
    void OnAfterUpdate(const engine::Time& time) override { m_inner.OnAfterUpdate(time); }

private:
    void Note(const std::string& call) { m_journal.push_back("ads " + call); }

    Journal& m_journal;
    sdk::ScriptedAdNetwork m_inner;
};

// What must outlive the fixture's engine (a base declared before it): the temporary folders, which
// the preference store keeps open until the engine ends, and the call journal of the doubles.
struct FrameworkFolders {
    TestConfiguration configuration;
    engine::TemporaryFolder data{"zephra-framework-data"};
    Journal calls;
};

// An engine with the framework's world around it: the configuration in a temporary assets folder,
// a file-backed preference store in a temporary data folder, the scripted attribution and ad
// network doubles, and the saved settings and the framework's static state reset on both ends.
class FrameworkFixture : protected FrameworkFolders, public testkit::SceneFixture {
protected:
    FrameworkFixture() {
        resources().SetRoot(configuration.folder());
        m_store = &engine().Provide(std::make_unique<engine::PreferenceStore>(data.path()));
        engine().scenes().Register("Other", [](engine::Scene&) {});
    }
    // Ends the framework's process state while the engine still runs (its objects end with it).
    ~FrameworkFixture() override { TestConfiguration::ResetStatics(); }

    void WriteDefine(const nlohmann::json& define) { configuration.Write(define); }

    // The scripted services, installed on first use (a test may install real ones instead).
    sdk::ScriptedAttribution& attribution() { return scriptedAttribution().inner(); }
    sdk::ScriptedAdNetwork& ads() { return scriptedAds().inner(); }
    JournalAttribution& scriptedAttribution() {
        if (!m_attribution) {
            m_attribution = &static_cast<JournalAttribution&>(
                engine().Provide<sdk::IAttribution>(std::make_unique<JournalAttribution>(calls)));
        }
        return *m_attribution;
    }
    JournalAdNetwork& scriptedAds() {
        if (!m_ads) {
            m_ads = &static_cast<JournalAdNetwork&>(
                engine().Provide<sdk::IAdNetwork>(std::make_unique<JournalAdNetwork>(calls)));
        }
        return *m_ads;
    }
    void ProvideDoubles() {
        scriptedAttribution();
        scriptedAds();
    }

    // A user who agreed to the current terms with the given advertising status.
    static void Agree(Status status, int32_t termsNo = 1) {
        Tollvane::CommonSettingsSaveData::s_agreementTermsNo = termsNo;
        Tollvane::CommonSettingsSaveData::s_advertisingStatus = status;
    }

    static const Tollvane::TollvaneDefine& define() { return Tollvane::TollvaneDefine::instance(); }
    static Tollvane::TollvaneInitAdvMax& controller() { return *Tollvane::TollvaneDefine::max(); }
    engine::PreferenceStore& store() { return *m_store; }

private:
    engine::PreferenceStore* m_store = nullptr;
    JournalAttribution* m_attribution = nullptr;
    JournalAdNetwork* m_ads = nullptr;
};

}  // namespace frameworktest
