#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/resources/Asset.h"
#include "engine/resources/AssetError.h"
#include "engine/resources/JsonReader.h"
#include "sdk/ads/AdNetworkConfig.h"
#include "sdk/attribution/AttributionConfig.h"

namespace engine {
class Engine;
}

namespace Tollvane {

class TollvaneInitAdvMax;

// The legal web pages of the framework, indexing TollvaneDefine's page list; Max is the count.
enum class WebViewPageInfo : int32_t { PrivacyPolicy = 0, DoNotSell = 1, AndroidAdv = 2, Max = 3 };

// One legal web page: the title shown above the web view and the page's address.
struct WebViewSet {
    std::string title;
    std::string url;

    static WebViewSet FromJson(const engine::JsonReader& reader);
};

// The ad unit ids. The iOS ones are kept for the data's completeness; this platform reads the
// Android ones.
struct MaxInfo {
    std::string androidReward;
    std::string androidInterstitial;
    std::string iosReward;
    std::string iosInterstitial;

    static MaxInfo FromJson(const engine::JsonReader& reader);
};

// The attribution service's settings (the configuration's "adjust" block).
struct AttributionSettings {
    std::string appToken;
    sdk::AttributionEnvironment environment = sdk::AttributionEnvironment::Sandbox;
    sdk::AttributionLogLevel logLevel = sdk::AttributionLogLevel::Info;
    bool eventBuffering = false;
    bool sendInBackground = false;
    bool launchDeferredDeeplink = true;
    // Where the event log is uploaded (http or https); empty: kept on the device only.
    std::string collectorUrl;

    static AttributionSettings FromJson(const engine::JsonReader& reader);
};

// How the local ad network behaves (the configuration's optional "localAdNetwork" block); read by
// the launcher when it installs the network. Absent fields keep AdNetworkConfig's defaults.
sdk::AdNetworkConfig ReadLocalAdNetworkConfig(const engine::JsonReader& reader);

// The configuration of the shared framework, read from "Tollvane/TollvaneDefine" and cached for
// the process. Besides plain settings it decides the terms agreement (IsApproval), starts
// attribution and the ad controller (InitAdvSDK) and is the entry for the tutorial event and for
// showing ads.
//
// The asset itself is immutable; what the framework's start-up changes lives in static state that
// outlives a reload of the asset: isAdvInit, and the one ad controller of the process. The ad
// controller is not asset data: TollvaneDefine creates it on first need as a TollvaneInitAdvMax
// component on an object of the engine's persistent scene (it survives scene loads), and keeps a
// Ref to it; the one-second attribution id read is a delayed call tied to that same object.
//
// The attribution app secret and the ad SDK key are settings here. They are handed to the services
// and never logged, shown or put into an error text. Main thread only.
class TollvaneDefine {
public:
    static constexpr std::string_view kResourcePath = "Tollvane/TollvaneDefine";
    static constexpr size_t kSecretLength = 5;

    // The asset as read from its file; fields are designer data (see Validate for the rules the
    // launch-time check enforces).
    static TollvaneDefine FromJson(const engine::JsonReader& reader);
    // Everything the game cannot run with: a secret list that is not five numbers, a page list
    // that is not one titled http(s) page per WebViewPageInfo, a malformed SDK key, missing ad unit
    // ids or event tokens, an inquiry address that is not http(s). No text names a secret's value.
    // Registered with Resources::Require.
    static std::vector<engine::AssetError> Validate(const TollvaneDefine& define);

    // The configuration: loaded on first use from the active engine's Resources and again whenever
    // the cached copy was destroyed. When the asset cannot be loaded (logged once by Resources) or
    // no engine runs, the designer defaults stand in.
    static const TollvaneDefine& instance();
    // Tests: forgets the cached asset, isAdvInit and the ad controller (destroying its object).
    static void Reset();

    const std::string& title() const { return m_title; }
    const std::string& bundleName() const { return m_bundleName; }
    int32_t agreementTermsNo() const { return m_agreementTermsNo; }
    const std::string& universalLinkName() const { return m_universalLinkName; }
    const MaxInfo& maxInfo() const { return m_maxInfo; }
    // The maker's inquiry form, an http(s) page the settings menu opens in the system browser.
    const std::string& inquiryUrl() const { return m_inquiryUrl; }
    // The ad network's account key. For the ad controller only; never log or show it.
    const std::string& maxSdkKey() const { return m_maxSdkKey; }
    // The behaviour of the local ad network the launcher installs.
    const sdk::AdNetworkConfig& localAdNetwork() const { return m_localAdNetwork; }
    // True once InitAdvSDK has run past the agreement check in this process.
    static bool isAdvInit() { return s_isAdvInit; }

    // The page of that number. An index outside the list (a cast value) logs an error and gives an
    // empty page instead of reading past the list.
    const WebViewSet& GetWebViewInfo(WebViewPageInfo no) const;
    // The addresses of the listed pages, in page order: the only ones the web view may load. Read
    // at start-up, when the web view service is created.
    std::vector<std::string> WebPageAddresses() const;

    // Whether the saved agreed terms number is at least the configured one.
    bool IsApproval() const;
    // Starts attribution (opted-in users) and the ad controller (opted in or out), once the terms
    // are agreed. "IsCreateUserId" is stored once the create-user-id event is durably recorded. Called at
    // each game scene load while isAdvInit is false, and by the wizard's finish after it saved the answers.
    // Once it has run, later calls only log.
    void InitAdvSDK() const;
    // Sends the tutorial-complete event when agreed and opted in; the caller sends it once. While
    // attribution is not started in this process (opted in only since the launch) the event would
    // be dropped, so nothing is sent and the flag stays off for a later launch. The flag is stored
    // once the event is durably recorded, which may be later in the run.
    void AdjustTutorialComp() const;
    // Shows a rewarded (or interstitial) ad when agreed and advertising is not disallowed.
    void AdReward() const;
    void AdInterstitial() const;

    // The ad controller of the process, created on first need in the persistent scene of the
    // active engine; null when no engine runs.
    static TollvaneInitAdvMax* max();

private:
    void StartAttribution() const;
    sdk::AttributionConfig CreateAttributionConfig() const;
    static void ScheduleAttributionIdRead(TollvaneInitAdvMax& controller);
    // Set the once-only flags, once their events are durably recorded.
    static void MarkCreateUserIdSent();
    static void MarkTutorialCompSent();
    static void ReadAttributionId(engine::Engine& engine);

    std::string m_title;
    std::string m_bundleName;
    int32_t m_agreementTermsNo = 1;
    AttributionSettings m_adjust;
    std::string m_launch;
    std::string m_createUserId;
    std::string m_tutorialComp;
    std::string m_universalLinkName;
    std::vector<int64_t> m_secretAndroid = std::vector<int64_t>(kSecretLength, 0);
    std::vector<int64_t> m_secretIOS = std::vector<int64_t>(kSecretLength, 0);
    MaxInfo m_maxInfo;
    std::string m_maxSdkKey;
    sdk::AdNetworkConfig m_localAdNetwork;
    std::vector<WebViewSet> m_webviewInfo =
        std::vector<WebViewSet>(static_cast<size_t>(WebViewPageInfo::Max));
    std::string m_inquiryUrl;

    static inline engine::Asset<TollvaneDefine> s_instance;
    static inline bool s_isAdvInit = false;
    // A tutorial-complete event tracked in this run and not yet recorded: not tracked twice.
    static inline bool s_isTutorialCompHeld = false;
    static inline engine::Ref<TollvaneInitAdvMax> s_max;
};

}  // namespace Tollvane
